// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "environmentoverride.h"
#include "media/documentview/documentview.h"
#include "media/error.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace saboq;
using saboq::test::EnvironmentOverride;

namespace {

// Milliseconds. This is a limit, not a delay: the waits that use it end as soon as their condition
// holds.
constexpr int kLoadTimeout = 15000;

// The title is how the tests tell which document, or which version of it, a view has loaded. A
// file that cannot be written aborts the whole run, since a load would then fail for the wrong
// reason. The file is closed on return, so its content is on disk before it is opened in a view.
void writeDocument(const QString& path, const QByteArray& title, const QByteArray& body = "<p>Matn</p>")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body>" + body + "</body></html>");
}

} // namespace

// The document view on the real web engine, and the real opener in front of it.
class TestDocumentView final : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls initMain before it makes the application object, so the engine is prepared
    // ahead of it.
    static void initMain() { prepareWebEngine(); }

private slots:
    void init();
    void cleanup();

    void opener_keepsEveryCharacterOfTheAddress_data();
    void opener_keepsEveryCharacterOfTheAddress();
    void opener_refusesAnAddressThatMakesNoFileUrl();
    void everyOpen_loadsAgain();
    void hiddenView_isDiscardedOnceItsLoadHasFinished();
    void hiddenView_keepsItsPageWhileSoundPlays();
    void hiddenView_releasesItsWebViewAndKeepsItsAddress();
    void discardedView_showsItsNextDocument_data();
    void discardedView_showsItsNextDocument();
    void creation_failsWithoutTheWebEngineHelper();

private:
    QString path(const QString& relative) const { return m_dir->path() + u'/' + relative; }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns m_panel, which in turn owns m_view. The two raw pointers are valid from init() to
    // cleanup() and must not be deleted by a test.
    std::unique_ptr<QWidget> m_window;
    // The tests hide and show this parent rather than the view, so the view has to notice that it
    // went out of sight with its parent.
    QWidget* m_panel = nullptr;
    DocumentView* m_view = nullptr;
    WebDocumentOpener m_opener;
};

void TestDocumentView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_panel = new QWidget(m_window.get());
    m_panel->setGeometry(0, 0, 400, 300);
    m_view = new DocumentView(m_panel);
    m_view->setGeometry(0, 0, 400, 300);
    m_window->show();
}

// The window goes first and takes the view with it, so no page is open on the files when the
// folder is removed.
void TestDocumentView::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void TestDocumentView::opener_keepsEveryCharacterOfTheAddress_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("spaces and ampersand") << "HTML/Tajwid/07.Qir. & Tajw. ilmi.htm";
    QTest::newRow("ampersand and a run of full stops") << "HTML/Tajwid/14.Suk.Nun&Tanw....htm";
    QTest::newRow("comma") << "HTML/Tajwid/34.Ravm,IshmomVaSukun.htm";
    QTest::newRow("parentheses") << "HTML/Tajwid/26.Zoida(Orttirilgan)Sifatlar.htm";
    QTest::newRow("two full stops") << "HTML/Tajwid/06.Sahih qir..htm";
    QTest::newRow("non-ASCII folders") << "Dars ishlari/O‘qish/Қуръон/تجويد/01.htm";
    // Put into a URL as it stands, this path would end at "HTML/50% ", because "#" starts a
    // fragment. The percent sign needs escaping too, as it introduces an escape itself.
    QTest::newRow("characters a URL gives a meaning") << "HTML/50% #1?a=b;c.htm";
}

void TestDocumentView::opener_keepsEveryCharacterOfTheAddress()
{
    QFETCH(QString, relative);
    const QString address = path(relative);
    writeDocument(address, "Hujjat");
    // The spy is connected before the request, so that no signal of the load can be missed.
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(m_view->title(), QStringLiteral("Hujjat"));
    // toLocalFile() undoes the URL's escapes, so the result must equal the plain path that was
    // handed in.
    QCOMPARE(m_view->url().toLocalFile(), address);
}

void TestDocumentView::opener_refusesAnAddressThatMakesNoFileUrl()
{
    // A leading double separator names a host, and a bracket opens an IPv6 host that never closes.
    const QString address = QStringLiteral("//[maktab/HTML/01.htm");
    // The expected message comes from the same Qt call, so the test does not depend on Qt's
    // wording. The check below makes sure that Qt really rejects this address; otherwise the test
    // would have no case to show.
    const QString description = QUrl::fromLocalFile(address).errorString();
    QVERIFY(!description.isEmpty());
    QSignalSpy started(m_view, &DocumentView::loadStarted);
    try {
        m_opener.open(*m_view, address);
        QFAIL("the request was accepted");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), QStringLiteral("DocumentError"));
        QCOMPARE(e.message(), description);
    }
    // A load starts asynchronously, so its absence can be shown only after the event loop has run
    // for a while.
    QTest::qWait(200);
    QCOMPARE(started.size(), 0);
    QVERIFY(m_view->url().isEmpty());
}

void TestDocumentView::everyOpen_loadsAgain()
{
    const QString address = path("01.htm");
    writeDocument(address, "Birinchi");
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    // Same address, new content: only a second real load can bring the new title.
    writeDocument(address, "Yangilangan");
    m_opener.open(*m_view, address);
    // The spy still holds the first load, so the second one makes two.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kLoadTimeout);
    QCOMPARE(m_view->title(), QStringLiteral("Yangilangan"));
}

void TestDocumentView::hiddenView_isDiscardedOnceItsLoadHasFinished()
{
    // The script holds the parser, so the load is still going on well after the panel is hidden.
    const QString address = path("slow.htm");
    writeDocument(address, "Sekin",
                  "<script>const t = Date.now(); while (Date.now() - t < 1500) {}</script><p>Matn</p>");
    QSignalSpy started(m_view, &DocumentView::loadStarted);
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_opener.open(*m_view, address);
    // Hiding waits for the start of the load, so that it falls inside the load and not before it.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kLoadTimeout);
    m_panel->hide();
    QTest::qWait(300);
    QCOMPARE(finished.size(), 0);
    QVERIFY(m_view->isLoading());
    QVERIFY(!m_view->isDiscarded());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    // Polled, because the discard may come a little after the signal that the load has finished.
    QTRY_VERIFY(m_view->isDiscarded());
}

void TestDocumentView::hiddenView_keepsItsPageWhileSoundPlays()
{
    // A tone of two seconds, started by a click in the page (sound needs the learner's gesture).
    const QString address = path("tone.htm");
    writeDocument(
        address, "Ovoz",
        "<script>function play() { const c = new AudioContext(); const o = c.createOscillator();"
        " o.connect(c.destination); o.start(); o.stop(c.currentTime + 2); document.title = 'Ovoz bor'; }"
        "</script><div onmousedown=\"play()\" style=\"position:fixed; inset:0\"></div>");
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    // The click has to go to the innermost widget at the centre, where the page takes its input,
    // not to the DocumentView around it.
    QWidget* page = m_view->childAt(m_view->rect().center());
    QVERIFY(page);
    // The click is repeated because a page may not take input at once after its load. The title is
    // looked at first, since each further click would run play() again and start another tone.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (m_view->title() != QStringLiteral("Ovoz bor"))
                QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
            return m_view->title() == QStringLiteral("Ovoz bor");
        }(),
        kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->isAudible(), kLoadTimeout);
    m_panel->hide();
    // Half a second is long enough for a wrong discard to show and short enough that the
    // two-second tone is still playing.
    QTest::qWait(500);
    QVERIFY(m_view->isAudible());
    QVERIFY(!m_view->isDiscarded());
    // Nothing is called in between: the end of the tone alone must lead to the discard of the
    // hidden view.
    QTRY_VERIFY_WITH_TIMEOUT(m_view->isDiscarded(), kLoadTimeout);
}

void TestDocumentView::hiddenView_releasesItsWebViewAndKeepsItsAddress()
{
    // Counts the engine's widgets at any depth below the view. Going by class name, it needs no
    // web engine header here.
    const auto webViews = [this] {
        int count = 0;
        for (const QWidget* child : m_view->findChildren<QWidget*>())
            count += child->inherits("QWebEngineView");
        return count;
    };
    QCOMPARE(webViews(), 0); // blank views cost nothing
    const QString address = path("01.htm");
    writeDocument(address, "Birinchi");
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    QCOMPARE(webViews(), 1);
    m_panel->hide();
    QTRY_VERIFY(m_view->isDiscarded());
    // The web view is gone, so the address and title below can only come from what the
    // DocumentView itself has kept.
    QCOMPARE(webViews(), 0);
    QCOMPARE(m_view->url().toLocalFile(), address);
    QCOMPARE(m_view->title(), QStringLiteral("Birinchi"));
    QVERIFY(!m_view->isLoading());
    // Shown again with nothing loaded, it looks as a blank page does.
    m_panel->show();
    QCOMPARE(m_view->grab().toImage().pixelColor(m_view->rect().center()), QColor(Qt::white));
}

void TestDocumentView::discardedView_showsItsNextDocument_data()
{
    QTest::addColumn<bool>("showFirst");
    QTest::newRow("shown, then opened") << true;
    QTest::newRow("opened while hidden, then shown") << false;
}

// Opens a.htm, lets the hidden view discard it, then opens b.htm either after or before the panel
// is shown again. Both orders must end with b.htm loaded and the view in use.
void TestDocumentView::discardedView_showsItsNextDocument()
{
    QFETCH(bool, showFirst);
    writeDocument(path("a.htm"), "Eski");
    writeDocument(path("b.htm"), "Yangi");
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_opener.open(*m_view, path("a.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    m_panel->hide();
    QTRY_VERIFY(m_view->isDiscarded());

    // Forgets the load of a.htm, so that a signal found later belongs to b.htm.
    finished.clear();
    if (showFirst)
        m_panel->show();
    m_opener.open(*m_view, path("b.htm"));
    // The request itself ends the discarded state, even while the panel is still hidden.
    QVERIFY(!m_view->isDiscarded());
    if (!showFirst)
        m_panel->show();
    // At least one finished load is asked for, not exactly one; the next line then waits until no
    // load is going on.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), kLoadTimeout);
    QCOMPARE(m_view->title(), QStringLiteral("Yangi"));
    QCOMPARE(m_view->url().toLocalFile(), path("b.htm"));
    QVERIFY(!m_view->isDiscarded());
}

void TestDocumentView::creation_failsWithoutTheWebEngineHelper()
{
    // The folder is new and empty for each test, so no helper can exist at this path.
    const QString missing = path("no/QtWebEngineProcess");
    const EnvironmentOverride helper("QTWEBENGINEPROCESS_PATH", missing.toLocal8Bit());
    try {
        // The view from init() was made before the variable was changed; this second one has to
        // look for the helper again and throw from its constructor.
        DocumentView view;
        QFAIL("a view was made that could not have worked");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), QStringLiteral("DocumentError"));
        // The message has to name the path that was tried; on failure the test prints the message
        // it got.
        QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
    }
}

QTEST_MAIN(TestDocumentView)
#include "test_documentview.moc"
