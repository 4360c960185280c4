// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/documents/documentcourse.h"
#include "courses/primer/primerscreen.h"
#include "documenttables.h"
#include "documentviewtest.h"
#include "environmentoverride.h"
#include "media/documentview/documentview.h"
#include "media/error.h"
#include "testprogram.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

using namespace saboq;
using namespace saboq::test;

namespace {

// Milliseconds allowed for each wait on the web engine.
constexpr int kLoadTimeout = 15000;

// The names a test needs to reach one document screen from the menu and check it.
struct Course
{
    QString screen;
    QString menuButton;
    QString cover;
    std::vector<ExpectedLesson> lessons;
};

// Form4 gets the chapter table; any other name gets the reading lessons, so data rows must use
// Form4 or Form5.
Course course(const QString& screen)
{
    if (screen == QLatin1String("Form4"))
        return {screen, "SpeedButton4", "Yozuv_Tajwid", tajwidChapters()};
    return {screen, "SpeedButton8", "Image2", readingLessons()};
}

// The result points into the course passed in, which must therefore outlive it. An unknown button
// aborts the whole run, since it means the test data itself is wrong.
const ExpectedLesson& lesson(const Course& course, const QString& button)
{
    for (const ExpectedLesson& l : course.lessons) {
        if (l.button == button)
            return l;
    }
    qFatal("no lesson button %s", qPrintable(button));
}

// Refuses every request, noting which view it was for and whether that view was on show.
class RefusingOpener final : public DocumentOpener
{
public:
    // Has no closing full stop; the test that uses it expects the reported message to have one
    // added.
    static inline const QString kMessage = QStringLiteral("Hujjat ochilmadi");
    QString view;
    bool viewWasVisible = false;
    void open(DocumentView& v, const QString&) override
    {
        // Both facts are recorded before the throw, because visibility at this very moment shows
        // whether the panel switch came before the open or is still to come.
        view = v.objectName();
        viewWasVisible = v.isVisible();
        throw Error(QStringLiteral("DocumentError"), kMessage);
    }
};

// A document whose title is its own content path, so a test can tell which file was loaded.
void writeDocument(const QString& folder, const QString& contentPath)
{
    // The folder must end in a slash, as the two parts are simply joined. The replacement works on
    // a copy, leaving the content path with its backslashes for the title.
    const QString path = folder + QString(contentPath).replace(u'\\', u'/');
    // Creates the missing folders on the way, since opening a file for writing does not.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Escaping matters for names such as "07.Qir. & Tajw. ilmi.htm": the ampersand is written as
    // an entity and the page title reads back as the plain name.
    file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
               contentPath.toHtmlEscaped().toUtf8() +
               "</title></head><body><p dir=\"rtl\" lang=\"ar\">بِسْمِ اللَّهِ</p></body></html>");
}

} // namespace

// The Tajwid and reading-basics screens on the real widgets with real web views.
class TestDocumentScreens final : public test::WebEngineTest
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, so every row starts with its own program
    // and folder.
    void init();
    void cleanup();

    // Qt Test finds the rows for a test by the _data suffix, so the two names must be changed
    // together.
    void everyButton_opensItsOwnDocumentInItsOwnView_data();
    void everyButton_opensItsOwnDocumentInItsOwnView();
    void everyVisit_beginsAtTheCover_data();
    void everyVisit_beginsAtTheCover();
    void lessonLeft_isFoundWhereItWasLeft_data();
    void lessonLeft_isFoundWhereItWasLeft();
    void lessonOnShow_clickedAgain_loadsAgain_data();
    void lessonOnShow_clickedAgain_loadsAgain();
    void namedPaths_openTheirFilesExactlyAsNamed_data();
    void namedPaths_openTheirFilesExactlyAsNamed();
    void missingFolder_givesNoMessageWhileThePanelShows_data();
    void missingFolder_givesNoMessageWhileThePanelShows();
    void refusedOpen_isReportedOnItsSideOfThePanelSwitch_data();
    void refusedOpen_isReportedOnItsSideOfThePanelSwitch();
    void programFolder_isEachScreensOwnAndWorkedOutOnEveryShow();
    void documentPanels_growWithTheScreen_data();
    void documentPanels_growWithTheScreen();
    void startup_failsWhenAWebViewCannotBeCreated();

private:
    void addScreenColumn();
    DocumentCourseScreen& visit(const Course& course);
    QStringList visiblePanels(const Course& course) const;
    QStringList visibleViews(const Course& course) const;
    DocumentView* view(const Course& course, const ExpectedLesson& lesson) const;
    void click(const Course& course, const QString& button);
    // Waits until the view has loaded the document whose title is its content path.
    bool waitForDocument(DocumentView* view, const ExpectedLesson& lesson);

    // Lives for one data row; references to screens and views taken from it must not be kept
    // beyond that.
    std::unique_ptr<ProgramInFolder> m_run;
};

void TestDocumentScreens::init()
{
    m_run = std::make_unique<ProgramInFolder>();
}

// Runs after a failed row too, so a broken test leaves no program behind for the next one.
void TestDocumentScreens::cleanup()
{
    m_run.reset();
}

// The column name must match the variable name in each test's QFETCH.
void TestDocumentScreens::addScreenColumn()
{
    QTest::addColumn<QString>("screen");
}

// Opens the course as a user would, through its button on the menu screen Form2, so that whatever
// the program does on showing a screen takes place. The returned screen belongs to the program.
DocumentCourseScreen& TestDocumentScreens::visit(const Course& course)
{
    Screen& menu = m_run->program->screen("Form2");
    QWidget* button = menu.findChild<QWidget*>(course.menuButton);
    Q_ASSERT(button);
    // The qualifier is needed: inside this class a bare click would find the member function,
    // which takes a course and a button name.
    test::click(button);
    return m_run->program->screen<DocumentCourseScreen>(course.screen);
}

// Lists the cover first and then lesson panels in table order. Comparing the result with a
// one-name list therefore also proves that every other panel is hidden.
QStringList TestDocumentScreens::visiblePanels(const Course& course) const
{
    const Screen& screen = m_run->program->screen(course.screen);
    QStringList names;
    // Visibility is asked relative to the screen, so the answer holds even while the screen itself
    // is hidden, as it is after going back to the menu.
    if (screen.findChild<QWidget*>(DocumentCourseScreen::kCoverPanel)->isVisibleTo(&screen))
        names << DocumentCourseScreen::kCoverPanel;
    for (const ExpectedLesson& l : course.lessons) {
        if (screen.findChild<QWidget*>(l.panel)->isVisibleTo(&screen))
            names << l.panel;
    }
    return names;
}

// Searches all document views below the screen and not just those in the table, so a stray one
// would show up too. A view on a hidden panel does not count as visible.
QStringList TestDocumentScreens::visibleViews(const Course& course) const
{
    const Screen& screen = m_run->program->screen(course.screen);
    QStringList names;
    for (DocumentView* v : screen.findChildren<DocumentView*>()) {
        if (v->isVisibleTo(&screen))
            names << v->objectName();
    }
    return names;
}

// Finds the view whether or not it is on show, so tests can attach signal spies before the first
// click.
DocumentView* TestDocumentScreens::view(const Course& course, const ExpectedLesson& lesson) const
{
    auto* v = m_run->program->screen(course.screen).findChild<DocumentView*>(lesson.view);
    Q_ASSERT(v);
    return v;
}

// Presses a button of the course screen by object name; besides lessons this serves "Qaytish",
// which leads back to the menu.
void TestDocumentScreens::click(const Course& course, const QString& button)
{
    QWidget* b = m_run->program->screen(course.screen).findChild<QWidget*>(button);
    Q_ASSERT(b);
    test::click(b);
}

// Returns false once kLoadTimeout has passed, leaving the caller to report the failure with its
// own details.
bool TestDocumentScreens::waitForDocument(DocumentView* view, const ExpectedLesson& lesson)
{
    // Not QTest::qWaitFor: between its sleeps it handles only the events already posted, and the
    // web engine's chains of posted tasks then crawl along at one step per pass.
    const QDeadlineTimer deadline(kLoadTimeout);
    // Both conditions are needed: a view that has not begun loading is idle but has the wrong
    // title, and a title can be right before loading has ended.
    while (view->isLoading() || view->title() != lesson.document) {
        if (deadline.hasExpired())
            return false;
        // Runs the event loop for 20 ms, so the web engine can make progress between checks.
        QTest::qWait(20);
    }
    return true;
}

// Also called by other _data functions that need just one row per screen.
void TestDocumentScreens::everyButton_opensItsOwnDocumentInItsOwnView_data()
{
    addScreenColumn();
    QTest::newRow("Tajwid") << "Form4";
    QTest::newRow("reading basics") << "Form5";
}

// Walks through every lesson in a single visit, so each click but the first must also hide the
// lesson before it.
void TestDocumentScreens::everyButton_opensItsOwnDocumentInItsOwnView()
{
    QFETCH(QString, screen);
    const Course c = course(screen);
    // All files are written before the first click, so each load finds its document in place.
    for (const ExpectedLesson& l : c.lessons)
        writeDocument(m_run->folder, l.document);
    visit(c);
    for (const ExpectedLesson& l : c.lessons) {
        DocumentView* v = view(c, l);
        click(c, l.button);
        // Exactly one panel may be left, which also proves that the cover has gone.
        QCOMPARE(visiblePanels(c), QStringList{l.panel});
        QCOMPARE(v->parentWidget()->objectName(), l.panel);
        QCOMPARE(visibleViews(c), QStringList{l.view});
        QVERIFY2(waitForDocument(v, l), qPrintable(l.button + ": " + v->title()));
        // The title shows which content was loaded; this checks the address as well, decoded to a
        // local path such as the folder followed by HTML/Tajwid/01.Kirish.htm.
        QCOMPARE(v->url().toLocalFile(), m_run->folder + QString(l.document).replace(u'\\', u'/'));
    }
    QVERIFY(m_run->program->errors.messages().isEmpty());
}

void TestDocumentScreens::everyVisit_beginsAtTheCover_data()
{
    everyButton_opensItsOwnDocumentInItsOwnView_data();
}

// Goes round twice from menu to lesson and back, because only the second round can show that a
// lesson left open does not greet the next visit.
void TestDocumentScreens::everyVisit_beginsAtTheCover()
{
    QFETCH(QString, screen);
    const Course c = course(screen);
    const ExpectedLesson& third = c.lessons.at(2);
    writeDocument(m_run->folder, third.document);
    DocumentView* v = view(c, third);
    // One spy spans both rounds, so its count is cumulative.
    QSignalSpy finished(v, &DocumentView::loadFinished);
    for (int visit = 1; visit <= 2; ++visit) {
        // The loop counter hides the member function of the same name, hence the explicit this.
        DocumentCourseScreen& s = this->visit(c);
        QCOMPARE(m_run->program->visibleScreens(), QStringList{screen});
        QCOMPARE(visiblePanels(c), QStringList{DocumentCourseScreen::kCoverPanel});
        QVERIFY(s.findChild<QWidget*>(c.cover)->isVisible());
        QVERIFY(visibleViews(c).isEmpty());
        click(c, third.button);
        QCOMPARE(visiblePanels(c), QStringList{third.panel});
        // The count must reach 1 in the first round and 2 in the second, so the lesson is loaded
        // again even though its view has shown it before.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), visit, kLoadTimeout);
        QVERIFY(waitForDocument(v, third));
        click(c, "Qaytish");
        QCOMPARE(m_run->program->visibleScreens(), QStringList{"Form2"});
        // The cover is already back while the screen is hidden, not just when it is next shown.
        QCOMPARE(visiblePanels(c), QStringList{DocumentCourseScreen::kCoverPanel});
    }
}

// Each screen is tried by both ways of leaving a lesson: opening another one, or going back to the
// menu.
void TestDocumentScreens::lessonLeft_isFoundWhereItWasLeft_data()
{
    addScreenColumn();
    QTest::addColumn<bool>("throughTheMenu");
    QTest::newRow("Tajwid, after another chapter") << "Form4" << false;
    QTest::newRow("Tajwid, after the menu") << "Form4" << true;
    QTest::newRow("reading basics, after another lesson") << "Form5" << false;
    QTest::newRow("reading basics, after the menu") << "Form5" << true;
}

// Scrolls a long lesson, leaves it until its view has been discarded, then reopens it and expects
// the same scroll position.
void TestDocumentScreens::lessonLeft_isFoundWhereItWasLeft()
{
    QFETCH(QString, screen);
    QFETCH(bool, throughTheMenu);
    const Course c = course(screen);
    const ExpectedLesson& first = c.lessons.at(0);
    const ExpectedLesson& second = c.lessons.at(1);
    // A long chapter that declares no encoding, as the word processor saved it.
    const QString path = m_run->folder + QString(first.document).replace(u'\\', u'/');
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The title is plain ASCII, so it reads the same in whichever ASCII-based encoding the engine
    // picks, and waitForDocument can still match it.
    file.write("<html><head><title>" + first.document.toUtf8() + "</title></head><body>");
    // The page must be well over 2000 pixels tall, or the browser would stop the scroll short of
    // the position tested.
    for (int i = 0; i < 300; ++i)
        file.write("<p>" + QByteArray::number(i) + " \xCA\xE8\xF0\xE8\xF8</p>");
    // Closing flushes the text to disk before the view loads it; the file object itself lives
    // until the test ends.
    file.close();
    writeDocument(m_run->folder, second.document);
    DocumentView* v = view(c, first);
    // Turns the asynchronous script call into a plain value: the variant stays invalid until the
    // callback fills it. A timeout gives 0, which can never pass for the expected 2000.
    const auto scrollY = [v] {
        // Held by the callback too, in case the answer comes after the wait gave up.
        const auto result = std::make_shared<QVariant>();
        auto* web = v->findChild<QWebEngineView*>();
        web->page()->runJavaScript(QStringLiteral("window.scrollY"),
                                   [result](const QVariant& y) { *result = y; });
        if (!QTest::qWaitFor([&] { return result->isValid(); }, kLoadTimeout))
            return 0;
        return result->toInt();
    };

    visit(c);
    click(c, first.button);
    QVERIFY(waitForDocument(v, first));
    v->findChild<QWebEngineView*>()->page()->runJavaScript(QStringLiteral("window.scrollTo(0, 2000)"));
    // The scroll request is asynchronous too, so the position is polled until it has taken effect.
    QTRY_COMPARE_WITH_TIMEOUT(scrollY(), 2000, kLoadTimeout);
    if (throughTheMenu) {
        click(c, "Qaytish");
        visit(c);
    } else {
        // The other lesson must finish loading as well, so the wait for the discard starts from a
        // settled state.
        click(c, second.button);
        QVERIFY(waitForDocument(view(c, second), second));
    }
    // Hidden and idle, the view is released; it must not show.
    QTRY_VERIFY_WITH_TIMEOUT(v->isDiscarded(), kLoadTimeout);
    // This click has to bring back both the document and its position, since the discarded view no
    // longer holds a live page.
    click(c, first.button);
    QVERIFY(waitForDocument(v, first));
    // Polled because the position may be restored only after loading has ended.
    QTRY_COMPARE_WITH_TIMEOUT(scrollY(), 2000, kLoadTimeout);
    QCOMPARE(visiblePanels(c), QStringList{first.panel});
}

// The last button of each course is used, which also checks the upper end of both tables.
void TestDocumentScreens::lessonOnShow_clickedAgain_loadsAgain_data()
{
    addScreenColumn();
    QTest::addColumn<QString>("button");
    QTest::newRow("Tajwid, last chapter") << "Form4"
                                          << "b037";
    QTest::newRow("reading basics, last lesson") << "Form5"
                                                 << "b052";
}

// A second click on the lesson already showing must load it afresh and not be ignored as a change
// to the same panel.
void TestDocumentScreens::lessonOnShow_clickedAgain_loadsAgain()
{
    QFETCH(QString, screen);
    QFETCH(QString, button);
    const Course c = course(screen);
    const ExpectedLesson& l = lesson(c, button);
    writeDocument(m_run->folder, l.document);
    DocumentView* v = view(c, l);
    // The spies are attached before the visit so that they see every load of this view.
    QSignalSpy started(v, &DocumentView::loadStarted);
    QSignalSpy finished(v, &DocumentView::loadFinished);
    visit(c);
    click(c, button);
    // The first load must be over before the second click, otherwise the two could overlap and the
    // counts would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    click(c, button);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kLoadTimeout);
    // Two starts for two clicks: neither the visit nor the panel switch adds a load of its own.
    QCOMPARE(started.size(), 2);
    QCOMPARE(visiblePanels(c), QStringList{l.panel});
    QVERIFY(waitForDocument(v, l));
}

// Each row is named after the lesson number and what is unusual in its file name; such characters
// could be altered when a path becomes a URL.
void TestDocumentScreens::namedPaths_openTheirFilesExactlyAsNamed_data()
{
    addScreenColumn();
    QTest::addColumn<QString>("button");
    QTest::newRow("7: ampersand and spaces") << "Form4"
                                             << "b007";
    QTest::newRow("14: ampersand and four full stops") << "Form4"
                                                       << "b014";
    QTest::newRow("26: parentheses") << "Form4"
                                     << "b026";
    QTest::newRow("31: parentheses") << "Form4"
                                     << "b031";
    QTest::newRow("34: comma") << "Form4"
                               << "b034";
    QTest::newRow("reading 30") << "Form5"
                                << "b030";
}

void TestDocumentScreens::namedPaths_openTheirFilesExactlyAsNamed()
{
    QFETCH(QString, screen);
    QFETCH(QString, button);
    const Course c = course(screen);
    const ExpectedLesson& l = lesson(c, button);
    // The program lies in a folder whose names have spaces, parentheses and non-ASCII letters.
    const QString folder = m_run->folder + QStringLiteral("Dars ishlari/Oʻqish (1)/Қуръон/");
    // Set before the visit, because the screen works out its folder when it is shown. Only the
    // part up to the last slash counts, so no file called Saboq has to exist.
    m_run->executable.path = folder + "Saboq";
    writeDocument(folder, l.document);
    const DocumentCourseScreen& s = visit(c);
    QCOMPARE(s.programFolder(), folder);
    click(c, button);
    DocumentView* v = view(c, l);
    QVERIFY2(waitForDocument(v, l), qPrintable(v->title()));
    QCOMPARE(v->url().toLocalFile(), folder + QString(l.document).replace(u'\\', u'/'));
    // The decoded address must name a file really on disk, not merely equal the expected text.
    QVERIFY(QFileInfo::exists(v->url().toLocalFile()));
}

void TestDocumentScreens::missingFolder_givesNoMessageWhileThePanelShows_data()
{
    everyButton_opensItsOwnDocumentInItsOwnView_data();
}

// No document is written here, so the load must fail; the panel still opens and the error list
// stays empty.
void TestDocumentScreens::missingFolder_givesNoMessageWhileThePanelShows()
{
    QFETCH(QString, screen);
    const Course c = course(screen);
    const ExpectedLesson& l = c.lessons.at(4);
    DocumentView* v = view(c, l);
    QSignalSpy finished(v, &DocumentView::loadFinished);
    visit(c);
    click(c, l.button);
    QCOMPARE(visiblePanels(c), QStringList{l.panel});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    // The first argument of the first loadFinished signal tells whether the load succeeded.
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(visiblePanels(c), QStringList{l.panel});
    QVERIFY(m_run->program->errors.messages().isEmpty());
}

// The screens differ in order: Form4 shows the panel and then opens the document, Form5 opens
// first and switches only if that succeeds.
void TestDocumentScreens::refusedOpen_isReportedOnItsSideOfThePanelSwitch_data()
{
    addScreenColumn();
    QTest::addColumn<bool>("switchedBeforeOpen");
    QTest::newRow("Tajwid: after the switch") << "Form4" << true;
    QTest::newRow("reading basics: before it, so no switch") << "Form5" << false;
}

void TestDocumentScreens::refusedOpen_isReportedOnItsSideOfThePanelSwitch()
{
    QFETCH(QString, screen);
    QFETCH(bool, switchedBeforeOpen);
    const Course c = course(screen);
    const ExpectedLesson& before = c.lessons.at(2);
    const ExpectedLesson& refused = c.lessons.at(4);
    writeDocument(m_run->folder, before.document);
    visit(c);
    click(c, before.button);
    // The first lesson is fully loaded with the ordinary opener, so there is a known panel to stay
    // on when the next one is refused.
    QVERIFY(waitForDocument(view(c, before), before));

    RefusingOpener opener;
    // Replaces the opener only now, so the refusal hits the second lesson alone.
    m_run->program->documents.useOpener(&opener);
    click(c, refused.button);
    QCOMPARE(opener.view, refused.view);
    QCOMPARE(opener.viewWasVisible, switchedBeforeOpen);
    QCOMPARE(m_run->program->errors.messages(), QStringList{RefusingOpener::kMessage + u'.'});
    // After a refusal Form4 has already moved on to Panel7, while Form5 stays on Panel6, the panel
    // of its third lesson.
    QCOMPARE(visiblePanels(c), QStringList{switchedBeforeOpen ? refused.panel : before.panel});
    QCOMPARE(m_run->program->visibleScreens(), QStringList{screen});
}

// Moves the executable between visits to show that each screen keeps the folder from its own last
// show until it is shown again.
void TestDocumentScreens::programFolder_isEachScreensOwnAndWorkedOutOnEveryShow()
{
    const Course tajwid = course("Form4");
    const Course reading = course("Form5");
    const auto& tajwidScreen = m_run->program->screen<DocumentCourseScreen>("Form4");
    const auto& readingScreen = m_run->program->screen<DocumentCourseScreen>("Form5");
    // Before its first show a screen has no folder at all.
    QVERIFY(tajwidScreen.programFolder().isEmpty());

    m_run->executable.path = "/opt/birinchi/Saboq";
    visit(tajwid);
    QCOMPARE(tajwidScreen.programFolder(), QStringLiteral("/opt/birinchi/"));
    // Showing one screen must leave the other's folder untouched.
    QVERIFY(readingScreen.programFolder().isEmpty());
    click(tajwid, "Qaytish");

    m_run->executable.path = "/opt/ikkinchi/Saboq";
    visit(reading);
    QCOMPARE(readingScreen.programFolder(), QStringLiteral("/opt/ikkinchi/"));
    QCOMPARE(tajwidScreen.programFolder(), QStringLiteral("/opt/birinchi/"));
    click(reading, "Qaytish");

    // With no path supplied, the folder falls back to that of the running test executable.
    m_run->program->documents.useExecutablePath(nullptr);
    visit(tajwid);
    // Qt returns this directory without a trailing slash, so one is added to match the form
    // programFolder uses.
    QCOMPARE(tajwidScreen.programFolder(), QCoreApplication::applicationDirPath() + u'/');
    QCOMPARE(readingScreen.programFolder(), QStringLiteral("/opt/ikkinchi/"));
}

// The panel widths differ by two pixels between the screens, so each row carries its own size.
void TestDocumentScreens::documentPanels_growWithTheScreen_data()
{
    addScreenColumn();
    QTest::addColumn<QSize>("panel");
    QTest::newRow("Tajwid") << "Form4" << QSize(967, 552);
    QTest::newRow("reading basics") << "Form5" << QSize(969, 552);
}

void TestDocumentScreens::documentPanels_growWithTheScreen()
{
    QFETCH(QString, screen);
    QFETCH(QSize, panel);
    const Course c = course(screen);
    DocumentCourseScreen& s = visit(c);
    s.setGeometry(0, 0, 1024, 768);
    // A window may take its new size only after further events, so the test waits before measuring
    // the children.
    QTRY_COMPARE(s.size(), QSize(1024, 768));
    const QRect expected(QPoint(28, 25), panel);
    QCOMPARE(s.findChild<QWidget*>(DocumentCourseScreen::kCoverPanel)->geometry(), expected);
    // The cover picture and the views sit one pixel inside their panel on every side: a panel of
    // 967 by 552 gives 965 by 550 at (1, 1).
    QCOMPARE(s.findChild<QWidget*>(c.cover)->geometry(), QRect(1, 1, panel.width() - 2, panel.height() - 2));
    // The first and last lessons stand for the rest; each is opened by a click before it is
    // measured.
    for (const ExpectedLesson* l : {&c.lessons.front(), &c.lessons.back()}) {
        click(c, l->button);
        QCOMPARE(s.findChild<QWidget*>(l->panel)->geometry(), expected);
        QCOMPARE(view(c, *l)->geometry(), QRect(1, 1, panel.width() - 2, panel.height() - 2));
    }
}

void TestDocumentScreens::startup_failsWhenAWebViewCannotBeCreated()
{
    // The program made by init is destroyed first, so that two never exist at once; the new one is
    // not started until create is called.
    m_run->program.reset();
    m_run->program = std::make_unique<Program>();
    // Qt WebEngine takes the path of its helper process from this variable. The test points it at
    // a file it never creates, and the override has to be in place before create runs.
    const EnvironmentOverride helper("QTWEBENGINEPROCESS_PATH",
                                     QFile::encodeName(m_run->folder + "QtWebEngineProcess"));
    try {
        m_run->program->create();
        // Reached only if create returns normally; start-up has to stop with an error here.
        QFAIL("start-up went on without the web engine");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), QStringLiteral("DocumentError"));
    }
}

// Supplies main with an application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDocumentScreens)
#include "test_documentscreens.moc"
