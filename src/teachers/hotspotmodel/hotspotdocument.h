// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QUndoStack>

namespace saboq::hotspots {

// The geometry table being edited: every page's hotspots, changed only through undoable steps
// on one undo stack, so undo and redo reach across pages. After every step the page's list
// positions, kinds and clips are settled again (the clip column is never typed). No widgets.
class HotspotDocument final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HotspotDocument)

public:
    explicit HotspotDocument(const HotspotTable& table, QObject* parent = nullptr);

    QList<Hotspot> page(QStringView pageId) const { return m_pages.value(pageId.toString()); }
    // The whole table, pages in catalogue order.
    HotspotTable table() const;
    QUndoStack& undoStack() { return m_undo; }
    bool isModified() const { return !m_undo.isClean(); }
    void markSaved() { m_undo.setClean(); }
    // Takes every page from table and forgets the undo history (the file read again from disk).
    void reset(const HotspotTable& table);

    // Each edit is one undoable step; positions are 1-based list positions of the page.
    // A new hotspot goes to the end of the list (it lies above the others); returns its position.
    int addHotspot(const QString& pageId, const QRect& region);
    void setRegion(const QString& pageId, int position, const QRect& region);
    // Moves by a pixel at a time; the nudges of one hotspot in a row undo as one step.
    void nudge(const QString& pageId, int position, QPoint delta);
    void removeHotspot(const QString& pageId, int position);
    // Replaces whole pages at once, as one step named text (a suggestion of one page or of all).
    void replacePages(const QMap<QString, QList<Hotspot>>& pages, const QString& text);

    // The page's broken rules in plain Uzbek; empty when it passes.
    QStringList findings(const QString& pageId) const;
    // Pages that break a rule, in catalogue order.
    QStringList failingPages() const;

signals:
    // After an edit, an undo or a redo of that page.
    void pageChanged(const QString& pageId);

private:
    friend class PageEdit;
    void setPage(const QString& pageId, const QList<Hotspot>& hotspots);
    void edit(const QString& pageId, QList<Hotspot> hotspots, const QString& text, int mergeId = -1);

    QHash<QString, QList<Hotspot>> m_pages;
    QUndoStack m_undo;
};

} // namespace saboq::hotspots
