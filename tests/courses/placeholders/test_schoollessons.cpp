// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "courses/primer/primerscreen.h"
#include "documentviewtest.h"
#include "media/documentview/documentview.h"
#include "shell/flatbutton.h"
#include "shell/panel.h"
#include "testprogram.h"

#include <QTest>

using namespace saboq;
using namespace saboq::test;

namespace {

constexpr int kLoadTimeout = 15000;
const QColor kWithLesson(0x80, 0x80, 0x00); // the document courses' lesson colour
const QColor kWithoutLesson(0x00, 0x80, 0x00);

// A document whose title is its own name, so a test can tell which file was loaded.
void writeDocument(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
               QFileInfo(path).fileName().toUtf8() + "</title></head><body><p>Dars</p></body></html>");
}

// The bounding box of the pixels that differ, and how many.
QString difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    QRect box;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    if (count == 0)
        return {};
    return QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
        .arg(count)
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

} // namespace

// The two courses that need no lessons, given a school's own: the real screens, clicked as a
// learner clicks them, with real document views.
class TestSchoolLessons final : public test::WebEngineTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutLessons_screenIsDrawnAsBefore_data();
    void withoutLessons_screenIsDrawnAsBefore();
    void lessons_openWhereTheirDocumentsAre_data();
    void lessons_openWhereTheirDocumentsAre();

private:
    Screen& visit(const QString& menuButton, const QString& screen);
    // The content panels on show, the navigation bar left out.
    static QStringList visiblePanels(const Screen& screen);
    static QList<int> buttonsWithLessons(const Screen& screen);
    static bool waitForDocument(const DocumentView& view, const QString& title);

    std::unique_ptr<ProgramInFolder> m_run;
};

void TestSchoolLessons::init()
{
    m_run = std::make_unique<ProgramInFolder>();
}

void TestSchoolLessons::cleanup()
{
    m_run.reset();
}

Screen& TestSchoolLessons::visit(const QString& menuButton, const QString& screen)
{
    click(m_run->program->screen("Form2").findChild<QWidget*>(menuButton));
    Screen& shown = m_run->program->screen(screen);
    const QSize display = shown.screen()->geometry().size();
    // The window's size arrives after it is shown; a size still wrong shows in what the test compares.
    (void)QTest::qWaitFor([&] { return shown.size() == display; });
    return shown;
}

QStringList TestSchoolLessons::visiblePanels(const Screen& screen)
{
    QStringList names;
    for (const Panel* panel : screen.findChildren<Panel*>(Qt::FindDirectChildrenOnly)) {
        if (panel->objectName() != u"Panel1" && panel->isVisibleTo(&screen))
            names << panel->objectName();
    }
    return names;
}

QList<int> TestSchoolLessons::buttonsWithLessons(const Screen& screen)
{
    QList<int> lessons;
    for (int n = 1; n <= 11; ++n) {
        const auto* button =
            screen.findChild<FlatButton*>(QStringLiteral("b%1").arg(n, 3, 10, QLatin1Char('0')));
        Q_ASSERT(button);
        if (button->captionColor() == kWithLesson)
            lessons << n;
        else if (button->captionColor() != kWithoutLesson)
            lessons << -n;
    }
    return lessons;
}

bool TestSchoolLessons::waitForDocument(const DocumentView& view, const QString& title)
{
    // Not QTest::qWaitFor: between its sleeps it handles only the events already posted, and the
    // web engine's chains of posted tasks then crawl along at one step per pass.
    const QDeadlineTimer deadline(kLoadTimeout);
    while (view.isLoading() || view.title() != title) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

void TestSchoolLessons::withoutLessons_screenIsDrawnAsBefore_data()
{
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("otherCourseLesson"); // a lesson of the other course, in place
    QTest::newRow("Tolibning qanoti") << "SpeedButton3"
                                      << "Form6"
                                      << "";
    QTest::newRow("Boshlang'ich nahw") << "SpeedButton5"
                                       << "Form7"
                                       << "";
    QTest::newRow("Boshlang'ich nahw, Tolibning qanoti with a lesson") << "SpeedButton5"
                                                                       << "Form7"
                                                                       << "HTML/Tolib/01.htm";
}

// As drawn before a school could give these courses lessons: the goldens are screenshots of those
// screens on the offscreen platform's display.
void TestSchoolLessons::withoutLessons_screenIsDrawnAsBefore()
{
    QFETCH(QString, menuButton);
    QFETCH(QString, screen);
    QFETCH(QString, otherCourseLesson);
    if (!otherCourseLesson.isEmpty())
        writeDocument(m_run->folder + otherCourseLesson);
    Screen& shown = visit(menuButton, screen);
    const QImage drawn = shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage golden =
        QImage(fixture(QStringLiteral("screens/%1.png").arg(screen))).convertToFormat(QImage::Format_RGB32);
    const QString differs = difference(drawn, golden);
    if (!differs.isEmpty()) {
        const QString saved = QDir::temp().filePath(QStringLiteral("saboq-%1-drawn.png").arg(screen));
        drawn.save(saved);
        QFAIL(qPrintable(QStringLiteral("%1 (drawn: %2)").arg(differs, saved)));
    }
}

void TestSchoolLessons::lessons_openWhereTheirDocumentsAre_data()
{
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("folder"); // as the school named it
    QTest::addColumn<QString>("extension");
    QTest::newRow("Tolibning qanoti") << "SpeedButton3"
                                      << "Form6"
                                      << "HTML/Tolib"
                                      << ".htm";
    QTest::newRow("Boshlang'ich nahw, copied in capitals") << "SpeedButton5"
                                                           << "Form7"
                                                           << "html/NAHW"
                                                           << ".HTM";
}

// Three of the eleven lessons: their buttons are drawn as working lesson buttons and each shows its
// own document in its own view over the whole content area; the others do nothing. The screen
// looks again on every visit and every click.
void TestSchoolLessons::lessons_openWhereTheirDocumentsAre()
{
    QFETCH(QString, menuButton);
    QFETCH(QString, screen);
    QFETCH(QString, folder);
    QFETCH(QString, extension);
    const auto lessonFile = [&](int n) {
        return m_run->folder + folder + QStringLiteral("/%1").arg(n, 2, 10, QLatin1Char('0')) + extension;
    };
    for (int n : {1, 3, 11})
        writeDocument(lessonFile(n));
    Screen& shown = visit(menuButton, screen);
    const auto clickLesson = [&](int n) {
        click(shown.findChild<QWidget*>(QStringLiteral("b%1").arg(n, 3, 10, QLatin1Char('0'))));
    };
    const auto view = [&](const QString& name) {
        auto* v = shown.findChild<DocumentView*>(name);
        Q_ASSERT(v);
        return v;
    };
    const QStringList cover{"Panel2", "Panel3"};
    QCOMPARE(visiblePanels(shown), cover);
    QCOMPARE(buttonsWithLessons(shown), QList<int>({1, 3, 11}));

    clickLesson(2);
    QCOMPARE(visiblePanels(shown), cover);
    for (const DocumentView* v : shown.findChildren<DocumentView*>())
        QVERIFY2(v->url().isEmpty(), qPrintable(v->objectName()));

    clickLesson(3);
    QCOMPARE(visiblePanels(shown), QStringList{"Panel6"});
    QCOMPARE(view("WB03")->parentWidget()->objectName(), QStringLiteral("Panel6"));
    QVERIFY2(waitForDocument(*view("WB03"), QFileInfo(lessonFile(3)).fileName()),
             qPrintable(view("WB03")->title()));
    // Where both panels stood, down to the navigation bar.
    const QWidget* panel = shown.findChild<QWidget*>("Panel6");
    QCOMPARE(QRect(panel->mapTo(&shown, QPoint()), panel->size()),
             QRect(32, 32, shown.width() - 54, shown.height() - 165 - 32));

    clickLesson(2);
    QCOMPARE(visiblePanels(shown), QStringList{"Panel6"});
    clickLesson(11);
    QCOMPARE(visiblePanels(shown), QStringList{"Panel14"});
    QVERIFY(waitForDocument(*view("WB11"), QFileInfo(lessonFile(11)).fileName()));

    // Back at the cover on the next visit, which finds a lesson added meanwhile.
    click(shown.findChild<QWidget*>("Qaytish"));
    writeDocument(lessonFile(2));
    visit(menuButton, screen);
    QCOMPARE(visiblePanels(shown), cover);
    QCOMPARE(buttonsWithLessons(shown), QList<int>({1, 2, 3, 11}));
    clickLesson(2);
    QCOMPARE(visiblePanels(shown), QStringList{"Panel5"});

    // A lesson taken away while the screen is on show does nothing, and looks so, once clicked.
    QVERIFY(QFile::remove(lessonFile(1)));
    clickLesson(1);
    QCOMPARE(visiblePanels(shown), QStringList{"Panel5"});
    QVERIFY(view("WB01")->url().isEmpty());
    QCOMPARE(buttonsWithLessons(shown), QList<int>({2, 3, 11}));
    QCOMPARE(m_run->program->errors.messages(), QStringList());
}

QTEST_MAIN(TestSchoolLessons)
#include "test_schoollessons.moc"
