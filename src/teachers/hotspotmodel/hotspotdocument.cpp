// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotdocument.h"

#include "pagegeometry.h"
#include "primerdata/pagecatalogue.h"

namespace saboq::hotspots {

namespace {

constexpr int kNudgeCommand = 1;

} // namespace

// One step: some pages before and after.
class PageEdit final : public QUndoCommand
{
public:
    // A negative mergeKey keeps the command a step of its own; nudge passes the hotspot's
    // position, which is at least 1.
    PageEdit(HotspotDocument& document, const QString& text, int mergeKey)
        : QUndoCommand(text), m_document(document), m_mergeKey(mergeKey)
    {
    }

    void addPage(const QString& pageId, QList<Hotspot> before, QList<Hotspot> after)
    {
        m_pages.append({pageId, std::move(before), std::move(after)});
    }

    void undo() override
    {
        for (const Change& c : m_pages)
            m_document.setPage(c.pageId, c.before);
    }
    // QUndoStack calls this from push() as well, so it is also what applies an edit for the first
    // time.
    void redo() override
    {
        for (const Change& c : m_pages)
            m_document.setPage(c.pageId, c.after);
    }
    // QUndoStack offers a command for merging only when its id equals that of the last one and is
    // not -1. One shared id is enough, since mergeWith compares the hotspots, and it makes the
    // cast there valid.
    int id() const override { return m_mergeKey < 0 ? -1 : kNudgeCommand; }
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const PageEdit*>(other);
        if (next->m_mergeKey != m_mergeKey || next->m_pages.size() != 1 || m_pages.size() != 1 ||
            next->m_pages.front().pageId != m_pages.front().pageId)
            return false;
        // Only the end state moves on; the first before stays. Nudging x from 10 to 11, 12 and 13
        // leaves one step, and a single undo returns to 10.
        m_pages.front().after = next->m_pages.front().after;
        return true;
    }

private:
    struct Change
    {
        QString pageId;
        QList<Hotspot> before;
        QList<Hotspot> after;
    };
    HotspotDocument& m_document;
    int m_mergeKey;
    QList<Change> m_pages;
};

HotspotDocument::HotspotDocument(const HotspotTable& table, QObject* parent) : QObject(parent)
{
    for (const PageRecord& record : PageCatalogue::pages())
        m_pages.insert(record.pageId, table.page(record.pageId));
}

void HotspotDocument::reset(const HotspotTable& table)
{
    // Cleared first because the old commands hold whole pages of the previous table, and undoing
    // one would write them over the new table.
    m_undo.clear();
    for (const PageRecord& record : PageCatalogue::pages())
        setPage(record.pageId, table.page(record.pageId));
}

// Joins the pages in catalogue order, whatever order they were edited in.
HotspotTable HotspotDocument::table() const
{
    QList<Hotspot> all;
    for (const PageRecord& record : PageCatalogue::pages())
        all += m_pages.value(record.pageId);
    return HotspotTable(std::move(all));
}

// Records no undo step: the commands and reset write through here, while user changes go through
// edit or replacePages.
void HotspotDocument::setPage(const QString& pageId, const QList<Hotspot>& hotspots)
{
    m_pages.insert(pageId, hotspots);
    emit pageChanged(pageId);
}

void HotspotDocument::edit(const QString& pageId, QList<Hotspot> hotspots, const QString& text, int mergeId)
{
    // Settled before the command is built, so that redo stores the settled list. m_pages still
    // holds the old one, which becomes the before state.
    settlePage(pageId, hotspots);
    auto* command = new PageEdit(*this, text, mergeId);
    command->addPage(pageId, m_pages.value(pageId), std::move(hotspots));
    // The stack owns the command from here and may delete it at once after a merge, so it must not
    // be used afterwards.
    m_undo.push(command);
}

int HotspotDocument::addHotspot(const QString& pageId, const QRect& region)
{
    QList<Hotspot> hotspots = page(pageId);
    Hotspot h;
    h.region = region.normalized();
    hotspots.append(h);
    edit(pageId, hotspots, QStringLiteral("Joy chizish"));
    // Positions count from 1, so the appended hotspot's is the new size: 5 on a page that had 4.
    return int(hotspots.size());
}

void HotspotDocument::setRegion(const QString& pageId, int position, const QRect& region)
{
    QList<Hotspot> hotspots = page(pageId);
    // An unchanged region returns early and leaves no empty undo step.
    if (position < 1 || position > hotspots.size() || hotspots[position - 1].region == region)
        return;
    hotspots[position - 1].region = region.normalized();
    edit(pageId, hotspots, QStringLiteral("Joyni o'zgartirish"));
}

void HotspotDocument::nudge(const QString& pageId, int position, QPoint delta)
{
    QList<Hotspot> hotspots = page(pageId);
    if (position < 1 || position > hotspots.size() || delta.isNull())
        return;
    hotspots[position - 1].region.translate(delta);
    // The position serves as merge key, so nudges of another hotspot start a new step.
    edit(pageId, hotspots, QStringLiteral("Joyni surish"), position);
}

void HotspotDocument::removeHotspot(const QString& pageId, int position)
{
    QList<Hotspot> hotspots = page(pageId);
    if (position < 1 || position > hotspots.size())
        return;
    hotspots.removeAt(position - 1);
    edit(pageId, hotspots, QStringLiteral("Joyni o'chirish"));
}

void HotspotDocument::replacePages(const QMap<QString, QList<Hotspot>>& pages, const QString& text)
{
    // One command carries all the pages, so a single undo takes the whole replacement back.
    auto* command = new PageEdit(*this, text, -1);
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        QList<Hotspot> hotspots = it.value();
        settlePage(it.key(), hotspots);
        command->addPage(it.key(), m_pages.value(it.key()), std::move(hotspots));
    }
    m_undo.push(command);
}

QStringList HotspotDocument::findings(const QString& pageId) const
{
    return pageFindings(pageId, m_pages.value(pageId));
}

QStringList HotspotDocument::failingPages() const
{
    QStringList failing;
    for (const PageRecord& record : PageCatalogue::pages()) {
        if (!findings(record.pageId).isEmpty())
            failing << record.pageId;
    }
    return failing;
}

} // namespace saboq::hotspots
