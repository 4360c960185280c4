// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "primerscreen.h"

#include "hotspotlayer.h"
#include "media/audio/clipplayer.h"
#include "media/audio/echoloop.h"
#include "media/error.h"
#include "media/pictureview/pictureview.h"
#include "primerdata/contentgeometry.h"
#include "primerdata/hotspottable.h"
#include "primerdata/pagecatalogue.h"
#include "recordingframe.h"
#include "shell/flatbutton.h"
#include "shell/panel.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <future>
#include <utility>

namespace saboq {

namespace {

// Builds one panel per catalogue page behind a cover, and routes the mouse on its hotspots to a
// single clip player and a single echo loop. Invisible hotspots of a page share one layer, while
// each loudspeaker becomes a button with an event filter. The vectors of panels, views and layers
// are filled in step, so lesson n is index n - 1 in all three. A left click ends in playHotspot
// and a right press in recordHotspot; playing, changing page and hiding drop the echo loop first.
const FrameValues kFrame{
    .name = "Form3",
    .designSize = {734, 467},
    .backgroundView = "Image1",
    .backgroundPicture = ":/assets/primer-background.bmp",
    .barPanel = "Panel2",
    .stripView = "Image4",
    .backRect = {28, 82, 28, 41},
    .backAnchors = 0,
    .exitButton = "SpeedButton2",
    .exitRect = {673, 84, 29, 36},
    .exitAnchors = 0,
};

const QRect kContentRect{154, 32, 430, 270};
// The panel's area less a border of one unit on each side: 430 - 2 = 428 and 270 - 2 = 268.
const QRect kPictureRect{1, 1, 428, 268};

// The rows hold 17 + 16 + 15 + 14 = 62 entries, one for each page panel; a lesson number beyond
// the pages would make the at() calls below throw.
const std::vector<LessonRow> kLessonRows = {
    {5, {46, 85, 123, 162, 200, 239, 277, 315, 354, 392, 431, 469, 508, 546, 585, 623, 662}},
    {25, {65, 105, 143, 182, 220, 259, 297, 336, 374, 413, 451, 490, 528, 567, 605, 644}},
    {45, {85, 123, 162, 200, 239, 277, 315, 354, 392, 431, 469, 508, 546, 585, 623}},
    {65, {105, 143, 182, 220, 259, 297, 336, 374, 413, 451, 490, 528, 567, 605}},
};

const FontSpec kLessonFont{QStringLiteral("Courier New"), 21, true, QColor(0xFF, 0xFF, 0x00)};

// The right button on a loudspeaker button, which itself answers the left one only.
class RightButtonFilter final : public QObject
{
public:
    RightButtonFilter(QObject* parent, std::function<void()> press, std::function<void()> release)
        : QObject(parent), m_press(std::move(press)), m_release(std::move(release))
    {
    }

protected:
    // The type is tested before the cast, since other events are not QMouseEvents. Right presses
    // and releases are consumed here and the button never sees them; everything else passes on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if ((press || event->type() == QEvent::MouseButtonRelease) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            (press ? m_press : m_release)();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_press;
    std::function<void()> m_release;
};

// The toolkit sends every mouse event to the widget a button went down on until all buttons are
// up: while the right button is held on a hotspot or a loudspeaker, a left press anywhere would
// reach that widget and be lost on the back mark or a lesson button. This hands the left button's
// press, moves and release to the widget under the pointer instead, as if the right button were
// up, after saying that the left button went down.
class LeftButtonRelay final : public QObject
{
public:
    LeftButtonRelay(QObject* parent, std::function<void()> leftPressed)
        : QObject(parent), m_leftPressed(std::move(leftPressed))
    {
    }

    void watch(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left press made while another button holds the mouse here.
            if (mouse->button() != Qt::LeftButton || mouse->buttons() == Qt::LeftButton)
                return false;
            m_leftPressed();
            auto* holder = static_cast<QWidget*>(watched);
            QWidget* window = holder->window();
            QWidget* under = window->childAt(window->mapFromGlobal(mouse->globalPosition()).toPoint());
            m_target = under != holder ? under : nullptr;
            return relay(*mouse);
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            return (mouse->buttons() & Qt::LeftButton) && relay(*mouse);
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            const bool relayed = relay(*mouse);
            m_target = nullptr;
            return relayed;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // False when the left button is not relayed: it went down on the widget holding the mouse.
    bool relay(const QMouseEvent& mouse)
    {
        if (!m_target)
            return false;
        QMouseEvent relayed(mouse.type(), m_target->mapFromGlobal(mouse.globalPosition()),
                            mouse.scenePosition(), mouse.globalPosition(), mouse.button(), mouse.buttons(),
                            mouse.modifiers(), mouse.pointingDevice());
        QCoreApplication::sendEvent(m_target, &relayed);
        return true;
    }

    std::function<void()> m_leftPressed;
    QPointer<QWidget> m_target; // where the left button went down, while it is down
};

// The slot shared by readPrimerHotspotsAhead and pageHotspots. The future itself has no lock, so
// both must run on the same thread. It is valid only between the start of a reading and the get()
// that collects it.
std::future<ContentGeometry>& hotspotsAhead()
{
    static std::future<ContentGeometry> reading;
    return reading;
}

// The content folder's geometry where it carries one, else the built-in table; start-up stops on
// a table that cannot be read or breaks a rule.
HotspotTable pageHotspots()
{
    ContentGeometry geometry =
        hotspotsAhead().valid() ? hotspotsAhead().get() : readContentGeometry(QString());
    if (!geometry.ok())
        throw Error(QStringLiteral("HotspotError"), geometry.firstProblem());
    return std::move(geometry.table);
}

} // namespace

TForm3::TForm3(Shell& shell) : CourseScreen(shell, kFrame), m_unbuiltTable(pageHotspots())
{
    // The player is a hidden component of the screen; it never shows.
    m_player = new ClipPlayer(shell.audio(), this);
    m_player->setObjectName(QStringLiteral("MediaPlayer1"));
    m_player->setAutoOpen(true);
    m_player->setFileName(kPresetClip);
    m_player->openPreset();

    // Nothing of the microphone is touched until the first recording.
    m_frame = new RecordingFrame();
    m_frame->setParent(this);
    m_frame->hide();
    m_echo = new EchoLoop(shell.audio(), *m_player, this);
    m_echo->setObjectName(QStringLiteral("EchoLoop"));
    // Shown by recordHotspot, round the item; gone whenever the recording ends, however it ends.
    m_echo->onRecording = [this](bool recording) {
        if (!recording)
            m_frame->hide();
    };
    m_echo->onTeacher = [this](const QString& clip) {
        this->shell().guard([&] { m_player->playClip(clip); });
    };
    onShow = [this] { buildControls(); };
    onHide = [this] { FormHide(); };
}

void TForm3::buildControls()
{
    if (!m_unbuiltTable)
        return;
    const HotspotTable table = *std::exchange(m_unbuiltTable, std::nullopt);
    addControl({.name = "Panel1", .kind = ControlKind::Panel, .rect = kContentRect, .anchors = kAllAnchors});
    addControl({.name = "Image2",
                .kind = ControlKind::Picture,
                .rect = kPictureRect,
                .align = Align::Fill,
                .parent = "Panel1",
                .picture = ":/assets/primer-cover.jpg"});

    // A left press ends a recording, wherever it lands.
    auto* relay = new LeftButtonRelay(this, [this] { this->shell().guard([this] { m_echo->drop(); }); });
    int loudspeaker = kFirstLoudspeakerNumber;
    const QImage glyph(QStringLiteral(":/assets/loudspeaker.bmp"));
    for (const PageRecord& page : PageCatalogue::pages()) {
        auto* panel = static_cast<Panel*>(addControl({.name = page.panelName,
                                                      .kind = ControlKind::Panel,
                                                      .rect = kContentRect,
                                                      .anchors = kAllAnchors}));
        auto* view = static_cast<PictureView*>(addControl({.name = page.viewName,
                                                           .kind = ControlKind::Picture,
                                                           .rect = kPictureRect,
                                                           .align = Align::Fill,
                                                           .parent = page.panelName}));
        QList<Hotspot> invisible;
        QList<Hotspot> speakers;
        for (const Hotspot& h : table.page(page.pageId))
            (h.kind == HotspotKind::Loudspeaker ? speakers : invisible).push_back(h);
        auto* layer = new HotspotLayer(invisible, this);
        layer->setObjectName(QStringLiteral("Hotspots"));
        layer->onClick = [this](const Hotspot& h) { this->shell().guard([this, &h] { playHotspot(h); }); };
        layer->onRightPress = [this, layer, panel](int position) {
            this->shell().guard([&] {
                recordHotspot(layer->hotspots()[position - 1], panel, layer->placedRegion(position));
            });
        };
        layer->onRightRelease = [this] { this->shell().guard([this] { m_echo->release(); }); };
        relay->watch(layer);
        addChild(layer, page.panelName, {QRect(QPoint(), kContentRect.size()), Align::None, kAllAnchors});
        for (const Hotspot& h : speakers) {
            const QString name = QStringLiteral("SpeedButton%1").arg(loudspeaker++);
            auto* button = static_cast<FlatButton*>(addControl({.name = name,
                                                                .kind = ControlKind::FlatButton,
                                                                .rect = h.region,
                                                                .anchors = 0,
                                                                .parent = page.panelName}));
            button->setFlat(false);
            button->setGlyph(glyph);
            onClick(name, [this, h] { playHotspot(h); });
            button->installEventFilter(new RightButtonFilter(
                button,
                [this, h, button, panel] {
                    this->shell().guard([&] { recordHotspot(h, panel, button->geometry()); });
                },
                [this] { this->shell().guard([this] { m_echo->release(); }); }));
            relay->watch(button);
        }
        panel->hide();
        m_pages.push_back(panel);
        m_views.push_back(view);
        m_layers.push_back(layer);
    }

    finishFrame(lessonButtons(kFrame.barPanel, QStringLiteral("B"), 2, kLessonRows, 25, kLessonFont));
    onLessonClick([this](int lesson) { selectLesson(lesson); });
}

TForm3::~TForm3() = default;

void readPrimerHotspotsAhead()
{
    // Replacing a std::async future that is still running would block until it finishes, so a
    // repeated call does nothing. The async policy forces a thread; the default one may put the
    // work off until get().
    if (!hotspotsAhead().valid())
        hotspotsAhead() = std::async(std::launch::async, [] { return readContentGeometry(QString()); });
}

Panel& TForm3::cover()
{
    buildControls();
    return *control<Panel>(QStringLiteral("Panel1"));
}

Panel& TForm3::pagePanel(int lesson)
{
    buildControls();
    return *m_pages.at(lesson - 1);
}

PictureView& TForm3::pageView(int lesson)
{
    buildControls();
    return *m_views.at(lesson - 1);
}

HotspotLayer& TForm3::hotspots(int lesson)
{
    buildControls();
    return *m_layers.at(lesson - 1);
}

void TForm3::selectLesson(int lesson)
{
    // Comes before the picture is read, so a recording ends even when the load then fails and the
    // old page stays.
    m_echo->drop();
    pageView(lesson).loadFromFile(PageCatalogue::pageOfLesson(lesson).picturePath);
    pagePanel(lesson).show();
    cover().hide();
    // The chosen page is spared, which also keeps it visible when its own lesson is selected
    // again.
    for (Panel* page : m_pages) {
        if (page != &pagePanel(lesson))
            page->hide();
    }
}

void TForm3::FormHide()
{
    m_echo->drop();
    for (Panel* page : m_pages)
        page->hide();
    cover().show();
}

void TForm3::playHotspot(const Hotspot& hotspot)
{
    // A left click ends the learner's recording or its playback, then does what it always does.
    m_echo->drop();
    m_player->playClip(PageCatalogue::clipPath(hotspot.clip));
}

void TForm3::recordHotspot(const Hotspot& hotspot, QWidget* panel, const QRect& item)
{
    // A refused press shows no frame. The item must be in the panel's coordinates, since the frame
    // becomes that panel's child.
    if (m_echo->press(PageCatalogue::clipPath(hotspot.clip)))
        m_frame->showAround(panel, item);
}

} // namespace saboq
