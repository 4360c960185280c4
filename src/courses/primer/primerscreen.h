// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "primerdata/hotspottable.h"
#include "shell/coursescreen.h"

#include <optional>

namespace saboq {

class ClipPlayer;
class EchoLoop;
class HotspotLayer;
class RecordingFrame;
class Panel;
class PictureView;

// The primer "Ikkinchi muallim": a cover and 62 page panels above the navigation bar, whose
// lesson buttons open the pages. Every page carries its hotspots, which play their clips through
// the screen's one clip player. Hiding the screen returns it to its cover. Holding the right button
// on a hotspot records the learner, who then hears themselves and the hotspot's clip (EchoLoop);
// the recording is dropped at a page change and when the screen is hidden.
// Creating the screen reads and checks the hotspot table and opens the preset clip, so that a
// start-up that cannot go on stops there; the cover, the pages and the navigation bar are built
// later (buildControls), before the screen is first shown at the latest.
class TForm3 final : public CourseScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm3)

public:
    // Opened while the screen is created: start-up fails when it cannot be.
    static inline const QString kPresetClip = QStringLiteral("Muallim(sound)\\01.1\\01.03.mp3");
    // The loudspeaker buttons of the last page carry the last control names of the screen,
    // SpeedButton1573 on, in the order of their page's hotspot list.
    static constexpr int kFirstLoudspeakerNumber = 1573;

    explicit TForm3(Shell& shell);
    ~TForm3() override;

    // Builds the cover, the 62 pages with their hotspots and loudspeakers, and the navigation bar,
    // unless they are built. Start-up calls it once the splash is on the display; showing the
    // screen and the accessors to its controls call it where that has not happened yet.
    void buildControls();

    ClipPlayer& player() const { return *m_player; }
    EchoLoop& echo() const { return *m_echo; }
    RecordingFrame& recordingFrame() const { return *m_frame; }
    Panel& cover();
    Panel& pagePanel(int lesson);
    PictureView& pageView(int lesson);
    HotspotLayer& hotspots(int lesson);

    // Lesson selection: the page picture is read first; only when it loads does the page replace
    // what was shown.
    void selectLesson(int lesson);
    void FormHide();

private:
    void playHotspot(const Hotspot& hotspot);
    void recordHotspot(const Hotspot& hotspot, QWidget* panel, const QRect& item);

    std::optional<HotspotTable> m_unbuiltTable; // what the pages are built from, until they are
    ClipPlayer* m_player = nullptr;
    EchoLoop* m_echo = nullptr;
    RecordingFrame* m_frame = nullptr;
    std::vector<Panel*> m_pages;
    std::vector<PictureView*> m_views;
    std::vector<HotspotLayer*> m_layers;
};

// Starts reading the primer's geometry (the content folder's, else the built-in table) on a worker
// thread; the next primer screen created takes it from there instead of reading it on the thread
// that builds the screens.
void readPrimerHotspotsAhead();

} // namespace saboq
