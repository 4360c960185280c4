// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/documents/documentcourse.h"
#include "courses/primer/hotspotlayer.h"
#include "courses/primer/primerscreen.h"
#include "eventloop.h"
#include "media/audio/clipplayer.h"
#include "media/documentview/documentengine.h"
#include "media/documentview/documentview.h"
#include "media/documentview/webdocument.h"
#include "primerdata/pagecatalogue.h"
#include "processfigures.h"
#include "shell/flatbutton.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "shell/splash.h"
#include "soakcontent.h"
#include "testprogram.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <malloc.h>
#include <optional>
#include <random>

using namespace saboq;
using namespace saboq::test;

namespace {

// About two and a half minutes on one busy core, either bound reached first. SABOQ_SOAK_EVENTS,
// SABOQ_SOAK_SECONDS and SABOQ_SOAK_SEED override them; a seed replays a run click for click.
constexpr qint64 kDefaultEvents = 15000;
constexpr double kDefaultSeconds = 100;
constexpr quint64 kDefaultSeed = 20250101;

// Growth allowed from the end of the first pass to the end of the run, both taken on the menu once
// the hidden web pages are discarded. By then every picture, clip, document and view has been
// used once, so a handler that keeps something per click shows as steady growth over tens of
// thousands of events, while what the toolkit caches and the allocator keeps stays inside:
// - resident memory, after malloc_trim: a leak of 1 KB per event is 15 MB over the default run,
//   against the few MB the allocator's arenas and Qt's caches move by. With web views the web
//   engine's browser side lives in this process too and moves by a few tens of MB as pages are
//   discarded and made again (more since documents are served by the program's own scheme and a
//   page is asked before it is released: 15 to 34 MB measured over the default run, flattening),
//   so the program's own leaks are the widgets-only run's to catch;
// - the helpers' memory: the shared renderer's heap moves by a few tens of MB with the documents
//   it has shown, a page kept per click would be hundreds;
// - file descriptors: one clip open per player, every picture closed before decoding; the web
//   engine passes descriptors to its helpers and holds some while it works;
// - threads: the web engine's thread pool grows with its work and gives threads back only after
//   they have idled a while; a thread per click would be thousands.
constexpr qint64 kResidentSlackKb = 8 * 1024;
constexpr qint64 kResidentSlackWithWebKb = 48 * 1024;
constexpr qint64 kHelpersSlackKb = 32 * 1024;
constexpr int kDescriptorSlack = 8;
constexpr int kThreadSlack = 16;

// A hidden page is discarded once its load has ended. While the clicks come fast, the loads of
// hidden pages wait behind those of the pages on show in the renderer they share, and end a few
// seconds after the clicks stop.
constexpr int kDiscardsMs = 60000;

// What a run takes beyond its random phase: the splash, the first pass and the rests to take figures.
constexpr double kRestAllowanceSeconds = 600;

// Figures are taken this often in the random phase.
constexpr qint64 kSampleEvery = 5000;

struct Bounds
{
    qint64 events = kDefaultEvents;
    double seconds = kDefaultSeconds;
    quint64 seed = kDefaultSeed;
};

Bounds boundsFromEnvironment()
{
    Bounds b;
    bool ok = false;
    if (const qint64 events = qEnvironmentVariable("SABOQ_SOAK_EVENTS").toLongLong(&ok); ok && events >= 0)
        b.events = events;
    if (const double seconds = qEnvironmentVariable("SABOQ_SOAK_SECONDS").toDouble(&ok); ok && seconds >= 0)
        b.seconds = seconds;
    if (const quint64 seed = qEnvironmentVariable("SABOQ_SOAK_SEED").toULongLong(&ok); ok)
        b.seed = seed;
    return b;
}

// What a click lands on, and so what the program must do.
enum class Kind
{
    Nothing,        // a picture, a panel, a page between hotspots, a document
    Course,         // a menu button
    Back,           // Qaytish
    Exit,           // an exit control; a close request does the same
    PrimerLesson,   // B01..B62
    Hotspot,        // an invisible hotspot or a loudspeaker of a primer page
    DocumentLesson, // b001.. of the two document courses
    Inert,          // b001.. of the placeholder courses
};

const char* kindName(Kind kind)
{
    static const char* const names[] = {"nothing", "menu button",     "back",        "exit", "primer lesson",
                                        "hotspot", "document lesson", "inert lesson"};
    return names[int(kind)];
}

struct Target
{
    Kind kind = Kind::Nothing;
    QString label;
    QString course; // Course: the screen it opens
    int lesson = 0; // PrimerLesson, DocumentLesson: 1-based
    QString clip;   // Hotspot: the clip's content path
};

Target nothing(const QString& label)
{
    return {Kind::Nothing, label, {}, 0, {}};
}

// What must be seen after a click, beyond the screens and panels the model holds.
struct Expected
{
    QStringList errors;
    QString clip; // the primer's player holds this file name, open unless the clip is bad
    bool clipOpens = false;
    int document = 0; // the document lesson of the current screen whose view must be loading it
};

// Records the document requests of the screens without a web engine.
class RecordingOpener final : public DocumentOpener
{
public:
    QString asked;
    void open(DocumentView& view, const QString& address) override
    {
        asked = view.objectName() + u' ' + address;
    }
};

QString describe(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

int pick(std::mt19937_64& random, int count)
{
    return int(random() % quint64(count));
}

QString megabytes(qint64 kb)
{
    return QString::number(kb / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

} // namespace

// The seven real screens with the real services, a content folder and a model of what the
// learner must see; every click goes through the window at a point of the display.
class Soak final
{
public:
    explicit Soak(bool web);
    ~Soak();
    Q_DISABLE_COPY_MOVE(Soak)

    // Each returns what went wrong, or nothing.
    QString leaveSplash(quint64 seed);
    QString firstPass();
    QString randomStep(std::mt19937_64& random);
    // Figures are compared on the menu once the web engine has finished loading what the clicks
    // asked for: a document on show keeps a renderer and its pictures, and a hidden page is kept
    // until its load has ended, which come and go with the pace of the clicks, not with use.
    QString backToMenu();
    // Hidden web views discard their pages once loaded; waits until all have.
    QString waitForDiscards();

    ProcessFigures settledFigures();
    // How many web views have a page, how many of those are discarded, and how long after the
    // last click the latest rest saw the last of them discarded.
    QString webViewStates() const;
    qint64 events() const { return m_events; }
    const SoakContent& content() const { return *m_content; }
    QStringList summary() const;

private:
    Screen& current() const { return m_program->screen(m_screen); }
    TForm3& primer() const { return m_program->screen<TForm3>(QStringLiteral("Form3")); }
    QWidget* control(const QString& screen, const QString& name) const;

    void classifyControls();
    Target classify(Screen& screen, QPoint at) const;
    std::optional<QPoint> reach(Screen& screen, QWidget* widget, QRect area, int hotspot = 0) const;
    std::optional<QPoint> pointOf(Screen& screen, QWidget* widget);
    std::optional<QPoint> pointOf(Screen& screen, HotspotLayer* layer, int position);
    std::vector<std::pair<QPoint, Target>> controlsOnShow(Screen& screen);

    Expected predict(const Target& target);
    QString check(const Expected& expected);
    QString act(QPoint at);
    QString clickControl(const QString& name);
    QString requestClose();

    ContentFolder m_folder;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<SoakContent> m_content;
    RecordingOpener m_opener;
    bool m_web;
    qint64 m_discardedMs = 0;

    // The model: the screen on show and, per course with panels, the lesson shown (0: the cover).
    QString m_screen = QStringLiteral("Form1");
    QHash<QString, int> m_shown;

    QHash<const QWidget*, Target> m_targets;  // every flat button of every screen
    QHash<QString, QList<QWidget*>> m_panels; // cover, then the lessons' panels
    QHash<const QWidget*, std::optional<QPoint>> m_buttonPoints;
    QHash<QPair<const HotspotLayer*, int>, std::optional<QPoint>> m_hotspotPoints;

    qint64 m_events = 0;
    QMap<QString, int> m_errorCounts;
    QMap<QString, int> m_kindCounts;
    QSet<QString> m_hotspotsClicked;
    QStringList m_unreachable;
};

Soak::Soak(bool web) : m_program(std::make_unique<Program>()), m_web(web)
{
    m_content = std::make_unique<SoakContent>(m_folder);
    m_program->documents.useExecutablePath(m_content.get());
    if (!web)
        m_program->documents.useOpener(&m_opener);
    m_program->create();
    if (!web) {
        // Document views make their web views at their first load, which the recording opener
        // never asks for; a web view on show would start the web engine even with nothing to
        // load, so any there is stays hidden with its panel, and the engine is never started.
        for (QWidget* widget : m_program->screen("Form4").findChildren<QWidget*>() +
                                   m_program->screen("Form5").findChildren<QWidget*>()) {
            if (widget->inherits("QWebEngineView"))
                widget->hide();
        }
    }
    classifyControls();
}

Soak::~Soak()
{
    m_program.reset();
}

QWidget* Soak::control(const QString& screen, const QString& name) const
{
    auto* widget = m_program->screen(screen).findChild<QWidget*>(name);
    Q_ASSERT_X(widget, "Soak::control", qPrintable(screen + u' ' + name));
    return widget;
}

void Soak::classifyControls()
{
    for (const auto& [button, course] : kMenuCourses) {
        m_targets.insert(control("Form2", button), {Kind::Course,
                                                    QStringLiteral("%1 (to %2)").arg(button, course),
                                                    QString::fromLatin1(course),
                                                    0,
                                                    {}});
    }
    const QString menuExit = QString::fromLatin1(kMenuExitButton);
    m_targets.insert(control("Form2", menuExit), {Kind::Exit, menuExit + " (exit)", {}, 0, {}});

    for (int n = 3; n <= 7; ++n) {
        const QString screen = QStringLiteral("Form%1").arg(n);
        const QString exit = m_program->screen<CourseScreen>(screen).frame().exitButton;
        m_targets.insert(control(screen, "Qaytish"), {Kind::Back, "Qaytish (back)", {}, 0, {}});
        m_targets.insert(control(screen, exit), {Kind::Exit, exit + " (exit)", {}, 0, {}});
    }

    TForm3& primerScreen = primer();
    QList<QWidget*> pages{&primerScreen.cover()};
    int lesson = 1;
    for (const QString& name : primerScreen.lessonButtonNames()) {
        m_targets.insert(control("Form3", name), {Kind::PrimerLesson, name, {}, lesson, {}});
        pages << &primerScreen.pagePanel(lesson++);
    }
    m_panels.insert("Form3", pages);
    int loudspeaker = TForm3::kFirstLoudspeakerNumber;
    for (const PageRecord& page : PageCatalogue::pages()) {
        for (const Hotspot& h : HotspotTable::readEmbedded().table.page(page.pageId)) {
            if (h.kind != HotspotKind::Loudspeaker)
                continue;
            const QString name = QStringLiteral("SpeedButton%1").arg(loudspeaker++);
            m_targets.insert(control("Form3", name),
                             {Kind::Hotspot,
                              QStringLiteral("%1 (loudspeaker %2 #%3)").arg(name, h.page).arg(h.position),
                              {},
                              0,
                              PageCatalogue::clipPath(h.clip)});
        }
    }

    for (const QString screen : {"Form4", "Form5"}) {
        const auto& course = m_program->screen<DocumentCourseScreen>(screen);
        QList<QWidget*> panels{control(screen, DocumentCourseScreen::kCoverPanel)};
        for (std::size_t i = 0; i < course.lessons().size(); ++i) {
            const DocumentLesson& l = course.lessons()[i];
            const QString& button = course.lessonButtonNames().at(i);
            m_targets.insert(control(screen, button),
                             {Kind::DocumentLesson, button + u' ' + l.document, {}, int(i) + 1, {}});
            panels << control(screen, l.panel);
        }
        m_panels.insert(screen, panels);
    }
    for (const QString screen : {"Form6", "Form7"}) {
        for (const QString& name : m_program->screen<CourseScreen>(screen).lessonButtonNames())
            m_targets.insert(control(screen, name), {Kind::Inert, name, {}, 0, {}});
    }

    // A control the soak does not know would be clicked as if it did nothing.
    for (Screen* screen : m_program->shell.screens()) {
        for (FlatButton* button : screen->findChildren<FlatButton*>()) {
            if (!m_targets.contains(button))
                qFatal("%s has a control the soak does not know: %s", qPrintable(screen->objectName()),
                       qPrintable(button->objectName()));
        }
    }
}

Target Soak::classify(Screen& screen, QPoint at) const
{
    QWidget* widget = screen.childAt(at);
    if (auto* layer = qobject_cast<HotspotLayer*>(widget)) {
        const int position = layer->hotspotAt(layer->mapFrom(&screen, at));
        if (position == 0)
            return nothing("a page between its hotspots");
        const Hotspot& h = layer->hotspots()[position - 1];
        return {Kind::Hotspot,
                QStringLiteral("hotspot %1 #%2").arg(h.page).arg(position),
                {},
                0,
                PageCatalogue::clipPath(h.clip)};
    }
    if (auto* button = qobject_cast<FlatButton*>(widget))
        return m_targets.value(button);
    return nothing(widget ? QStringLiteral("%1 %2").arg(QLatin1String(widget->metaObject()->className()),
                                                        widget->objectName())
                          : QStringLiteral("the screen"));
}

// A point of the screen where a click reaches the widget (and, on a hotspot layer, the hotspot
// at that position) within area, in the widget's coordinates; nothing when others cover it all.
std::optional<QPoint> Soak::reach(Screen& screen, QWidget* widget, QRect area, int hotspot) const
{
    const auto reaches = [&](QPoint p) {
        const QPoint at = widget->mapTo(&screen, p);
        // Qt Test takes (0, 0) for "the window's centre".
        if (at.isNull() || !screen.rect().contains(at) || screen.childAt(at) != widget)
            return false;
        return hotspot == 0 || static_cast<HotspotLayer*>(widget)->hotspotAt(p) == hotspot;
    };
    area &= widget->rect();
    if (area.isEmpty())
        return std::nullopt;
    if (reaches(area.center()))
        return widget->mapTo(&screen, area.center());
    for (const int step : {3, 1}) {
        for (int y = area.top(); y <= area.bottom(); y += step) {
            for (int x = area.left(); x <= area.right(); x += step) {
                if (reaches({x, y}))
                    return widget->mapTo(&screen, QPoint(x, y));
            }
        }
    }
    return std::nullopt;
}

// The screens keep their size for the whole run, so a control's point is found once, the first
// time it is on show.
std::optional<QPoint> Soak::pointOf(Screen& screen, QWidget* widget)
{
    auto it = m_buttonPoints.find(widget);
    if (it == m_buttonPoints.end())
        it = m_buttonPoints.insert(widget, reach(screen, widget, widget->rect()));
    return *it;
}

std::optional<QPoint> Soak::pointOf(Screen& screen, HotspotLayer* layer, int position)
{
    const auto key = qMakePair(static_cast<const HotspotLayer*>(layer), position);
    auto it = m_hotspotPoints.find(key);
    if (it == m_hotspotPoints.end())
        it = m_hotspotPoints.insert(key, reach(screen, layer, layer->placedRegion(position), position));
    return *it;
}

std::vector<std::pair<QPoint, Target>> Soak::controlsOnShow(Screen& screen)
{
    std::vector<std::pair<QPoint, Target>> shown;
    for (FlatButton* button : screen.findChildren<FlatButton*>()) {
        if (!button->isVisibleTo(&screen))
            continue;
        if (const auto p = pointOf(screen, button))
            shown.emplace_back(*p, m_targets.value(button));
    }
    if (&screen == &primer() && m_shown.value(m_screen) != 0) {
        HotspotLayer& layer = primer().hotspots(m_shown.value(m_screen));
        for (int position = 1; position <= layer.hotspots().size(); ++position) {
            if (const auto p = pointOf(screen, &layer, position))
                shown.emplace_back(*p, classify(screen, *p));
        }
    }
    return shown;
}

// Moves the model to what the click must leave, and says what else must be seen.
Expected Soak::predict(const Target& target)
{
    Expected e;
    switch (target.kind) {
    case Kind::Nothing:
    case Kind::Inert:
    case Kind::Exit:
        break;
    case Kind::Course:
        m_screen = target.course;
        break;
    case Kind::Back:
        m_shown.remove(m_screen); // hidden, a course returns to its cover
        m_screen = QStringLiteral("Form2");
        break;
    case Kind::PrimerLesson:
        if (const QString message =
                m_content->pictureMessage(PageCatalogue::pageOfLesson(target.lesson).picturePath);
            !message.isEmpty())
            e.errors << message;
        else
            m_shown[m_screen] = target.lesson;
        break;
    case Kind::Hotspot:
        e.clip = target.clip;
        if (const QString message = m_content->clipMessage(target.clip); !message.isEmpty())
            e.errors << message;
        else
            e.clipOpens = true;
        break;
    case Kind::DocumentLesson:
        m_shown[m_screen] = target.lesson;
        e.document = target.lesson;
        break;
    }
    return e;
}

QString Soak::check(const Expected& expected)
{
    const QStringList visible = m_program->visibleScreens();
    if (visible != QStringList{m_screen})
        return QStringLiteral("screens on show: [%1], expected %2").arg(visible.join(u", "), m_screen);

    const QStringList errors = m_program->errors.messages();
    m_program->errors.clear();
    for (const QString& message : errors)
        ++m_errorCounts[message];
    if (errors != expected.errors)
        return QStringLiteral("error boxes [%1], expected [%2]")
            .arg(errors.join(u" | "), expected.errors.join(u" | "));

    Screen& screen = current();
    if (const auto panels = m_panels.constFind(m_screen); panels != m_panels.cend()) {
        const int shown = m_shown.value(m_screen);
        for (int i = 0; i < panels->size(); ++i) {
            if (panels->at(i)->isVisibleTo(&screen) != (i == shown))
                return QStringLiteral("%1 is %2")
                    .arg(panels->at(i)->objectName(),
                         i == shown ? "hidden, but it is the one to show" : "on show");
        }
    }

    if (!expected.clip.isEmpty()) {
        const ClipPlayer& player = primer().player();
        if (player.fileName() != expected.clip || player.hasOpenClip() != expected.clipOpens)
            return QStringLiteral("the player holds %1 (%2), expected %3 (%4)")
                .arg(player.fileName(), player.hasOpenClip() ? "open" : "closed", expected.clip,
                     expected.clipOpens ? "open" : "closed");
    }

    QString wanted;
    if (expected.document != 0) {
        const DocumentLesson& lesson =
            m_program->screen<DocumentCourseScreen>(m_screen).lessons().at(expected.document - 1);
        wanted = lesson.view + u' ' + m_content->documentAddress(lesson.document);
        if (m_web) {
            const auto* view = screen.findChild<DocumentView*>(lesson.view);
            const QUrl url = QUrl::fromLocalFile(m_content->documentAddress(lesson.document));
            if (!view->isLoading() && view->url() != url)
                return QStringLiteral("%1 shows %2, expected %3")
                    .arg(lesson.view, view->url().toString(), url.toString());
        }
    }
    if (!m_web) {
        const QString asked = std::exchange(m_opener.asked, QString());
        if (asked != wanted)
            return QStringLiteral("document asked for: \"%1\", expected \"%2\"").arg(asked, wanted);
    }
    return {};
}

// A left click at a point of the current screen, through its window as the learner makes it.
QString Soak::act(QPoint at)
{
    Screen& screen = current();
    const Target target = classify(screen, at);
    const QString step = QStringLiteral("%1, click at %2 on %3").arg(m_screen, describe(at), target.label);
    ++m_events;
    ++m_kindCounts[QLatin1String(kindName(target.kind))];
    if (target.kind == Kind::Hotspot)
        m_hotspotsClicked.insert(target.label);
    const Expected expected = predict(target);
    const auto click = [&screen, at] { QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, at); };
    if (target.kind == Kind::Exit) {
        if (!endsProgram(click))
            return step + QStringLiteral(": the program was not asked to end");
    } else {
        click();
    }
    QCoreApplication::processEvents();
    const QString failure = check(expected);
    return failure.isEmpty() ? QString() : step + QStringLiteral(": ") + failure;
}

QString Soak::clickControl(const QString& name)
{
    Screen& screen = current();
    QWidget* widget = control(m_screen, name);
    const auto at = pointOf(screen, widget);
    if (!at)
        return QStringLiteral("%1: no point of %2 can be clicked").arg(m_screen, name);
    if (classify(screen, *at).label != m_targets.value(widget).label)
        return QStringLiteral("%1: a click on %2 lands on %3")
            .arg(m_screen, name, classify(screen, *at).label);
    return act(*at);
}

QString Soak::requestClose()
{
    ++m_events;
    ++m_kindCounts[QStringLiteral("close request")];
    Screen& screen = current();
    if (!endsProgram([&screen] { screen.windowHandle()->close(); }))
        return m_screen + QStringLiteral(": a close request did not ask the program to end");
    QCoreApplication::processEvents();
    const QString failure = check({});
    return failure.isEmpty() ? QString() : m_screen + QStringLiteral(", close request: ") + failure;
}

QString Soak::leaveSplash(quint64 seed)
{
    auto& splash = m_program->screen<TForm1>(QStringLiteral("Form1"));
    m_program->shell.showScreen(splash);
    if (const QString failure = check({}); !failure.isEmpty())
        return QStringLiteral("Form1 shown: ") + failure;
    // Its own sequence: how many clicks the splash takes depends on the machine's pace.
    std::mt19937_64 random(seed ^ 0x5A5A5A5A5A5A5A5Au);
    QElapsedTimer waited;
    waited.start();
    while (m_screen == u"Form1") {
        if (waited.elapsed() > TForm1::kSplashMilliseconds + 10000)
            return QStringLiteral("the splash did not give way to the menu");
        QTest::qWait(20);
        QString step = QStringLiteral("the splash's timer");
        if (splash.timer().isActive()) {
            // The timer may give way to the menu while the click is handled.
            const QPoint at(1 + pick(random, splash.width() - 1), 1 + pick(random, splash.height() - 1));
            const Target target = classify(splash, at);
            if (target.kind != Kind::Nothing)
                return QStringLiteral("the splash has a control: ") + target.label;
            step = QStringLiteral("Form1, click at %1 on %2").arg(describe(at), target.label);
            ++m_events;
            ++m_kindCounts[QLatin1String(kindName(target.kind))];
            QTest::mouseClick(splash.windowHandle(), Qt::LeftButton, {}, at);
        }
        if (!splash.timer().isActive())
            m_screen = QStringLiteral("Form2");
        if (const QString failure = check({}); !failure.isEmpty())
            return step + QStringLiteral(": ") + failure;
    }
    return {};
}

#define SOAK_STEP(expression)                                                                                \
    do {                                                                                                     \
        if (const QString failure = (expression); !failure.isEmpty())                                        \
            return failure;                                                                                  \
    } while (false)

// Every control of every screen once, every hotspot of every page, the exit controls and a close
// request on every screen.
QString Soak::firstPass()
{
    const std::pair<const char*, const char*> courses[] = {
        {"Form3", "SpeedButton2"}, {"Form4", "SpeedButton4"}, {"Form5", "SpeedButton8"},
        {"Form6", "SpeedButton3"}, {"Form7", "SpeedButton5"},
    };
    for (const auto& [course, button] : courses) {
        SOAK_STEP(clickControl(button));
        const QString screen = QString::fromLatin1(course);
        if (screen == u"Form3") {
            for (int lesson = 1; lesson <= PageCatalogue::kLessonCount; ++lesson) {
                const QString name = QStringLiteral("B%1").arg(lesson, 2, 10, QLatin1Char('0'));
                SOAK_STEP(clickControl(name));
                if (m_shown.value(screen) != lesson) {
                    // A page that will not load has hotspots too: a good picture in its place shows them.
                    m_content->heal(PageCatalogue::pageOfLesson(lesson).picturePath);
                    SOAK_STEP(clickControl(name));
                }
                HotspotLayer& layer = primer().hotspots(lesson);
                for (int position = 1; position <= layer.hotspots().size(); ++position) {
                    if (const auto at = pointOf(current(), &layer, position))
                        SOAK_STEP(act(*at));
                    else
                        m_unreachable << QStringLiteral("%1 #%2")
                                             .arg(PageCatalogue::pageOfLesson(lesson).pageId)
                                             .arg(position);
                }
                for (FlatButton* speaker : primer().pagePanel(lesson).findChildren<FlatButton*>())
                    SOAK_STEP(clickControl(speaker->objectName()));
            }
            m_content->spoil();
        } else {
            const int lessons = screen == u"Form4" ? 37 : screen == u"Form5" ? 52 : 11;
            for (int n = 1; n <= lessons; ++n)
                SOAK_STEP(clickControl(QStringLiteral("b%1").arg(n, 3, 10, QLatin1Char('0'))));
        }
        SOAK_STEP(clickControl(screen == u"Form3" ? "SpeedButton2" : "Chiqish"));
        SOAK_STEP(requestClose());
        SOAK_STEP(clickControl("Qaytish"));
    }
    SOAK_STEP(clickControl("SpeedButton1"));
    SOAK_STEP(requestClose());
    return {};
}

// One random event on the screen on show: mostly a control on show, often any point of the
// display, now and then the back mark and, rarely, a close request.
QString Soak::randomStep(std::mt19937_64& random)
{
    Screen& screen = current();
    const int roll = pick(random, 100);
    if (roll < 1)
        return requestClose();
    if (roll < 30)
        return act({1 + pick(random, screen.width() - 1), 1 + pick(random, screen.height() - 1)});
    if (roll < 37 && m_screen != u"Form2")
        return clickControl("Qaytish");
    auto shown = controlsOnShow(screen);
    // The primer is the main course: on a page, half the clicks go to its hotspots.
    const bool onPage =
        std::any_of(shown.begin(), shown.end(), [](const auto& c) { return c.second.kind == Kind::Hotspot; });
    if (onPage && pick(random, 2) == 0)
        std::erase_if(shown, [](const auto& c) { return c.second.kind != Kind::Hotspot; });
    const auto& [at, target] = shown.at(std::size_t(pick(random, int(shown.size()))));
    if (const Target landed = classify(screen, at); landed.label != target.label)
        return QStringLiteral("%1: a click on %2 lands on %3").arg(m_screen, target.label, landed.label);
    return act(at);
}

QString Soak::backToMenu()
{
    return m_screen == u"Form2" ? QString() : clickControl("Qaytish");
}

QString Soak::waitForDiscards()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QStringList kept;
        for (const QString screen : {"Form4", "Form5"}) {
            for (const DocumentView* view : m_program->screen(screen).findChildren<DocumentView*>()) {
                if (view->isLoading() || (!view->url().isEmpty() && !view->isDiscarded()))
                    kept << view->objectName();
            }
        }
        if (kept.isEmpty())
            break;
        if (waited.elapsed() > kDiscardsMs)
            return QStringLiteral("hidden web views kept their pages %1 s after the last click: %2")
                .arg(kDiscardsMs / 1000)
                .arg(kept.join(u' '));
        QTest::qWait(100);
    }
    m_discardedMs = waited.elapsed();
    return {};
}

ProcessFigures Soak::settledFigures()
{
    // The web engine discards hidden pages and its helpers free memory a little after the clicks.
    QTest::qWait(m_web ? 3000 : 300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return ProcessFigures::now();
}

QString Soak::webViewStates() const
{
    int pages = 0, discarded = 0;
    for (const QString screen : {"Form4", "Form5"}) {
        for (const DocumentView* view : m_program->screen(screen).findChildren<DocumentView*>()) {
            pages += !view->url().isEmpty();
            discarded += view->isDiscarded();
        }
    }
    return QStringLiteral("web views: %1 with a page, %2 discarded, the last %3 s after the last click")
        .arg(pages)
        .arg(discarded)
        .arg(m_discardedMs / 1000.0, 0, 'f', 1);
}

QStringList Soak::summary() const
{
    QStringList lines;
    QStringList kinds;
    for (auto it = m_kindCounts.cbegin(); it != m_kindCounts.cend(); ++it)
        kinds << QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
    lines << QStringLiteral("events: ") + kinds.join(u", ");
    lines << QStringLiteral("hotspots and loudspeakers clicked: %1 of %2")
                 .arg(m_hotspotsClicked.size())
                 .arg(PageCatalogue::kHotspotCount);
    for (auto it = m_errorCounts.cbegin(); it != m_errorCounts.cend(); ++it)
        lines << QStringLiteral("error box %1 times: %2").arg(it.value()).arg(it.key());
    if (!m_unreachable.isEmpty())
        lines << QStringLiteral("hotspots no point reaches on this display: ") + m_unreachable.join(u", ");
    return lines;
}

// Long use of the whole program through its real widgets, services and content folder, with
// a few files missing or damaged: thousands of random clicks keep exactly one screen on show,
// show only the error boxes the content explains, and hold the process's memory, files and
// threads steady once everything has been used.
class TestSoak final : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        prepareWebEngine();
        useDocumentEngine(webDocumentEngine());
        // Qt Test ends a test function after five minutes; a long run by hand takes longer.
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
            const double seconds = boundsFromEnvironment().seconds + kRestAllowanceSeconds;
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(qint64(seconds * 1000)));
        }
    }

private slots:
    void initTestCase();
    void longUse_keepsScreensErrorsAndResourcesInCheck_data();
    void longUse_keepsScreensErrorsAndResourcesInCheck();
};

void TestSoak::initTestCase()
{
    // The offscreen platform says so at every raise of a screen: thousands of lines in a soak.
    static const QtMessageHandler testLog =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // The web engine's own pages log their script warnings under "js".
            if (message != u"This plugin does not support raise()" && qstrcmp(context.category, "js") != 0)
                testLog(type, context, message);
        });
}

void TestSoak::longUse_keepsScreensErrorsAndResourcesInCheck_data()
{
    QTest::addColumn<bool>("web");
    // SABOQ_SOAK_VIEWS chooses one: the web engine's Chromium does not run under AddressSanitizer.
    const QString views = qEnvironmentVariable("SABOQ_SOAK_VIEWS");
    if (views.isEmpty() || views == u"widgets")
        QTest::newRow("widgets, documents recorded") << false;
    if (views.isEmpty() || views == u"web")
        QTest::newRow("web views") << true;
}

void TestSoak::longUse_keepsScreensErrorsAndResourcesInCheck()
{
    QFETCH(bool, web);
    const Bounds bounds = boundsFromEnvironment();
    qInfo("seed %llu (SABOQ_SOAK_SEED), at most %lld random events (SABOQ_SOAK_EVENTS) or %.0f s "
          "(SABOQ_SOAK_SECONDS)",
          bounds.seed, bounds.events, bounds.seconds);
    QElapsedTimer clock;
    clock.start();
    const auto minutes = [&clock] { return clock.elapsed() / 60000.0; };

    Soak soak(web);
    for (const QString& line : soak.content().planted())
        qInfo("planted %s", qPrintable(line));
    const ProcessFigures start = soak.settledFigures();
    qInfo("start: %s", qPrintable(start.describe()));

    // The highest figures seen on arriving at the menu, before the hidden pages are discarded.
    ProcessFigures highest;
    const auto sample = [&](const char* when) {
        QString failure = soak.backToMenu();
        const ProcessFigures arriving = ProcessFigures::now();
        highest.residentKb = std::max(highest.residentKb, arriving.residentKb);
        highest.helpersPssKb = std::max(highest.helpersPssKb, arriving.helpersPssKb);
        if (failure.isEmpty())
            failure = soak.waitForDiscards();
        const ProcessFigures f = soak.settledFigures();
        qInfo("%s (%lld events, %.1f min): %s", when, soak.events(), minutes(), qPrintable(f.describe()));
        if (web)
            qInfo("%s; on arriving at the menu: %s", qPrintable(soak.webViewStates()),
                  qPrintable(arriving.describe()));
        return std::pair(failure, f);
    };

    QString failure = soak.leaveSplash(bounds.seed);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = soak.firstPass();
    QVERIFY2(failure.isEmpty(),
             qPrintable(QStringLiteral("first pass, event %1: %2").arg(soak.events()).arg(failure)));
    const auto [rested, afterPass] = sample("after the first pass");
    QVERIFY2(rested.isEmpty(), qPrintable(rested));

    std::mt19937_64 random(bounds.seed);
    QElapsedTimer phase;
    phase.start();
    for (qint64 i = 0; i < bounds.events && phase.elapsed() < bounds.seconds * 1000; ++i) {
        failure = soak.randomStep(random);
        // By count, not by time, so that a seed replays the same clicks however fast the machine is.
        if (failure.isEmpty() && (i + 1) % kSampleEvery == 0 && i + 1 < bounds.events)
            failure = sample("random phase").first;
        if (!failure.isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("random event %1 of seed %2: %3").arg(i).arg(bounds.seed).arg(failure)));
    }
    const auto [back, end] = sample("end");
    QVERIFY2(back.isEmpty(), qPrintable(back));
    for (const QString& line : soak.summary())
        qInfo("%s", qPrintable(line));
    qInfo("growth after the first pass: RSS %s, helpers' PSS %s, %d fds, %d threads",
          qPrintable(megabytes(end.residentKb - afterPass.residentKb)),
          qPrintable(megabytes(end.helpersPssKb - afterPass.helpersPssKb)),
          end.descriptors - afterPass.descriptors, end.threads - afterPass.threads);
    if (web)
        qInfo("highest on arriving at the menu, before the hidden pages were discarded: RSS %s, helpers' PSS "
              "%s",
              qPrintable(megabytes(highest.residentKb)), qPrintable(megabytes(highest.helpersPssKb)));

    QVERIFY2(end.residentKb - afterPass.residentKb <= (web ? kResidentSlackWithWebKb : kResidentSlackKb),
             "resident memory kept growing");
    QVERIFY2(end.helpersPssKb - afterPass.helpersPssKb <= kHelpersSlackKb,
             "the web engine's memory kept growing");
    QVERIFY2(end.descriptors - afterPass.descriptors <= kDescriptorSlack, "file descriptors kept growing");
    QVERIFY2(end.threads - afterPass.threads <= kThreadSlack, "threads kept growing");
}

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
