// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tablefile.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;

namespace saboq {
class AudioService;
class ClipPlayer;
} // namespace saboq

namespace saboq::hotspots {

class HotspotDocument;
class PageCanvas;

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
    void buildActions();
    void refreshPage(const QString& pageId);
    void refreshTitle();
    void refreshFindings();
    void refreshSelection();
    void applyZoom();
    void stepZoom(int steps);
    void warnIfReadOnly();
    void reload();
    void followChanges(const std::function<void()>& step);
    void play(int position);
    void suggest(bool everyPage);
    QImage pagePicture(const QString& pageId, QString* missingText) const;

    QString m_folder;
    TableFile m_file;
    std::unique_ptr<HotspotDocument> m_document;
    ClipPlayer* m_player = nullptr;
    QListWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageCanvas* m_canvas = nullptr;
    QLabel* m_pageTitle = nullptr;
    QLabel* m_findings = nullptr;
    QLabel* m_selection = nullptr;
    QComboBox* m_zoom = nullptr;
    bool m_followChanges = false;
};

} // namespace saboq::hotspots
