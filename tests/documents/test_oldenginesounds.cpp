// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixtures.h"
#include "media/documentview/documentview.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

using namespace saboq;

namespace {

constexpr int kLoadTimeout = 15000;

// Every audio element of the document, as "address autoplay controls loop width height" (only
// what it has), joined by " | "; then how many old-engine elements are left.
const QString kAudioElements = QStringLiteral(
    "[...document.querySelectorAll('audio')].map(a => [a.getAttribute('src'), a.autoplay && 'autoplay',"
    " a.controls && 'controls', a.loop && 'loop', a.style.width, a.style.height].filter(Boolean).join(' '))"
    ".join(' | ') + ' / ' + document.querySelectorAll('bgsound, embed, object').length");

// The two prefixes differ in case, and both kinds of object must be recognised, so the match
// cannot depend on case.
const QByteArray kPlayer = "CLSID:6BF52A52-394A-11d3-B153-00C04F79FAA6";
const QByteArray kOldPlayer = "clsid:22d6f312-b0f6-11d0-94ab-0080c74c7e95";

} // namespace

// Documents written for the old engine, in the real web engine: each of its sound elements
// becomes an audio element that sounds as it did there.
class TestOldEngineSounds final : public QObject
{
    Q_OBJECT

public:
    static void initMain() { prepareWebEngine(); }

private slots:
    void init();
    void cleanup();

    void soundElements_becomeAudioElements_data();
    void soundElements_becomeAudioElements();
    void hiddenView_keepsASoundThatStartedOnLoad_data();
    void hiddenView_keepsASoundThatStartedOnLoad();

private:
    bool open(const QByteArray& body);
    QVariant evaluate(const QString& script);

    // Holds the document and its sound side by side, fresh for each test row.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_panel;
    DocumentView* m_view = nullptr;
    WebDocumentOpener m_opener;
};

void TestOldEngineSounds::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The copy lies next to chapter.htm, so the bare "t.mp3" in the test documents leads to it. If
    // the copy fails, the row stops here.
    QVERIFY(QFile::copy(test::audioFixture(QStringLiteral("tone440.mp3")),
                        m_dir->filePath(QStringLiteral("t.mp3"))));
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(400, 300);
    m_view = new DocumentView(m_panel.get());
    m_view->setGeometry(0, 0, 400, 300);
    m_panel->show();
}

// The panel deletes the view, and with it the page that may still be playing t.mp3, before the
// folder is removed.
void TestOldEngineSounds::cleanup()
{
    m_panel.reset();
    m_dir.reset();
}

// Writes the body into chapter.htm and loads it. True only if the file could be written, the load
// ended in time and the engine reported success.
bool TestOldEngineSounds::open(const QByteArray& body)
{
    const QString address = m_dir->filePath(QStringLiteral("chapter.htm"));
    QFile file(address);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<html><head><title>Bob</title></head><body>" + body + "</body></html>");
    // Closed before the request, so that the engine reads the whole document and not a part still
    // in the buffer.
    file.close();
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_opener.open(*m_view, address);
    return finished.wait(kLoadTimeout) && finished.first().first().toBool();
}

// Runs a script in the page and waits for its value. The result is an invalid QVariant when the
// view has no web view or no answer comes in time; it reads as an empty string or false, so
// polling callers simply try again.
QVariant TestOldEngineSounds::evaluate(const QString& script)
{
    auto* web = m_view->findChild<QWebEngineView*>();
    if (!web)
        return {};
    QVariant result;
    bool done = false;
    web->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    // The answer arrives through the event loop, which this wait keeps running.
    if (!QTest::qWaitFor([&] { return done; }, kLoadTimeout))
        return {};
    return result;
}

void TestOldEngineSounds::soundElements_becomeAudioElements_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("audio"); // as kAudioElements describes them

    QTest::newRow("background sound") << QByteArray("<bgsound src=\"t.mp3\">") << "t.mp3 autoplay / 0";
    // Upper-case names must work as well, and a loop count of -1 becomes the loop attribute.
    QTest::newRow("background sound for ever")
        << QByteArray("<BGSOUND SRC=\"t.mp3\" LOOP=\"-1\">") << "t.mp3 autoplay loop / 0";
    // A bare number becomes a length in pixels: width 300 turns into the style 300px.
    QTest::newRow("embedded player")
        << QByteArray("<embed src=\"t.mp3\" autostart=\"true\" width=\"300\" height=\"45\">")
        << "t.mp3 autoplay controls 300px 45px / 0";
    // A hidden player gets no controls, and "1" starts it just as "true" does.
    QTest::newRow("embedded player, hidden")
        << QByteArray("<embed src=\"t.mp3\" autostart=\"1\" hidden=\"true\">") << "t.mp3 autoplay / 0";
    // Without autostart only the controls remain. The percentage is kept as it is, while the bare
    // 45 becomes 45px.
    QTest::newRow("embedded player, not started")
        << QByteArray("<embed src=\"t.mp3\" width=\"50%\" height=\"45\">") << "t.mp3 controls 50% 45px / 0";
    QTest::newRow("player object")
        << "<object classid=\"" + kPlayer +
               "\" width=\"300\" height=\"45\"><param name=\"URL\" value=\"t.mp3\">"
               "<param name=\"autoStart\" value=\"true\"></object>"
        << "t.mp3 autoplay controls 300px 45px / 0";
    // The object and the embed inside it name the same sound. One audio element must come of the
    // two, or it would be heard twice; the 0 shows that the inner embed is gone as well.
    QTest::newRow("player object 6.4 with its embed for other browsers")
        << "<OBJECT CLASSID=\"" + kOldPlayer +
               "\" WIDTH=300 HEIGHT=45><PARAM NAME=\"FileName\" VALUE=\"t.mp3\"><PARAM NAME=\"AutoStart\" "
               "VALUE=\"-1\"><EMBED SRC=\"t.mp3\" AUTOSTART=\"true\" WIDTH=300 HEIGHT=45></EMBED></OBJECT>"
        << "t.mp3 autoplay controls 300px 45px / 0";
    // The invisible mode leaves out the controls. A play count of 3 is finite, so it must not turn
    // into loop.
    QTest::newRow("player object, invisible")
        << "<object classid=\"" + kPlayer +
               "\"><param name=\"url\" value=\"t.mp3\"><param name=\"uiMode\" value=\"invisible\">"
               "<param name=\"autostart\" value=\"1\"><param name=\"playCount\" value=\"3\"></object>"
        << "t.mp3 autoplay / 0";
    QTest::newRow("player object, not started")
        << "<object classid=\"" + kPlayer + "\" height=\"45\"><param name=\"URL\" value=\"t.mp3\"></object>"
        << "t.mp3 controls 45px / 0";
    // Neither element is a sound, so both stay: the list before the slash is empty and the count
    // is 2.
    QTest::newRow("no sound") << QByteArray("<embed src=\"film.swf\"><object data=\"page.htm\"></object>")
                              << " / 2";
    // The embed enters the page only in the load event, so converting once what the parser found
    // is not enough; later additions must be converted too.
    QTest::newRow("put in by a script after the load")
        << QByteArray("<script>addEventListener('load', () => document.body.insertAdjacentHTML('beforeend',"
                      " '<p><embed src=\"t.mp3\" autostart=\"true\"></p>'))</script>")
        << "t.mp3 autoplay controls / 0";
}

void TestOldEngineSounds::soundElements_becomeAudioElements()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, audio);
    QVERIFY(open(body));
    // Asked again until it matches, because elements may be converted after the load has been
    // reported.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(kAudioElements).toString(), audio, kLoadTimeout);
}

void TestOldEngineSounds::hiddenView_keepsASoundThatStartedOnLoad_data()
{
    QTest::addColumn<QByteArray>("body");
    // A script polled until it gives true. While there is no audio element yet it throws, which
    // counts as not yet.
    QTest::addColumn<QString>("until"); // before the view is hidden
    QTest::addColumn<bool>("kept");

    // A new page would start it again.
    QTest::newRow("played on load to its end")
        << QByteArray("<bgsound src=\"t.mp3\">") << "document.querySelector('audio').ended" << true;
    // A readyState above 0 means that the sound's metadata has been read: the element is in place
    // but has not played, so discarding loses nothing.
    QTest::newRow("never started") << QByteArray("<embed src=\"t.mp3\">")
                                   << "document.querySelector('audio').readyState > 0" << false;
}

void TestOldEngineSounds::hiddenView_keepsASoundThatStartedOnLoad()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, until);
    QFETCH(bool, kept);
    QVERIFY(open(body));
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(until).toBool(), kLoadTimeout);
    m_view->hide();
    // A fixed wait, because the kept case has no event to wait for: it shows that nothing happens.
    // The other row must be discarded within the same two seconds.
    QTest::qWait(2000);
    QCOMPARE(m_view->isDiscarded(), !kept);
}

QTEST_MAIN(TestOldEngineSounds)
#include "test_oldenginesounds.moc"
