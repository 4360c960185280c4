// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "suggestall.h"
#include "tablefile.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QVBoxLayout;

namespace saboq {
class AudioService;
class ClipPlayer;
} // namespace saboq

namespace saboq::hotspots {

class HotspotDocument;
class PageCanvas;
class PageJudge;

// The hotspot editor's window over one content folder: the pages with their state, the selected
// page on a canvas, its rule findings beside it, and the commands (save, undo, redo, zoom,
// suggest, play, delete). Clips play through the courseware's own audio service.
class EditorWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorWindow)

public:
    EditorWindow(const QString& folder, AudioService& audio, FileWriter& writer, QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Reads the folder's table. When the reader refuses it, says so and offers the built-in
    // table (nothing is written until Save); false when the teacher declines.
    bool openTable();

    HotspotDocument& document() const { return *m_document; }
    PageJudge& judge() const { return *m_judge; }
    const SuggestAllReport& lastSuggestAll() const { return m_lastSuggestAll; }
    PageCanvas& canvas() const { return *m_canvas; }
    void showPage(const QString& pageId);
    // true once the table is on disk.
    bool save();
    // Writes the table into a file the teacher chooses; the folder's file stays as it was.
    bool saveCopy();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's parts, built once; openTable opens the table into them.
    void buildParts();
    QListWidget* buildPageList(QWidget* central);
    QVBoxLayout* buildPageView(QWidget* central);
    QVBoxLayout* buildSidePanel(QWidget* central);
    void buildActions();
    void connectParts();
    // The folder's table, or the built-in one when the teacher takes it instead of an unreadable
    // file; nullopt when they decline.
    std::optional<TableFile::Opened> readTable();
    // What the teacher should know about the table just opened: where it came from, whether the
    // folder can be saved to, and the lines that could not be read.
    void announceOpened(const TableFile::Opened& opened);
    void refreshPage(const QString& pageId);
    void refreshTitle();
    void refreshFindings();
    void refreshSelection();
    void applyZoom();
    void stepZoom(int steps);
    // Ctrl and the wheel: the point under the pointer stays under it.
    void zoomAbout(int steps, QPoint inViewport);
    void warnIfReadOnly();
    void reload();
    void followChanges(const std::function<void()>& step);
    void play(int position);
    void suggest(bool everyPage);
    QImage pagePicture(const QString& pageId, QString* missingText) const;
    bool obeysRules(const QString& pageId) const;
    void noteUnreadLines(const QList<UnreadLine>& lines);

    QString m_folder;
    TableFile m_file;
    std::unique_ptr<HotspotDocument> m_document;
    std::unique_ptr<PageJudge> m_judge;
    HotspotTable m_builtIn;
    // Pages "Suggest all pages" could not do, with why: marked until they are ready.
    QMap<QString, QStringList> m_notSuggested;
    // Lines of the folder's table that could not be read, by page: shown until the page obeys the rules.
    QMap<QString, QStringList> m_unreadLines;
    SuggestAllReport m_lastSuggestAll;
    ClipPlayer* m_player = nullptr;
    QListWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageCanvas* m_canvas = nullptr;
    QLabel* m_pageTitle = nullptr;
    QLabel* m_findings = nullptr;
    QLabel* m_selection = nullptr;
    QComboBox* m_zoom = nullptr;
    bool m_followChanges = false;
    // While a table read from disk replaces the document: its pages keep their unread-line marks.
    bool m_replacingTable = false;
};

} // namespace saboq::hotspots
