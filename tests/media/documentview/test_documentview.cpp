// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentviewtest.h"
#include "environmentoverride.h"
#include "media/documentview/documentview.h"
#include "media/error.h"

#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cmath>
#include <memory>

using namespace saboq;
using saboq::test::EnvironmentOverride;

namespace {

// Milliseconds. This is a ceiling on a wait and not a delay: the polling macros and qWaitFor()
// return as soon as their condition holds.
constexpr int kLoadTimeout = 15000;

// The title is what the tests read back to tell which document the view shows. An existing file is
// replaced, and the new one is complete on return because QFile flushes and closes when it goes
// out of scope. The page declares UTF-8, so a body in another encoding has to go through
// writeBytes() instead.
void writeDocument(const QString& path, const QByteArray& title, const QByteArray& body = "<p>Matn</p>")
{
    // Opening a QFile for writing creates the file but not its folders, and some addresses lie
    // several folders deep.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
               "</title></head><body>" + body + "</body></html>");
}

} // namespace

// The document view on the real web engine, and the real opener in front of it.
class TestDocumentView final : public test::WebEngineTest
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row as well as every test, so no row
    // sees the view or the files' state left by the one before.
    void init();
    void cleanup();

    // First: it needs a process in which no document was loaded yet.
    void firstDocument_createsTheSharedGraphicsContext();
    void opener_keepsEveryCharacterOfTheAddress_data();
    void opener_keepsEveryCharacterOfTheAddress();
    void opener_refusesAnAddressThatMakesNoFileUrl();
    void everyOpen_loadsAgain();
    void hiddenView_isDiscardedOnceItsLoadHasFinished();
    void hiddenView_keepsItsPageWhileSoundPlays();
    void hiddenView_releasesItsWebViewAndKeepsItsAddress();
    void hiddenClip_soundsThroughItsPausesToItsEnd();
    void hiddenView_keepsWhatANewPageWouldLose_data();
    void hiddenView_keepsWhatANewPageWouldLose();
    void comingBack_findsTheDocumentWhereItWasLeft_data();
    void comingBack_findsTheDocumentWhereItWasLeft();
    void linkFollowed_historyAndScrollComeBack_data();
    void linkFollowed_historyAndScrollComeBack();
    void discardedView_showsItsNextDocument_data();
    void discardedView_showsItsNextDocument();
    void creation_failsWithoutTheWebEngineHelper();

private:
    QString path(const QString& relative) const { return m_fixture->path(relative); }
    bool open(const QString& address);
    QVariant evaluate(const QString& script);
    void clickUntilTitle(const QString& title);

    // Made anew by init() and dropped by cleanup(). The two plain pointers below come from it and
    // are to be used only between those calls.
    std::unique_ptr<test::DocumentViewFixture> m_fixture;
    QWidget* m_panel = nullptr;
    DocumentView* m_view = nullptr;
};

// The panel is kept small so that the long documents of the scrolling tests overflow it by far
// more than the 1500 pixels they scroll.
void TestDocumentView::init()
{
    m_fixture = std::make_unique<test::DocumentViewFixture>(QSize(400, 300));
    m_panel = &m_fixture->panel();
    m_view = &m_fixture->view();
}

// Called after a failed test too, so a page that was left loading or playing does not reach the
// next one.
void TestDocumentView::cleanup()
{
    m_fixture.reset();
}

// Two waits in a row: the fixture's own, then one until the view reports that it is idle. Callers
// run scripts or hide the panel right after this, which would mean something else during a load.
// False when either wait fails, and the second is skipped if the first did.
bool TestDocumentView::open(const QString& address)
{
    return m_fixture->open(address, kLoadTimeout) &&
           QTest::qWaitFor([this] { return !m_view->isLoading(); }, kLoadTimeout);
}

// Gives the value of the script's last expression, which is why scripts run for their effect end
// in "true". A QVariant without a usable value converts to 0, false or an empty string, so a
// polled check simply tries again.
QVariant TestDocumentView::evaluate(const QString& script)
{
    return m_fixture->evaluate(script, kLoadTimeout);
}

// Clicks into the page, as the learner would, until its script says it started.
void TestDocumentView::clickUntilTitle(const QString& title)
{
    // Input has to go to the innermost widget under the point, which belongs to the web view, and
    // not to the DocumentView around it.
    QWidget* page = m_view->childAt(m_view->rect().center());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The whole lambda runs again at each poll. The title is looked at first so that
            // clicking stops once the page's handler has run. The title can lag behind a click, so
            // a page's mouse handler must bear being run more than once.
            if (m_view->title() != title)
                QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
            return m_view->title() == title;
        }(),
        kLoadTimeout);
}

namespace {

// A mono 16-bit WAV: a tone, silence, a tone, each of the given milliseconds.
QByteArray toneSilenceTone(int toneMs, int silenceMs)
{
    constexpr int kRate = 8000;
    QByteArray samples;
    const auto add = [&](int ms, bool tone) {
        // For 400 ms this makes 8000 * 400 / 1000 = 3200 samples, or 6400 bytes. The product is an
        // int, so one section must stay under about 268 seconds.
        for (int i = 0; i < kRate * ms / 1000; ++i) {
            // The silence is made of real zero samples, so the clip goes on playing through it
            // while nothing is heard. The counter starts at 0 in each section, so each tone begins
            // at a zero crossing.
            const qint16 v = tone ? qint16(12000 * std::sin(2 * M_PI * 440 * i / kRate)) : 0;
            // WAV stores the low byte first. The masks matter for the negative half of the wave,
            // where the shift carries the sign: -2 is 0xFFFE and is written as FE FF.
            samples.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
        }
    };
    add(toneMs, true);
    add(silenceMs, false);
    add(toneMs, true);
    QByteArray wav("RIFF");
    // Low byte first, as RIFF wants it: 8000 is 0x1F40 and becomes 40 1F 00 00.
    const auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](quint16 v) { wav.append(char(v & 0xff)).append(char(v >> 8)); };
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, then the samples. For 400 ms tones around 1500 ms of
    // silence that is 36 + 36800 = 36836.
    u32(quint32(36 + samples.size()));
    wav += "WAVEfmt ";
    // The format chunk: its length of 16, PCM, one channel, the sample rate, bytes per second,
    // bytes per sample and bits per sample. The comma operator runs the calls from left to right,
    // and each appends, so their order is the layout of the file.
    u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    wav += "data";
    u32(quint32(samples.size()));
    return wav + samples;
}

// For content that must reach the disk byte for byte. Unlike writeDocument() it makes no folders,
// so the folder has to exist, and a short write ends the run as a failed open does.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

void TestDocumentView::opener_keepsEveryCharacterOfTheAddress_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("spaces and ampersand") << "HTML/Tajwid/07.Qir. & Tajw. ilmi.htm";
    // Full stops inside a file name are not the "." and ".." segments that a URL may resolve away,
    // so the whole run has to survive.
    QTest::newRow("ampersand and a run of full stops") << "HTML/Tajwid/14.Suk.Nun&Tanw....htm";
    QTest::newRow("comma") << "HTML/Tajwid/34.Ravm,IshmomVaSukun.htm";
    QTest::newRow("parentheses") << "HTML/Tajwid/26.Zoida(Orttirilgan)Sifatlar.htm";
    QTest::newRow("two full stops") << "HTML/Tajwid/06.Sahih qir..htm";
    QTest::newRow("non-ASCII folders") << "Dars ishlari/O‘qish/Қуръон/تجويد/01.htm";
    // Left unescaped, "#" would start a fragment, "?" a query and "%" an escape, and the engine
    // would look for a file with a shorter or different name.
    QTest::newRow("characters a URL gives a meaning") << "HTML/50% #1?a=b;c.htm";
}

void TestDocumentView::opener_keepsEveryCharacterOfTheAddress()
{
    QFETCH(QString, relative);
    const QString address = path(relative);
    writeDocument(address, "Hujjat");
    // Connected before the request, so that no signal can come before the spy is listening.
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_fixture->opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    // Success, title and address are checked separately: the title shows that the file's content
    // arrived, and the last comparison that the address survives the way to a URL and back.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(m_view->title(), QStringLiteral("Hujjat"));
    QCOMPARE(m_view->url().toLocalFile(), address);
}

void TestDocumentView::opener_refusesAnAddressThatMakesNoFileUrl()
{
    // A leading double separator names a host, and a bracket opens an IPv6 host that never closes.
    const QString address = QStringLiteral("//[maktab/HTML/01.htm");
    // The expected text is taken from QUrl itself, so the test does not depend on Qt's wording.
    const QString description = QUrl::fromLocalFile(address).errorString();
    // Guards the test's own premise: if QUrl accepted this address, the description would be empty
    // and the comparison below would prove nothing.
    QVERIFY(!description.isEmpty());
    QSignalSpy started(m_view, &DocumentView::loadStarted);
    try {
        m_fixture->opener.open(*m_view, address);
        QFAIL("the request was accepted");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), QStringLiteral("DocumentError"));
        QCOMPARE(e.message(), description);
    }
    // The absence of a load has no signal to wait for, so the event loop gets a fixed time in
    // which a queued start would show itself.
    QTest::qWait(200);
    QCOMPARE(started.size(), 0);
    QVERIFY(m_view->url().isEmpty());
}

// The application object is built without the graphics stack; the engine still finds the context
// its drawing shares created when the first document starts it, wherever a context can be made.
void TestDocumentView::firstDocument_createsTheSharedGraphicsContext()
{
    // At this point the context object exists but has not been created, which is the state the
    // first document has to turn into a usable one.
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    QVERIFY(shared);
    QVERIFY(!shared->isValid());
    // Set before the first load, because a warning given while the engine starts must fail the
    // test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("WebEngineContext is used before")));
    const QString address = path("01.htm");
    writeDocument(address, "Birinchi");
    QVERIFY(open(address));
    QCOMPARE(m_view->title(), QStringLiteral("Birinchi"));
    // The engine has to bring the existing object to life; a replacement would leave earlier
    // holders of the pointer with another context.
    QCOMPARE(QOpenGLContext::globalShareContext(), shared);
    // The probe tells whether a context can be made on this machine. Where none can, both sides
    // are false and the test still passes.
    QOpenGLContext probe;
    QCOMPARE(shared->isValid(), probe.create());
}

// The address stays the same while the file changes. The second signal shows that a repeated
// request is not dropped, and the title that the content was read again and not taken from a
// cache.
void TestDocumentView::everyOpen_loadsAgain()
{
    const QString address = path("01.htm");
    writeDocument(address, "Birinchi");
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_fixture->opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    writeDocument(address, "Yangilangan");
    m_fixture->opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, kLoadTimeout);
    QCOMPARE(m_view->title(), QStringLiteral("Yangilangan"));
}

void TestDocumentView::hiddenView_isDiscardedOnceItsLoadHasFinished()
{
    // The script holds the parser, so the load is still going on well after the panel is hidden.
    const QString address = path("slow.htm");
    // The busy loop lasts 1500 ms, so the look taken 300 ms after hiding still falls inside the
    // load.
    writeDocument(address, "Sekin",
                  "<script>const t = Date.now(); while (Date.now() - t < 1500) {}</script><p>Matn</p>");
    QSignalSpy started(m_view, &DocumentView::loadStarted);
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_fixture->opener.open(*m_view, address);
    // The panel may be hidden only once the load is under way; hidden earlier, it would test a
    // request made to a view already out of sight.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kLoadTimeout);
    m_panel->hide();
    QTest::qWait(300);
    QCOMPARE(finished.size(), 0);
    QVERIFY(m_view->isLoading());
    QVERIFY(!m_view->isDiscarded());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    // Polled, as the release may follow the signal by a few turns of the event loop.
    QTRY_VERIFY(m_view->isDiscarded());
}

void TestDocumentView::hiddenView_keepsItsPageWhileSoundPlays()
{
    // A tone of two seconds, started by a click in the page as a learner starts it.
    const QString address = path("tone.htm");
    // The div covers the whole viewport, so a click at the centre always starts the tone. The tone
    // ends by itself after two seconds, which is what later lets the view go.
    writeDocument(
        address, "Ovoz",
        "<script>function play() { const c = new AudioContext(); const o = c.createOscillator();"
        " o.connect(c.destination); o.start(); o.stop(c.currentTime + 2); document.title = 'Ovoz bor'; }"
        "</script><div onmousedown=\"play()\" style=\"position:fixed; inset:0\"></div>");
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_fixture->opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    QWidget* page = m_view->childAt(m_view->rect().center());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (m_view->title() != QStringLiteral("Ovoz bor"))
                QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
            return m_view->title() == QStringLiteral("Ovoz bor");
        }(),
        kLoadTimeout);
    // The engine reports sound some time after the click. Hiding before that report would test a
    // page that is still silent.
    QTRY_VERIFY_WITH_TIMEOUT(m_view->isAudible(), kLoadTimeout);
    m_panel->hide();
    // Half a second lies well inside the two-second tone, so the page is hidden and sounding when
    // the next checks run.
    QTest::qWait(500);
    QVERIFY(m_view->isAudible());
    QVERIFY(!m_view->isDiscarded());
    QTRY_VERIFY_WITH_TIMEOUT(m_view->isDiscarded(), kLoadTimeout);
}

void TestDocumentView::hiddenView_releasesItsWebViewAndKeepsItsAddress()
{
    // Counts web views by class name through the meta-object system, which also finds subclasses.
    // Each true adds 1 to the count.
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
    m_fixture->opener.open(*m_view, address);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    QCOMPARE(webViews(), 1);
    m_panel->hide();
    QTRY_VERIFY(m_view->isDiscarded());
    QCOMPARE(webViews(), 0);
    // With the web view gone, the address and title can only come from what DocumentView keeps for
    // itself.
    QCOMPARE(m_view->url().toLocalFile(), address);
    QCOMPARE(m_view->title(), QStringLiteral("Birinchi"));
    QVERIFY(!m_view->isLoading());
}

void TestDocumentView::hiddenClip_soundsThroughItsPausesToItsEnd()
{
    // A recitation with a pause in it, started by the learner, who opens another chapter while it
    // is in the pause: it sounds on to its end, and only then is the view released.
    writeBytes(path("oyat.wav"), toneSilenceTone(400, 1500));
    writeDocument(path("clip.htm"), "Oyat",
                  "<audio id=\"a\" src=\"oyat.wav\" onended=\"document.title = 'Tugadi'\"></audio>"
                  "<div onmousedown=\"document.getElementById('a').play(); document.title = 'Ovoz bor'\""
                  " style=\"position:fixed; inset:0\"></div>");
    QVERIFY(open(path("clip.htm")));
    clickUntilTitle(QStringLiteral("Ovoz bor"));
    QTRY_VERIFY_WITH_TIMEOUT(m_view->isAudible(), kLoadTimeout);
    // The first tone ends at 0.4 s and the second begins at 1.9 s, so a position just past 0.6 s
    // puts the hiding of the panel inside the pause.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate("document.getElementById('a').currentTime").toDouble() > 0.6,
                             kLoadTimeout);
    m_panel->hide();
    // The engine says the page is no longer audible a moment into the silence.
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->isAudible(), kLoadTimeout);
    // Time enough for a view that goes by audibility alone to be released, while the clip is still
    // unfinished.
    QTest::qWait(300);
    QVERIFY(!m_view->isDiscarded());
    QTRY_COMPARE_WITH_TIMEOUT(m_view->title(), QStringLiteral("Tugadi"), kLoadTimeout);
    // The position equals the duration only if the clip ran to its end and was not cut off when
    // the panel was hidden. It is read before the wait for the release, while the page can still
    // answer.
    QCOMPARE(evaluate("document.getElementById('a').currentTime").toDouble(),
             evaluate("document.getElementById('a').duration").toDouble());
    QTRY_VERIFY_WITH_TIMEOUT(m_view->isDiscarded(), kLoadTimeout);
}

// Each row leaves something in the page that loading the address again would not bring back. The
// clips are muted or have no gain, so audibility cannot be what holds the view.
void TestDocumentView::hiddenView_keepsWhatANewPageWouldLose_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("action"); // what the learner did, as a script
    QTest::addColumn<QString>("check");  // still there after the view was hidden
    QTest::newRow("clip paused part-way")
        << QByteArray("<audio id=\"a\" src=\"oyat.wav\"></audio>")
        << "const a = document.getElementById('a'); a.muted = true;"
           " a.ontimeupdate = () => { if (a.currentTime > 0.2) a.pause(); }; a.play(); true"
        << "document.getElementById('a').paused && document.getElementById('a').currentTime > 0.2";
    // This clip hangs on a script variable and is not an element of the document, so looking
    // through the document's elements would miss it.
    QTest::newRow("clip played by a script only")
        << QByteArray()
        << "window.clip = new Audio('oyat.wav'); clip.muted = true;"
           " clip.ontimeupdate = () => { if (clip.currentTime > 0.2) clip.pause(); }; clip.play(); true"
        << "window.clip.paused && window.clip.currentTime > 0.2";
    // The oscillator runs without end through a gain of 0: the page is silent yet has a sound
    // under way.
    QTest::newRow("sound started and never stopped")
        << QByteArray()
        << "const c = new AudioContext(); const g = c.createGain(); g.gain.value = 0; "
           "g.connect(c.destination);"
           " const o = c.createOscillator(); o.connect(g); o.start(); window.tone = o; true"
        << "window.tone !== undefined";
    QTest::newRow("box ticked") << QByteArray("<input type=\"checkbox\" id=\"c\">")
                                << "document.getElementById('c').click(); true"
                                << "document.getElementById('c').checked";
}

void TestDocumentView::hiddenView_keepsWhatANewPageWouldLose()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, action);
    QFETCH(QString, check);
    // Two tones of 1500 ms with no pause make a clip of 3 seconds, so pausing just after 0.2 s is
    // far from its end.
    writeBytes(path("oyat.wav"), toneSilenceTone(1500, 0));
    writeDocument(
        path("kept.htm"), "Saqlanadi",
        body + "<div onmousedown=\"document.title = 'Bosildi'\" style=\"position:fixed; inset:0\"></div>");
    QVERIFY(open(path("kept.htm")));
    clickUntilTitle(QStringLiteral("Bosildi")); // as a learner clicks before a clip plays
    QVERIFY(evaluate(action).toBool());
    // Polled because a clip has to load and play past 0.2 s before its handler pauses it; the
    // other rows hold at once.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(check).toBool(), kLoadTimeout);
    QTest::qWait(500);
    m_panel->hide();
    // A view that must stay gives no signal, so the test waits a fixed time and then looks.
    QTest::qWait(3000);
    QVERIFY(!m_view->isDiscarded());
    // Checks the state as well as the flag: a page that had been replaced unnoticed would have
    // lost it.
    QVERIFY(evaluate(check).toBool());
}

void TestDocumentView::comingBack_findsTheDocumentWhereItWasLeft_data()
{
    QTest::addColumn<bool>("declared");
    QTest::addColumn<bool>("released");
    QTest::addColumn<bool>("loadedAgain"); // by its button, or shown again only
    // Two encodings times three ways of coming back give six rows. A view that was not released
    // and is not opened again loads nothing, so that pairing has no row.
    for (const bool declared : {true, false}) {
        const char* encoding = declared ? "declared" : "undeclared";
        QTest::addRow("%s, kept, clicked again", encoding) << declared << false << true;
        QTest::addRow("%s, released, clicked again", encoding) << declared << true << true;
        QTest::addRow("%s, released, shown again", encoding) << declared << true << false;
    }
}

void TestDocumentView::comingBack_findsTheDocumentWhereItWasLeft()
{
    QFETCH(bool, declared);
    QFETCH(bool, released);
    QFETCH(bool, loadedAgain);
    const QString address = path("uzun.htm");
    QByteArray body;
    // The letters are single bytes above 0x7F and not valid UTF-8: 0xCA would start a two-byte
    // sequence, which 0xE8 cannot continue. That is why the file is built here and not by
    // writeDocument(), which declares UTF-8.
    for (int i = 0; i < 200; ++i)
        body += "<p>" + QByteArray::number(i) + " \xCA\xE8\xF0\xE8\xF8</p>";
    writeBytes(address, "<!DOCTYPE html><html><head>" +
                            QByteArray(declared ? "<meta charset=\"windows-1251\">" : "") +
                            "<title>Uzun</title></head><body>" + body + "</body></html>");
    QVERIFY(open(address));
    // Scrolling takes effect at once, so the same script can read the position back. It would stop
    // short of 1500 if the page were not long enough.
    QCOMPARE(evaluate("window.scrollTo(0, 1500); window.scrollY").toInt(), 1500);
    if (released) {
        m_panel->hide();
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isDiscarded(), kLoadTimeout);
        // Made after the release and before the panel is shown, so the signal it waits for belongs
        // to the new load.
        QSignalSpy finished(m_view, &DocumentView::loadFinished);
        m_panel->show();
        if (loadedAgain)
            m_fixture->opener.open(*m_view, address);
        // wait() sees only signals sent after it is called. That is enough here because the load
        // finishes from the event loop, which runs again inside wait().
        QVERIFY(finished.wait(kLoadTimeout));
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), kLoadTimeout);
    } else {
        QVERIFY(open(address));
    }
    // Polled, since the position may be put back only after the load is reported as finished.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate("window.scrollY").toInt(), 1500, kLoadTimeout);
    // The same answer is required with and without the meta tag, so an undeclared page must not
    // come back in another encoding.
    QCOMPARE(evaluate("document.characterSet").toString(), QStringLiteral("windows-1251"));
    QCOMPARE(m_view->url().toLocalFile(), address);
}

void TestDocumentView::linkFollowed_historyAndScrollComeBack_data()
{
    QTest::addColumn<bool>("released");
    QTest::addColumn<bool>("loadedAgain"); // by its button, or shown again only
    QTest::newRow("never hidden, clicked again") << false << true;
    QTest::newRow("released, shown again") << true << false;
    QTest::newRow("released, clicked again") << true << true;
}

// A chapter with its contents at the top: the learner follows a link to a heading further down,
// reads on a little and opens another chapter. Back and forward go where they went, each place
// scrolled as it was, whether or not the view was released meanwhile.
void TestDocumentView::linkFollowed_historyAndScrollComeBack()
{
    QFETCH(bool, released);
    QFETCH(bool, loadedAgain);
    const QString address = path("mundarija.htm");
    QByteArray paragraphs;
    for (int i = 0; i < 150; ++i)
        paragraphs += "<p>" + QByteArray::number(i) + "</p>";
    writeDocument(address, "Mundarija",
                  "<a id=\"l\" href=\"#ikkinchi\">Ikkinchi</a>" + paragraphs + "<h2 id=\"ikkinchi\">2</h2>" +
                      paragraphs);
    QVERIFY(open(address));
    // Clicked as the learner does: the engine treats a place reached without a gesture otherwise.
    const QVariantList link = evaluate("const r = document.getElementById('l').getBoundingClientRect();"
                                       " [r.x + r.width / 2, r.y + r.height / 2]")
                                  .toList();
    // Ensures that the two elements read below exist, should the script give no list.
    QCOMPARE(link.size(), 2);
    const QPoint linkAt(link[0].toInt(), link[1].toInt());
    QWidget* page = m_view->childAt(linkAt);
    QVERIFY(page);
    // The point was measured in the view's coordinates, and the click needs the page widget's own.
    // mapFrom() requires the view to be an ancestor of that widget.
    QTest::mouseClick(page, Qt::LeftButton, {}, page->mapFrom(m_view, linkAt));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate("location.hash").toString(), QStringLiteral("#ikkinchi"),
                              kLoadTimeout);
    const int heading = evaluate("window.scrollY").toInt();
    // The heading has to lie far from the top, or the two places in the history could not be told
    // apart by their scroll position.
    QVERIFY(heading > 1000);
    // Moving 300 pixels past the heading separates a restored position from a plain jump to the
    // anchor, which would end at the heading itself.
    const int left = evaluate("window.scrollBy(0, 300); window.scrollY").toInt();
    QCOMPARE(left, heading + 300);

    if (released) {
        m_panel->hide();
        QTRY_VERIFY_WITH_TIMEOUT(m_view->isDiscarded(), kLoadTimeout);
        // With no web view left, the history checked further down has to come from what
        // DocumentView saved.
        QVERIFY(!m_view->findChild<QWebEngineView*>());
        QSignalSpy finished(m_view, &DocumentView::loadFinished);
        m_panel->show();
        if (loadedAgain)
            m_fixture->opener.open(*m_view, address);
        QVERIFY(finished.wait(kLoadTimeout));
        QVERIFY(finished.last().first().toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), kLoadTimeout);
    } else {
        QVERIFY(open(address));
    }

    const auto isAt = [&](const QString& hash, int scroll) {
        QTRY_COMPARE_WITH_TIMEOUT(evaluate("location.hash").toString(), hash, kLoadTimeout);
        // Scrolled to within a pixel: the engine keeps the position in fractions of one.
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(evaluate("window.scrollY").toInt() - scroll) <= 1,
                                  qPrintable(evaluate("window.scrollY").toString()), kLoadTimeout);
        // mid(1) drops the "#", which QUrl leaves out of a fragment: "#ikkinchi" becomes
        // "ikkinchi", and an empty hash stays empty.
        QCOMPARE(m_view->url().fragment(), hash.mid(1));
    };
    const auto go = [&](QWebEnginePage::WebAction action) {
        // Looked up at each step and not kept, because a release destroys the web view and coming
        // back makes another.
        auto* web = m_view->findChild<QWebEngineView*>();
        QVERIFY(web);
        web->triggerPageAction(action);
    };
    const QString heading2 = QStringLiteral("#ikkinchi");
    // Opened again, the history holds top, heading, top, and Back leads from the third place to
    // the second. Otherwise the view is already at the second. From there on both cases run the
    // same steps.
    if (loadedAgain) {
        // Opened again by its button: the chapter from its top, as a new place in the history.
        isAt(QString(), 0);
        go(QWebEnginePage::Back);
    }
    isAt(heading2, left);
    go(QWebEnginePage::Back);
    isAt(QString(), 0);
    go(QWebEnginePage::Forward);
    isAt(heading2, left);
    // Back and Forward move among the places without adding any: two from following the link, and
    // a third when the chapter was opened again.
    QCOMPARE(evaluate("history.length").toInt(), loadedAgain ? 3 : 2);

    // Brought back, the page still says when it may go: hidden again, it is released again.
    m_panel->hide();
    QTRY_VERIFY_WITH_TIMEOUT(m_view->isDiscarded(), kLoadTimeout);
}

void TestDocumentView::discardedView_showsItsNextDocument_data()
{
    QTest::addColumn<bool>("showFirst");
    QTest::newRow("shown, then opened") << true;
    QTest::newRow("opened while hidden, then shown") << false;
}

void TestDocumentView::discardedView_showsItsNextDocument()
{
    QFETCH(bool, showFirst);
    writeDocument(path("a.htm"), "Eski");
    writeDocument(path("b.htm"), "Yangi");
    QSignalSpy finished(m_view, &DocumentView::loadFinished);
    m_fixture->opener.open(*m_view, path("a.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kLoadTimeout);
    m_panel->hide();
    QTRY_VERIFY(m_view->isDiscarded());

    // Drops the first document's signal, so the wait below cannot be met by it.
    finished.clear();
    if (showFirst)
        m_panel->show();
    m_fixture->opener.open(*m_view, path("b.htm"));
    // Checked without waiting: the request itself ends the discarded state, even while the panel
    // is hidden.
    QVERIFY(!m_view->isDiscarded());
    if (!showFirst)
        m_panel->show();
    // Any number of signals will do, as showing a released view can start loading the old document
    // before the new one is asked for. What counts is which document is there in the end.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->isLoading(), kLoadTimeout);
    QCOMPARE(m_view->title(), QStringLiteral("Yangi"));
    QCOMPARE(m_view->url().toLocalFile(), path("b.htm"));
    QVERIFY(!m_view->isDiscarded());
}

void TestDocumentView::creation_failsWithoutTheWebEngineHelper()
{
    // Nothing is written at this path, so it names a helper that does not exist.
    const QString missing = path("no/QtWebEngineProcess");
    // Has to be in place before the view is made, since the constructor is where the failure is
    // expected.
    const EnvironmentOverride helper("QTWEBENGINEPROCESS_PATH", missing.toLocal8Bit());
    try {
        DocumentView view;
        QFAIL("a view was made that could not have worked");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), QStringLiteral("DocumentError"));
        // The message must name the path that was tried, so that a broken installation can be
        // traced from the text alone.
        QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
    }
}

QTEST_MAIN(TestDocumentView)
#include "test_documentview.moc"
