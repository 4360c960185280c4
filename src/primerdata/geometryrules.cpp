// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometryrules.h"

#include "pagecatalogue.h"
#include "readingorder.h"

#include <algorithm>
#include <functional>

namespace saboq {

namespace {

using LineOf = std::function<int(const Hotspot&)>;

// Gives the left, top and size in the form the findings use: QRect(-5, 40, 68, 50) reads "-5, 40,
// 68 x 50".
QString regionText(const QRect& r)
{
    return QStringLiteral("%1, %2, %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// Gathers the findings on one page and stamps the page id on each. The judge functions below add
// to it in turn, so the order in which judgePage calls them is the order of the findings.
class PageJudge final
{
public:
    PageJudge(QStringView pageId, const LineOf& lineOf) : m_page(pageId.toString()), m_lineOf(lineOf) {}

    void add(int line, const QString& text, const QString& textUz)
    {
        m_findings.append({m_page, line, text, textUz});
    }
    // Without a line lookup the answer is 0, which describeFinding takes to mean that there is no
    // line to name.
    int lineOf(const Hotspot& h) const { return m_lineOf ? m_lineOf(h) : 0; }
    const QString& page() const { return m_page; }
    // Callable only on an expiring judge, because it moves the list out and leaves the judge
    // spent; hence the std::move(judge) where judgePage returns.
    QList<GeometryFinding> findings() && { return std::move(m_findings); }

private:
    QString m_page;
    // Held by reference, so the function given to the constructor must outlive the judge. In
    // judgePage it does: it is the caller's argument, alive until the call returns.
    const LineOf& m_lineOf;
    QList<GeometryFinding> m_findings;
};

// Each page's count; page 16.3 counts its loudspeakers, whose kind the hotspot rule checks.
bool judgeCount(PageJudge& judge, const PageRecord& record, const QList<Hotspot>& hs)
{
    const QString& p = judge.page();
    if (hotspotKindOf(p) == HotspotKind::Loudspeaker) {
        const auto speakers = std::count_if(
            hs.cbegin(), hs.cend(), [](const Hotspot& h) { return h.kind == HotspotKind::Loudspeaker; });
        if (speakers != record.hotspotCount)
            judge.add(0,
                      QStringLiteral("page %1 has %2 loudspeakers; its verses need %3.")
                          .arg(p)
                          .arg(speakers)
                          .arg(record.hotspotCount),
                      QStringLiteral("%1-sahifada %2 ta karnay bor; oyatlari uchun %3 ta kerak.")
                          .arg(p)
                          .arg(speakers)
                          .arg(record.hotspotCount));
        // The total must match as well. If ten loudspeakers are needed and the page holds those
        // ten plus an invisible hotspot, no count finding is added, but the result is false and
        // the rows go unjudged; judgeHotspot names the invisible one.
        return speakers == record.hotspotCount && hs.size() == record.hotspotCount;
    }
    if (hs.size() != record.hotspotCount)
        judge.add(0,
                  QStringLiteral("page %1 has %2 hotspots; its lessons need %3.")
                      .arg(p)
                      .arg(hs.size())
                      .arg(record.hotspotCount),
                  QStringLiteral("%1-sahifada %2 ta bosiladigan joy bor; darslari uchun %3 ta kerak.")
                      .arg(p)
                      .arg(hs.size())
                      .arg(record.hotspotCount));
    return hs.size() == record.hotspotCount;
}

void judgeHotspot(PageJudge& judge, const Hotspot& h)
{
    const QString& p = judge.page();
    const int line = judge.lineOf(h);
    const QRect& r = h.region;
    // Emptiness is tested first, so an empty region is not also reported as outside the panel.
    // Sharing one pixel with the panel is enough to pass: left -5 with width 68 covers columns -5
    // to 62, while a region starting at left 430 is outside, because the panel's last column is
    // 429.
    if (r.width() <= 0 || r.height() <= 0)
        judge.add(line,
                  QStringLiteral("page %1, hotspot %2 has an empty region (%3 x %4).")
                      .arg(p)
                      .arg(h.position)
                      .arg(r.width())
                      .arg(r.height()),
                  QStringLiteral("%1-sahifa, %2-joyning maydoni bo'sh (%3 x %4).")
                      .arg(p)
                      .arg(h.position)
                      .arg(r.width())
                      .arg(r.height()));
    else if (!kPagePanelArea.intersects(r))
        judge.add(line,
                  QStringLiteral("page %1, hotspot %2 lies wholly outside the page panel (430 x 270): %3.")
                      .arg(p)
                      .arg(h.position)
                      .arg(regionText(r)),
                  QStringLiteral("%1-sahifa, %2-joy sahifa panelidan (430 x 270) butunlay tashqarida: %3.")
                      .arg(p)
                      .arg(h.position)
                      .arg(regionText(r)));

    // The kind is judged apart from the region, so one hotspot can give two findings, one for its
    // place and one for its kind.
    const bool speakerPage = hotspotKindOf(p) == HotspotKind::Loudspeaker;
    if (speakerPage && h.kind != HotspotKind::Loudspeaker)
        judge.add(
            line,
            QStringLiteral("page %1, hotspot %2 is invisible; every hotspot of page %1 is a loudspeaker.")
                .arg(p)
                .arg(h.position),
            QStringLiteral("%1-sahifa, %2-joy ko'rinmas; bu sahifada har bir joy karnay bo'ladi.")
                .arg(p)
                .arg(h.position));
    else if (!speakerPage && h.kind == HotspotKind::Loudspeaker)
        judge.add(line,
                  QStringLiteral("page %1, hotspot %2 is a loudspeaker; only page %3 has loudspeakers.")
                      .arg(p)
                      .arg(h.position)
                      .arg(QStringView(kLoudspeakerPage)),
                  QStringLiteral("%1-sahifa, %2-joy karnay; karnaylar faqat %3-sahifada bo'ladi.")
                      .arg(p)
                      .arg(h.position)
                      .arg(QStringView(kLoudspeakerPage)));
}

// Expects a page whose count is right. A missing or extra hotspot would shift the places after it,
// and the findings here would then blame hotspots that are not at fault.
void judgeRows(PageJudge& judge, const QList<Hotspot>& hs)
{
    const QString& p = judge.page();
    const QList<QList<Hotspot>> rows = readingRows(hs);
    const QList<QStringList> expected = expectedClipRows(p);
    // Only rows present on both sides can be compared by size; a difference in the number of rows
    // is reported after the loop.
    const qsizetype common = std::min(rows.size(), expected.size());
    for (qsizetype r = 0; r < common; ++r) {
        // If rows of 4, 4 and 4 are expected and the page reads as 4, 3 and 5, only row 2 is
        // reported, at the line of its first hotspot.
        if (rows[r].size() != expected[r].size()) {
            judge.add(judge.lineOf(rows[r].front()),
                      QStringLiteral("page %1, row %2 reads %3 hotspots; its lessons need %4.")
                          .arg(p)
                          .arg(r + 1)
                          .arg(rows[r].size())
                          .arg(expected[r].size()),
                      QStringLiteral("%1-sahifa, %2-qatorda %3 ta joy o'qiladi; darslari uchun %4 ta kerak.")
                          .arg(p)
                          .arg(r + 1)
                          .arg(rows[r].size())
                          .arg(expected[r].size()));
            // Later rows shift with this one: one finding says it all.
            return;
        }
    }
    // Returning here also protects the loop below, which indexes the expected rows by the rows
    // that were read.
    if (rows.size() != expected.size()) {
        judge.add(0,
                  QStringLiteral("page %1 reads in %2 rows; its lessons need %3.")
                      .arg(p)
                      .arg(rows.size())
                      .arg(expected.size()),
                  QStringLiteral("%1-sahifa %2 qatorda o'qiladi; darslari uchun %3 qator kerak.")
                      .arg(p)
                      .arg(rows.size())
                      .arg(expected.size()));
        return;
    }
    // Both sides now have the same number of rows, each of equal length, so every index into the
    // expected clips is in range. Unlike a wrong row size, each wrong clip gets its own finding.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype i = 0; i < rows[r].size(); ++i) {
            const Hotspot& h = rows[r][i];
            const QString& want = expected[r][i];
            if (h.clip == want)
                continue;
            judge.add(
                judge.lineOf(h),
                QStringLiteral(
                    "page %1, row %2, place %3 (hotspot %4) plays %5; the reading order needs %6 there.")
                    .arg(p)
                    .arg(r + 1)
                    .arg(i + 1)
                    .arg(h.position)
                    .arg(h.clip, want),
                QStringLiteral("%1-sahifa, %2-qator, %3-o'rin (%4-joy) %5 ovozini chaladi; o'qish tartibida "
                               "bu yerda %6 kerak.")
                    .arg(p)
                    .arg(r + 1)
                    .arg(i + 1)
                    .arg(h.position)
                    .arg(h.clip, want));
        }
    }
}

QList<GeometryFinding> judgePage(QStringView pageId, const QList<Hotspot>& hs, const LineOf& lineOf)
{
    PageJudge judge(pageId, lineOf);
    const PageRecord* record = PageCatalogue::findPage(pageId);
    // An unknown page has no count or rows to be compared with, so this finding stands alone.
    if (record == nullptr) {
        judge.add(0, QStringLiteral("page %1 is not a page of the primer.").arg(pageId),
                  QStringLiteral("%1 degan sahifa alifboda yo'q.").arg(pageId));
        return std::move(judge).findings();
    }
    const bool countRight = judgeCount(judge, *record, hs);
    for (const Hotspot& h : hs)
        judgeHotspot(judge, h);
    if (countRight)
        judgeRows(judge, hs);
    return std::move(judge).findings();
}

} // namespace

QList<GeometryFinding> checkPageGeometry(QStringView pageId, const QList<Hotspot>& pageHotspots)
{
    return judgePage(pageId, pageHotspots, {});
}

QList<GeometryFinding> checkGeometry(const HotspotTable& table)
{
    const LineOf lineOf = [&table](const Hotspot& h) { return table.line(h); };
    QList<GeometryFinding> findings;
    // Walking the catalogue rather than the table means that a page with no hotspots at all is
    // still judged, with an empty list.
    for (const PageRecord& page : PageCatalogue::pages())
        findings += judgePage(page.pageId, table.page(page.pageId), lineOf);
    return findings;
}

QString describeFinding(const GeometryFinding& finding, QStringView fileName)
{
    // Lines count from 1, so 0 is free to mean that a finding concerns a whole page or that the
    // hotspots did not come from a file.
    if (finding.line > 0)
        return QStringLiteral("%1, line %2: %3").arg(fileName).arg(finding.line).arg(finding.text);
    return QStringLiteral("%1: %2").arg(fileName, finding.text);
}

} // namespace saboq
