// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentviewtest.h"
#include "fixtures.h"
#include "media/documentview/documentview.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

using namespace saboq;

namespace {

// Drives the document view as a learner would: a test writes its documents into the fixture's
// folder, opens one, and reads back what the page holds through scripts or pictures of the view.
// init() builds a new fixture before every test row and cleanup() destroys it, so path(), open()
// and evaluate(), which pass on to it, work only in between. Pages load asynchronously, so
// expected changes are polled for up to this many milliseconds. Where nothing should happen there
// is nothing to poll for, and a test waits a fixed time before it checks.
constexpr int kLoadTimeout = 15000;

// "Дарс: Кириш ва Ёзув, Ўкув": Russian and Uzbek Cyrillic letters that Windows-1251 holds.
const QString kCyrillic = QStringLiteral("Дарс: Кириш ва Ёзув, Ўкув");
// The same 25 characters as kCyrillic, one byte each: 0xC4 is Д, 0xA8 is Ё and 0xA1 is Ў. The two
// must change together, since tests write these bytes and expect that text.
const QByteArray kCyrillic1251 = QByteArrayLiteral(
    "\xC4\xE0\xF0\xF1\x3A\x20\xCA\xE8\xF0\xE8\xF8\x20\xE2\xE0\x20\xA8\xE7\xF3\xE2\x2C\x20\xA1\xEA\xF3\xE2");

// Joins the bytes without converting them, so the caller chooses the encoding of the text and
// whether head declares it. The fixed font, size and colours let pictures of two pages be
// compared, and scripts find the paragraph by its id "t". Text may close that paragraph and open
// others, as long as it leaves the last one open for the closing tag here.
QByteArray page(const QByteArray& head, const QByteArray& text)
{
    return "<!DOCTYPE html><html><head>" + head +
           "<style>body{margin:8px;font:24px 'DejaVu Sans';background:#fff;color:#000}</style></head>"
           "<body><p id=\"t\">" +
           text + "</p></body></html>";
}

// Makes the parent folders first and replaces an existing file. A failure ends the whole run,
// because a QVERIFY here would only return from this helper and let the test go on without its
// file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Documents as they were written, and a web view that stays inside the courseware: the real
// document view on the real web engine.
class TestDocumentLockdown final : public test::WebEngineTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void encoding_showsTheLettersAsWritten_data();
    void encoding_showsTheLettersAsWritten();
    void largeUndeclaredDocument_showsItsText_data();
    void largeUndeclaredDocument_showsItsText();
    void linkedFile_showsAsTheEngineShowsIt_data();
    void linkedFile_showsAsTheEngineShowsIt();
    void resources_areFoundWhateverTheirLetterCase();
    void remoteRequests_neverLeaveTheMachine();
    void newWindow_opensInTheSameView_data();
    void newWindow_opensInTheSameView();
    void history_movesAmongTheViewsLocalDocuments();
    void keysDropsAndRightButton_changeNothing();

private:
    QString path(const QString& relative) const { return m_fixture->path(relative); }
    // Looked up among the view's children at each call; null while the view has no such child.
    QWebEngineView* web() const { return m_view->findChild<QWebEngineView*>(); }
    bool open(const QString& file, int timeout = kLoadTimeout);
    QVariant evaluate(const QString& script);
    QImage settledPicture();

    std::unique_ptr<test::DocumentViewFixture> m_fixture;
    // Points to the view of the current fixture. init() fetches it anew for each row, so it must
    // not be kept or used after cleanup().
    DocumentView* m_view = nullptr;
};

void TestDocumentLockdown::init()
{
    // The points that tests click later, such as (20, 20) and (50, 50), lie within this size.
    m_fixture = std::make_unique<test::DocumentViewFixture>(QSize(420, 120));
    m_view = &m_fixture->view();
    // Pictures and mouse clicks need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->window()));
}

void TestDocumentLockdown::cleanup()
{
    m_fixture.reset();
}

bool TestDocumentLockdown::open(const QString& file, int timeout)
{
    return m_fixture->open(file, timeout);
}

QVariant TestDocumentLockdown::evaluate(const QString& script)
{
    return m_fixture->evaluate(script, kLoadTimeout);
}

// The view's picture once two grabs a moment apart agree, so a frame still on its way is not taken.
QImage TestDocumentLockdown::settledPicture()
{
    QImage previous;
    // Fifty tries at 100 ms each give the picture about five seconds to settle.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTest::qWait(100);
        // One fixed format without transparency, so that equality depends on the visible colours
        // alone.
        const QImage now = web()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The first grab has nothing to be compared with, so at least two are taken.
        if (!previous.isNull() && now == previous)
            return now;
        previous = now;
    }
    // A picture that never settles is returned as last seen; the caller's own check then decides.
    return previous;
}

void TestDocumentLockdown::encoding_showsTheLettersAsWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding"); // as the engine then reports it
    const QByteArray utf8 = kCyrillic.toUtf8();
    const QString cp1251 = QStringLiteral("windows-1251");
    // The encoder writes the byte-order mark before the first text it encodes, so it is used for
    // one page only.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("Windows-1251, no declaration") << page("", kCyrillic1251) << kCyrillic << cp1251;
    QTest::newRow("Windows-1251, declared")
        << page("<meta charset=\"windows-1251\">", kCyrillic1251) << kCyrillic << cp1251;
    QTest::newRow("Windows-1251, declared the old way")
        << page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
                kCyrillic1251)
        << kCyrillic << cp1251;
    // One Cyrillic letter among Latin ones, as in a lesson on a letter: too little for the engine's
    // own guess, which would take it for Windows-1252 and show "Harf ø".
    QTest::newRow("Windows-1251, no declaration, one letter")
        << page("", "Harf \xF8") << QStringLiteral("Harf ш") << cp1251;
    // The four bytes spell "Дарс" in KOI8-R. Read as Windows-1251 they would show "дБТУ", so the
    // row fails if the declaration is overruled.
    QTest::newRow("declared other than Windows-1251") << page("<meta charset=\"koi8-r\">", "\xE4\xC1\xD2\xD3")
                                                      << QStringLiteral("Дарс") << QStringLiteral("KOI8-R");
    QTest::newRow("UTF-8, no declaration") << page("", utf8) << kCyrillic << QStringLiteral("UTF-8");
    QTest::newRow("UTF-8 with byte-order mark, no declaration")
        << "\xEF\xBB\xBF" + page("", utf8) << kCyrillic << QStringLiteral("UTF-8");
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray(utf16.encode(QString::fromUtf8(page("", utf8)))) << kCyrillic
        << QStringLiteral("UTF-16LE");
}

void TestDocumentLockdown::encoding_showsTheLettersAsWritten()
{
    QFETCH(QByteArray, bytes);
    writeFile(path("document.htm"), bytes);

    QFETCH(QString, text);
    QFETCH(QString, encoding);
    // The same text in a page that declares UTF-8 gives the picture the document must match. It is
    // opened first, in the same view, so that size and fonts are equal.
    writeFile(path("reference.htm"), page("<meta charset=\"utf-8\">", text.toUtf8()));
    QVERIFY(open(path("reference.htm")));
    const QImage reference = settledPicture();
    QVERIFY(open(path("document.htm")));
    QCOMPARE(evaluate("document.getElementById('t').textContent").toString(), text);
    // The text could come out right under another encoding for some letters, so the engine's own
    // report is checked as well.
    QCOMPARE(evaluate("document.characterSet").toString(), encoding);
    // The view gives the file's address to its callers, not the address the engine was sent to.
    QCOMPARE(m_view->url(), QUrl::fromLocalFile(path("document.htm")));
    const QImage shown = settledPicture();
    // Two null images would compare as equal, so an empty reference is ruled out first.
    QVERIFY(!reference.isNull());
    QVERIFY2(shown == reference, "the document does not show the same pixels as the UTF-8 reference");
}

void TestDocumentLockdown::largeUndeclaredDocument_showsItsText_data()
{
    QTest::addColumn<int>("kilobytes");
    // Over the engine's limit for content given in memory once percent-encoded, and beyond.
    QTest::newRow("1 MB") << 1000;
    QTest::newRow("3 MB") << 3000;
}

void TestDocumentLockdown::largeUndeclaredDocument_showsItsText()
{
    QFETCH(int, kilobytes);
    QByteArray paragraphs;
    int count = 0;
    // A paragraph is 26 bytes repeated 40 times plus its number and tags, about 1050 bytes, so the
    // 1 MB row makes some 950 of them. The count is kept for the check below.
    while (paragraphs.size() < kilobytes * 1000)
        paragraphs += "<p>" + QByteArray::number(++count) + ' ' + (kCyrillic1251 + ' ').repeated(40) + "</p>";
    // The text closes the page's own paragraph after its first line, adds the numbered ones and
    // leaves "end" open for page() to close.
    writeFile(path("large.htm"),
              page("", kCyrillic1251 + "</p>" + paragraphs + "<p id=\"end\">" + kCyrillic1251));
    // A few megabytes take the engine a while to lay out on a busy machine.
    QVERIFY(open(path("large.htm"), 4 * kLoadTimeout));
    QCOMPARE(evaluate("document.characterSet").toString(), QStringLiteral("windows-1251"));
    // The last paragraph is there, so the document was not cut short on its way to the engine.
    QCOMPARE(evaluate("document.getElementById('end').textContent").toString(), kCyrillic);
    // The numbered paragraphs, plus "t" at the start and "end" at the finish.
    QCOMPARE(evaluate("document.querySelectorAll('p').length").toInt(), count + 2);
    // Drawn, not a white panel.
    const QImage shown = settledPicture();
    const auto drawn = [&] {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixelColor(x, 20) != QColor(Qt::white))
                return true;
        }
        return false;
    };
    QVERIFY(drawn());
}

void TestDocumentLockdown::linkedFile_showsAsTheEngineShowsIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("shown"); // a script that says what the view shows
    QTest::addColumn<QString>("expected");
    QTest::newRow("picture") << "PICTURE.PNG" << QString()
                             << "document.contentType + ' ' + document.images[0].naturalWidth"
                             << "image/png 16";
    // The engine shows a clip opened by itself in a video element, even when it is only sound. A
    // duration above zero means that the clip was really read.
    QTest::newRow("clip") << "clip.mp3" << QString()
                          << "document.contentType + ' ' + (document.querySelector('video').duration > 0)"
                          << "audio/mpeg true";
    // The tags must appear as written, which shows that the file was not parsed as HTML. The
    // name's '#' and '&' have to survive the link.
    QTest::newRow("text") << "notes & more #1.txt" << QString()
                          << "document.contentType + ' ' + document.body.innerText.trim()"
                          << "text/plain <b>1</b> & 2";
    // The '#' in the name is part of the path and only the one before "oxiri" starts the fragment.
    // The anchor lies below 300 lines of 24-pixel text, over 7000 pixels down, so a view left at
    // the top fails.
    QTest::newRow("document at an anchor") << "Qism 50% #2.htm"
                                           << "oxiri"
                                           << "document.characterSet + ' ' + (window.scrollY > 1000)"
                                           << "windows-1251 true";
}

void TestDocumentLockdown::linkedFile_showsAsTheEngineShowsIt()
{
    QFETCH(QString, file);
    QFETCH(QString, fragment);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path("PICTURE.PNG")));
    QVERIFY(QFile::copy(test::audioFixture("tone440.mp3"), path("clip.mp3")));
    writeFile(path("notes & more #1.txt"), "<b>1</b> & 2\n");
    // The breaks after the anchor matter too: without them the page would end there and could not
    // scroll the anchor up to the top.
    writeFile(path("Qism 50% #2.htm"),
              page("", QByteArray(300, '\n').replace("\n", "<br>") + kCyrillic1251 + "<p id=\"oxiri\">" +
                           kCyrillic1251 + "</p>" + QByteArray(300, '\n').replace("\n", "<br>")));
    // The document declares no encoding: only it is given one.
    writeFile(path("links.htm"), page("", "<a id=\"a\" href=\"" + QUrl::toPercentEncoding(file, "/") +
                                              (fragment.isEmpty() ? "" : "#" + fragment.toUtf8()) + "\">" +
                                              kCyrillic1251 + "</a>"));
    QVERIFY(open(path("links.htm")));
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    // Follows the link from inside the page, so the engine resolves the encoded address itself and
    // the view is not told the target.
    evaluate("document.getElementById('a').click()");
    QUrl target = QUrl::fromLocalFile(path(file));
    // A null fragment means none at all, while an empty one would leave a bare '#' on the address
    // and make the comparison fail.
    target.setFragment(fragment.isEmpty() ? QString() : fragment);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), target, kLoadTimeout);
    // The address can change before the content is ready, so the script is run again until its
    // answer fits.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(shown).toString(), expected, kLoadTimeout);
}

void TestDocumentLockdown::resources_areFoundWhateverTheirLetterCase()
{
    // A page saved from a word processor on Windows, copied to Linux with its names in capitals; it
    // declares no encoding, so the page is given to the engine with one.
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // QImage::save() makes no folders, unlike writeFile(), so this one must exist first.
    QDir().mkpath(path("HTML/TAJWID/07_FILES"));
    QVERIFY(picture.save(path("HTML/TAJWID/07_FILES/IMAGE001.PNG")));
    // A colour that no default style would give, so finding it below means that this sheet was
    // applied.
    writeFile(path("HTML/TAJWID/STYLE.CSS"), "p{color:rgb(1, 2, 3)}");
    writeFile(
        path("HTML/TAJWID/07.QIR. & TAJW. ILMI.HTM"),
        page("<link rel=\"stylesheet\" href=\"style.css\">", "<img id=\"i\" src=\"07_files/image001.png\">"));

    // The folder and the document are asked for in another letter case than on the disk, and the
    // page does the same for its style sheet and its picture.
    QVERIFY(open(path("HTML/Tajwid/07.Qir. & Tajw. ilmi.htm")));
    // Pictures may arrive after the document has loaded, so the width is polled; it stays 0 until
    // the picture is there.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate("document.getElementById('i').naturalWidth").toInt(), 16,
                              kLoadTimeout);
    QCOMPARE(evaluate("getComputedStyle(document.getElementById('t')).color").toString(),
             QStringLiteral("rgb(1, 2, 3)"));
}

void TestDocumentLockdown::remoteRequests_neverLeaveTheMachine()
{
    QTcpServer server;
    // No port is given, so the system picks a free one and the page is written with that number.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        // One signal can stand for several waiting connections, so the loop takes them all and
        // counts each.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });
    const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    QImage(4, 4, QImage::Format_RGB32).save(path("local.png"));
    // The page tries to reach the server in six ways: style sheet, script, picture, picture over
    // https, fetch and WebSocket. The server speaks no TLS, but an https attempt would still have
    // to connect first and so be counted.
    writeFile(path("remote.htm"),
              page("<meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"" + remote +
                       "/style.css\"><script src=\"" + remote + "/script.js\"></script>",
                   "<img id=\"local\" src=\"local.png\"><img src=\"" + remote +
                       "/picture.png\"><img src=\"https://127.0.0.1:" +
                       QByteArray::number(server.serverPort()) + "/secure.png\"><script>fetch('" + remote +
                       "/fetch').catch(() => {});"
                       "try { new WebSocket('ws://127.0.0.1:" +
                       QByteArray::number(server.serverPort()) + "/'); } catch (e) {}</script>"));

    QVERIFY(open(path("remote.htm")));
    // The local picture shows that the page was processed and loads what it may, so a count of
    // zero is not due to an empty page.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate("document.getElementById('local').naturalWidth").toInt(), 4,
                              kLoadTimeout);
    // Gives late requests time to arrive, and keeps the event loop running so that the server
    // could report them.
    QTest::qWait(1000);
    QCOMPARE(connections, 0);

    // The count is real: a connection made outside the courseware is counted.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(probe.waitForConnected(kLoadTimeout));
    // The server's signal comes through the event loop, so the count is polled and not read at
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(connections, 1, kLoadTimeout);
}

void TestDocumentLockdown::newWindow_opensInTheSameView_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("link with a target") << "document.getElementById('blank').click()";
    // The trailing "true" gives the script a plain value in place of the window object that
    // window.open may return.
    QTest::newRow("script's window.open") << "window.open('second.htm'); true";
}

void TestDocumentLockdown::newWindow_opensInTheSameView()
{
    QFETCH(QString, script);
    writeFile(path("first.htm"),
              page("", "<a id=\"blank\" href=\"second.htm\" target=\"_blank\">" + kCyrillic1251 + "</a>"));
    writeFile(path("second.htm"), page("", kCyrillic1251));
    QVERIFY(open(path("first.htm")));
    // Counted before the script runs, because a second window would show up as one more top-level
    // widget.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    evaluate(script);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), QUrl::fromLocalFile(path("second.htm")), kLoadTimeout);
    // The opened page also declares no encoding, so its letters show that it was given one like a
    // document opened directly.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate("document.getElementById('t').textContent").toString(), kCyrillic,
                              kLoadTimeout);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore.size());
    // It took the place of the document that opened it, which is one step back.
    evaluate("history.back()");
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), QUrl::fromLocalFile(path("first.htm")), kLoadTimeout);
}

void TestDocumentLockdown::history_movesAmongTheViewsLocalDocuments()
{
    writeFile(path("first.htm"), page("", "<a id=\"next\" href=\"second.htm\">next</a>"));
    writeFile(path("second.htm"), page("", "<a id=\"back\" href=\"javascript:history.back()\">back</a>"));
    const QUrl first = QUrl::fromLocalFile(path("first.htm"));
    const QUrl second = QUrl::fromLocalFile(path("second.htm"));
    QVERIFY(open(path("first.htm")));
    // Nothing before the view's first document: back stays where it is.
    evaluate("history.back()");
    // A step back that must not happen gives no signal to wait for, so it gets half a second to
    // show itself.
    QTest::qWait(500);
    QCOMPARE(m_view->url(), first);

    evaluate("document.getElementById('next').click()");
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), second, kLoadTimeout);
    // The address changes before the page is complete; the click on its link must wait until the
    // element is there.
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), kLoadTimeout);
    evaluate("document.getElementById('back').click()"); // a "back" link a word processor wrote
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), first, kLoadTimeout);
    evaluate("history.forward()");
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), second, kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), kLoadTimeout);

    // The mouse's back button over the document.
    QTRY_VERIFY_WITH_TIMEOUT(web()->focusProxy() != nullptr, kLoadTimeout);
    QTest::mouseClick(web()->focusProxy(), Qt::BackButton, {}, QPoint(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), first, kLoadTimeout);
    // Checks the page as well as its address: the first document's own link is there again.
    QCOMPARE(evaluate("document.getElementById('next').textContent").toString(), QStringLiteral("next"));
}

void TestDocumentLockdown::keysDropsAndRightButton_changeNothing()
{
    writeFile(path("first.htm"),
              page("<meta charset=\"utf-8\">", "<a id=\"next\" href=\"second.htm\">next</a>"));
    // The field is fixed at the top left, 200 by 40 pixels, so the click at (20, 20) lands in it
    // and the later ones at (50, 50) fall below it.
    writeFile(
        path("second.htm"),
        page("<meta "
             "charset=\"utf-8\"><style>#field{position:fixed;left:0;top:0;width:200px;height:40px}</style>",
             "<input id=\"field\">second"));
    writeFile(path("dropped.htm"), page("<meta charset=\"utf-8\">", "dropped"));
    QVERIFY(open(path("first.htm")));
    // Following a link gives the view a page to go back to. Without it the keys for "back" would
    // change nothing even if they reached the engine.
    evaluate("document.getElementById('next').click()");
    QTRY_COMPARE_WITH_TIMEOUT(m_view->url(), QUrl::fromLocalFile(path("second.htm")), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(web()->focusProxy() != nullptr, kLoadTimeout);
    QWidget* target = web()->focusProxy();
    m_fixture->window().activateWindow();
    // The page's field can take the keyboard focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->window()));
    // The learner clicks into a form field: still no key reaches it.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 20));
    // The field must really have the focus, or the letters typed later would be lost for another
    // reason and the test would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate("document.activeElement.id").toString(), QStringLiteral("field"),
                              kLoadTimeout);

    struct Keys
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Alt+Left, Backspace, Ctrl+[ and Back could go back, and F5 and Ctrl+R reload, which the
    // count of loads would show. The others could save, print, show the source or type a letter.
    const Keys combinations[] = {
        {Qt::Key_Left, Qt::AltModifier},
        {Qt::Key_Backspace, {}},
        {Qt::Key_S, Qt::ControlModifier},
        {Qt::Key_P, Qt::ControlModifier},
        {Qt::Key_F5, {}},
        {Qt::Key_U, Qt::ControlModifier},
        {Qt::Key_R, Qt::ControlModifier},
        {Qt::Key_BracketLeft, Qt::ControlModifier},
        {Qt::Key_Back, {}},
        {Qt::Key_A, {}},
    };
    // Made after the second document has finished loading, so that it counts only loads caused by
    // the input below.
    QSignalSpy loads(m_view, &DocumentView::loadStarted);
    for (const Keys& k : combinations)
        QTest::keyClick(target, k.key, k.modifiers);
    QTest::keyClicks(target, QStringLiteral("abc"));

    // The drag and drop events only point to this data and do not own it, so it is deleted once
    // they have been sent and checked.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path("dropped.htm"))});
    QDragEnterEvent dragEnter(QPoint(50, 50), Qt::CopyAction, mime, Qt::LeftButton, {});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &dragEnter);
    QApplication::sendEvent(target, &drop);
    // The drop goes to the web view as well as to its input widget, since either could open the
    // file.
    QApplication::sendEvent(web(), &drop);
    QVERIFY(!drop.isAccepted());

    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(50, 50));
    // A context menu is normally asked for by an event of its own that the platform sends, so it
    // is sent here in addition to the click.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(50, 50), QCursor::pos());
    QApplication::sendEvent(web(), &menu);

    // A menu or a load could come a little later, so the checks wait a second for it.
    QTest::qWait(1000);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(loads.size(), 0);
    QCOMPARE(m_view->url(), QUrl::fromLocalFile(path("second.htm")));
    // Neither the single A nor "abc" reached the field, although it had the focus.
    QCOMPARE(evaluate("document.getElementById('field').value").toString(), QString());
    delete mime;
}

// The view is a widget, so these tests need a full QApplication and a platform that can show
// windows.
QTEST_MAIN(TestDocumentLockdown)
#include "test_documentlockdown.moc"
