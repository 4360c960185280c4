// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "badcontent.h"
#include "courses/documents/documentcourse.h"
#include "courses/primer/primerscreen.h"
#include "media/documentview/documentengine.h"
#include "media/documentview/documentview.h"
#include "media/documentview/webdocument.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace saboq;
using namespace saboq::test;

namespace {

// Spoils the first lesson's document of each of two courses, clicks its button, checks messages,
// panel and page title, then puts a good document in place and clicks again. The title is the
// evidence of what was loaded: the documents are made from the lesson's document name, and the
// view must report that name as its title. One signal spy counts finished loads across both
// clicks, so the second load is found by its index. The limit here, in milliseconds, bounds both
// the wait for a load and the wait for a title.
constexpr int kLoadTimeout = 15000;

// What the web view makes of the document. The program itself never says anything.
enum class Expect
{
    NotApplicable,
    Shown,      // the document loads, with its title
    LoadsBlank, // a page loads, without the document's title
    Fails,      // the view's own error page
    Refused,    // not handed to the view: a pipe would hang its read, a device never end
};

struct CaseRow
{
    BadCase bad;
    Expect expect;
};

const CaseRow kCases[] = {
    {BadCase::Missing, Expect::Fails},
    {BadCase::UpperCaseName, Expect::Shown}, // found whatever its letter case
    {BadCase::Folder, Expect::Fails},        // only regular files are served to the view
    {BadCase::Unreadable, Expect::Fails},
    {BadCase::ClosedFolder, Expect::Fails},
    {BadCase::Empty, Expect::LoadsBlank},
    {BadCase::Truncated, Expect::Shown},
    {BadCase::Text, Expect::LoadsBlank},
    {BadCase::OtherFormat, Expect::LoadsBlank},
    {BadCase::GarbageTail, Expect::Shown},
    {BadCase::Tiny, Expect::Shown},
    {BadCase::ReadOnlyFolder, Expect::Shown},
    // Documents are looked for beside the program, not in the current folder.
    {BadCase::OtherDirectory, Expect::Shown},
    {BadCase::NamedPipe, Expect::Refused},
    {BadCase::DevZeroLink, Expect::Refused},
    {BadCase::DanglingLink, Expect::Fails}, // as a missing file
};

} // namespace

Q_DECLARE_METATYPE(BadCase)
Q_DECLARE_METATYPE(Expect)

// Bad documents of the two document courses through the real screens and web views: never a
// message of ours, the lesson's panel on show, and the next click on a good document shows it.
class TestBadContentDocuments final : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        prepareWebEngine();
        useDocumentEngine(webDocumentEngine());
    }

private slots:
    void badDocument_showsItsPanelSilentlyAndTheNextGoodClickWorks_data();
    void badDocument_showsItsPanelSilentlyAndTheNextGoodClickWorks();

private:
    // Built from the content folder and not from the current directory, so it stays right in the
    // OtherDirectory case.
    QString path(const DocumentLesson& lesson) const
    {
        return m_content->path() + u'/' + QString(lesson.document).replace(u'\\', u'/');
    }
    void apply(BadCase bad, const DocumentLesson& lesson);
    QStringList visiblePanels(const DocumentCourseScreen& screen) const;
    bool waitForTitle(DocumentView* view, const QString& title);

    std::unique_ptr<ContentFolder> m_content;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    // Handed to the program by address. It is declared before m_program, so it is destroyed after
    // it.
    ChosenExecutablePath m_executable;
    std::unique_ptr<Program> m_program;
};

// Two courses times 16 cases give 32 rows.
void TestBadContentDocuments::badDocument_showsItsPanelSilentlyAndTheNextGoodClickWorks_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<BadCase>("bad");
    QTest::addColumn<Expect>("expect");
    // The label in the row's name, the screen's name and the menu button that opens that screen.
    const char* const courses[][3] = {{"Tajwid document", "Form4", "SpeedButton4"},
                                      {"reading document", "Form5", "SpeedButton8"}};
    for (const auto& course : courses) {
        for (const CaseRow& row : kCases)
            QTest::addRow("%s, %s", course[0], caseName(row.bad))
                << course[1] << course[2] << row.bad << row.expect;
    }
}

void TestBadContentDocuments::badDocument_showsItsPanelSilentlyAndTheNextGoodClickWorks()
{
    QFETCH(QString, screen);
    QFETCH(QString, menuButton);
    QFETCH(BadCase, bad);
    QFETCH(Expect, expect);
    // Permission bits do not stop the superuser, so those cases need another user.
    if (needsUnprivilegedUser(bad) && ::geteuid() == 0)
        return rerunAsNobody();

    m_content = std::make_unique<ContentFolder>();
    // The program is destroyed before its content folder, and access is restored while the
    // folder's path is still known.
    const auto cleanup = qScopeGuard([this] {
        m_program.reset();
        restoreAccess(m_content->path());
        m_content.reset();
        m_elsewhere.reset();
    });
    // Neither clip is under test, but creating the screens opens the preset clip, and a missing
    // one would end start-up with an error.
    m_content->put("Basm.mp3", "audio/tone880.mp3");
    m_content->put(TForm3::kPresetClip, "audio/tone440.mp3");
    // Makes the content folder the program's own folder, and so the place where documents are
    // looked for. It is passed on before the screens are created.
    m_executable.path = m_content->path() + QStringLiteral("/Saboq");
    m_program = std::make_unique<Program>();
    m_program->documents.useExecutablePath(&m_executable);
    m_program->create();
    auto& course = m_program->screen<DocumentCourseScreen>(screen);
    const DocumentLesson& lesson = course.lessons().front();
    // Only the first lesson gets a document, and both clicks below go to that lesson's button.
    QVERIFY(writeBytes(path(lesson), document(lesson.document)));

    Screen& menu = m_program->screen("Form2");
    m_program->shell.showScreen(menu);
    click(menu.findChild<QWidget*>(menuButton));
    QCOMPARE(m_program->visibleScreens(), QStringList{screen});

    apply(bad, lesson);
    if (QTest::currentTestFailed())
        return;
    auto* view = course.findChild<DocumentView*>(lesson.view);
    QVERIFY(view);
    // Must be attached before the click, or a quick load could finish uncounted.
    QSignalSpy finished(view, &DocumentView::loadFinished);
    click(course.findChild<QWidget*>(course.lessonButtonNames().front()));
    if (expect == Expect::Refused) {
        const QString what = bad == BadCase::NamedPipe
                                 ? QStringLiteral("a named pipe (FIFO), not a file")
                                 : QStringLiteral("a link to a character device, not a file");
        QCOMPARE(m_program->errors.messages(),
                 QStringList{QStringLiteral("Cannot open document \"%1\": %2.").arg(path(lesson), what)});
        QCOMPARE(m_program->visibleScreens(), QStringList{screen});
        // The expected message is removed so that the check for no messages at the end of the test
        // also holds for this case.
        m_program->errors.clear();
    } else {
        // Checked straight after the click and once more when the load is over, since a failure
        // may show itself only then.
        QCOMPARE(m_program->errors.messages().join(u'\n'), QString());
        QCOMPARE(m_program->visibleScreens(), QStringList{screen});
        QCOMPARE(visiblePanels(course), QStringList{lesson.panel});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
        // The signal's argument tells success. LoadsBlank counts as success too, so the title
        // check below is what tells it from Shown.
        QCOMPARE(finished.at(0).at(0).toBool(), expect != Expect::Fails);
        if (expect == Expect::Shown)
            QVERIFY2(waitForTitle(view, lesson.document), qPrintable(view->title()));
        else
            QVERIFY2(view->title() != lesson.document, qPrintable(view->title()));
        QCOMPARE(m_program->errors.messages().join(u'\n'), QString());
        QCOMPARE(visiblePanels(course), QStringList{lesson.panel});
    }

    // The teacher puts the right file in place and the learner clicks again.
    restoreAccess(m_content->path());
    // Comes after access is restored, as a closed folder cannot be entered.
    QVERIFY(QDir::setCurrent(m_content->path()));
    // Without this the upper-case copy would remain beside the good file, and a lookup that
    // ignores letter case would have two matches.
    if (bad == BadCase::UpperCaseName)
        QVERIFY(QFile::remove(QFileInfo(path(lesson)).path() + u'/' +
                              QFileInfo(path(lesson)).fileName().toUpper()));
    QVERIFY(replaceWith(path(lesson), document(lesson.document)));
    click(course.findChild<QWidget*>(course.lessonButtonNames().front()));
    // A refused document never reaches the view and gives no signal, so the good load is then
    // number 0 in the spy; otherwise the first click has already added one and it is number 1.
    const qsizetype loadsBefore = expect == Expect::Refused ? 0 : 1;
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), loadsBefore + 1, kLoadTimeout);
    QVERIFY(finished.at(loadsBefore).at(0).toBool());
    QVERIFY2(waitForTitle(view, lesson.document), qPrintable(view->title()));
    QCOMPARE(visiblePanels(course), QStringList{lesson.panel});
    QCOMPARE(m_program->visibleScreens(), QStringList{screen});
    QCOMPARE(m_program->errors.messages().join(u'\n'), QString());
}

void TestBadContentDocuments::apply(BadCase bad, const DocumentLesson& lesson)
{
    applyBadCase(bad, path(lesson), Medium::Document, lesson.document, m_content->path(), m_elsewhere);
}

// Lists the cover first, then the lesson panels in lesson order. Comparing the result with a list
// of one name therefore also proves that the cover and the other panels are hidden. isVisibleTo
// looks only at the widgets up to the screen, so the screen's own visibility plays no part.
QStringList TestBadContentDocuments::visiblePanels(const DocumentCourseScreen& screen) const
{
    QStringList names;
    if (screen.findChild<QWidget*>(DocumentCourseScreen::kCoverPanel)->isVisibleTo(&screen))
        names << DocumentCourseScreen::kCoverPanel;
    for (const DocumentLesson& l : screen.lessons()) {
        if (screen.findChild<QWidget*>(l.panel)->isVisibleTo(&screen))
            names << l.panel;
    }
    return names;
}

// Waits for both conditions, since the title and the end of loading can arrive in either order.
// Returns false once the time is up, and the caller then prints the title it found.
bool TestBadContentDocuments::waitForTitle(DocumentView* view, const QString& title)
{
    // Not QTest::qWaitFor: between its sleeps it handles only the events already posted, and the
    // web engine's chains of posted tasks then crawl along at one step per pass.
    const QDeadlineTimer deadline(kLoadTimeout);
    while (view->isLoading() || view->title() != title) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QTEST_MAIN(TestBadContentDocuments)
#include "test_badcontentdocuments.moc"
