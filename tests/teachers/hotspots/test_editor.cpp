// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "contentfiles.h"
#include "editorwindow.h"
#include "hotspotdocument.h"
#include "media/audio/clipplayer.h"
#include "media/audio/sdlaudioservice.h"
#include "messagebox.h"
#include "pagecanvas.h"
#include "pagegeometry.h"
#include "pagejudge.h"
#include "primerdata/pagecatalogue.h"
#include "scannedpage.h"
#include "toolkittranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace saboq;
using namespace saboq::hotspots;

namespace {

// Fails every write, as a full disk does.
class FullDiskWriter final : public FileWriter
{
public:
    // Touches no file and returns the error text for ENOSPC. The text itself reports the failure,
    // so the row using this writer must show the same cause as the row with a truly full disk.
    QString write(const QString&, const QByteArray&) override { return fileErrorUz(ENOSPC); }
};

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here. The callers compare with bytes that are not empty, so a missing file fails their
// check.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts what a content file must never be read as in its place: "fifo", "socket", "dev zero link",
// "dangling link" or "folder". The socket is left bound; the test's folder goes with it.
bool putSpecialFile(const QString& kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    // mkfifo, link and bind all refuse a name that is already taken, so a sample picture drawn
    // there earlier has to go first.
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    // Making the pipe returns at once. It is opening one for reading that waits for a writer,
    // which is what the tests using this kind are about.
    if (kind == u"fifo")
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == u"dev zero link")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    // The link points at its own name with ".gone" added, for which nothing is made here, so the
    // link exists and its target does not.
    if (kind == u"dangling link")
        return QFile::link(path + QStringLiteral(".gone"), path);
    if (kind == u"folder")
        return QDir().mkpath(path);
    if (kind == u"socket") {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // sun_path is a short array of fixed size. With >= a name that would fill it exactly is
        // refused as well, which leaves room for the closing zero. A temporary folder with a very
        // long path therefore gives false rather than a cut name.
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return false;
        // Copies the name without its closing zero; the zero is there already because the whole
        // address was cleared when it was declared.
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // bind is what puts the socket's entry in the folder. Closing the descriptor afterwards
        // does not remove that entry, so the path goes on naming a socket that nobody listens on.
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    // A kind not listed above counts as a failure, so a misspelt data row fails its QVERIFY
    // instead of testing an ordinary file.
    return false;
}

// QVERIFY leaves only the function it stands in: if the open fails, the test is marked as failed
// but its caller goes on to its next line. The file is closed when the function ends, so a caller
// may read it back straight away.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A small file system of its own (root only), so a save can meet a full disk or a read-only
// folder for real.
class ScratchMount final
{
public:
    // The options go straight to mount, for instance "size=96k". Without root nothing is mounted
    // and mounted() stays false; callers must ask it and skip, because path() would still name an
    // ordinary folder that is neither small nor read-only.
    explicit ScratchMount(const QString& options)
    {
        if (::geteuid() != 0)
            return;
        // execute() gives the exit code of mount, or a negative number when the program could not
        // be started or crashed, so comparing with 0 covers all three failures.
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       options, QStringLiteral("tmpfs"), m_dir.path()}) == 0;
    }
    // This body runs before m_dir is destroyed, so the file system is taken off first and the
    // temporary folder then removes itself. An unmount is refused while something inside is still
    // in use, so a window opened over path() must be gone by then.
    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Call this after the files the test needs have been written, since nothing can be added once
    // it has succeeded. The mount stays in place with its content and only its mode changes.
    bool makeReadOnly()
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()}) == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

// The editor on its real widgets: the mouse and keys on the page canvas, the commands of the
// tool bar, the message boxes answered ahead of time.
class TestEditor final : public QObject
{
    Q_OBJECT

private slots:
    // The test library runs these slots by itself: initTestCase() once before all the tests, then
    // init() and cleanup() around each test function and again around each of its data rows. A
    // slot whose name ends in _data supplies the rows of the one named without it.
    void initTestCase();
    void init();
    void cleanup();

    void pages_showFoundAgainstNeeded();
    void pageStates_followThePicture_data();
    void pageStates_followThePicture();
    void marks_comeFromTheFontThePackageNeeds();
    void deleteThenDraw_givesThePageItsClipBack();
    void dragAndHandles_moveAndResize_data();
    void dragAndHandles_moveAndResize();
    void arrows_nudgeThePixel();
    void undoRedo_bringTheirPageBack();
    void save_thenReopen_readsTheSameTable();
    void brokenTable_savesButWarns();
    void failedSave_losesNeitherFileNorEdits_data();
    void failedSave_losesNeitherFileNorEdits();
    void changedOnDisk_offersReloadOverwriteOrCopy_data();
    void changedOnDisk_offersReloadOverwriteOrCopy();
    void readOnlyFolder_saysSoAtOnce_andACopyGoesElsewhere();
    void usualKeys_redoZoomAndCancelADrag();
    void ctrlWheel_zoomsAboutThePointUnderThePointer_data();
    void ctrlWheel_zoomsAboutThePointUnderThePointer();
    void densePage_noLabelCoversANumber_data();
    void densePage_noLabelCoversANumber();
    void unsavedClose_asks();
    void unreadableFile_offersTheBuiltInTable();
    void typoOnOneLine_opensEveryOtherLine_andMarksItsPage();
    void strayLine_marksItsPage_evenWhenThePageIsWhole();
    void suggestPage_isOneUndoableStep();
    void suggestAll_isOneUndoableStep();
    void suggestAll_leavesHandChangedAndFittingPagesAlone_data();
    void suggestAll_leavesHandChangedAndFittingPagesAlone();
    void doubleClick_playsTheClip_missingClipSaysSo();
    void missingPicture_saysSoOnThePage();
    void fileChooser_speaksUzbek_data();
    void fileChooser_speaksUzbek();

private:
    // A window over folder, open at page 01.1 at 200 %.
    std::unique_ptr<EditorWindow> openEditor(const QString& folder, FileWriter& writer);
    // Looks the canvas up through the current window on every call. Tests replace m_window
    // halfway, and a reference kept from before that would point into the destroyed window.
    PageCanvas& canvas() const { return m_window->canvas(); }
    HotspotDocument& document() const { return m_window->document(); }
    void trigger(const char* action);
    void drag(QPoint fromDesign, QPoint toDesign);
    QString findingsText() const;
    QString pageLine(int lesson) const;
    QString statusText() const { return m_window->statusBar()->currentMessage(); }
    // The 62 sample pages in the folder, each item printed under its built-in hotspot.
    void drawSamplePages();
    // A scan of the page whose print lies off its built-in hotspots, saved as its picture; its
    // items' true places.
    QList<Hotspot> drawMovedScan(const QString& pageId);
    void reopen();
    // Pages are judged apart from the edits that call for it, so a page's line may lag behind its
    // document. Call this before reading a mark that depends on the picture; otherwise the test
    // may read an unfinished state.
    void waitForMarks() { m_window->judge().waitForAll(); }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // window goes before the writer and the audio service it was given by reference, and before
    // the folder it works in.
    std::unique_ptr<QTemporaryDir> m_folder;
    SdlAudioService m_audio;
    AtomicFileWriter m_writer;
    std::unique_ptr<EditorWindow> m_window;
    // The table built into the program, read afresh by init(). Tests use it as the expected
    // content of pages nobody touched and as the source of the table files they write.
    HotspotTable m_builtIn;
};

void TestEditor::initTestCase()
{
    // No one sits in front of a test run, so a box without an answer set ahead must not wait for a
    // click. Such a box is still recorded, and cleanup() fails the test if it was not taken with
    // takeShown().
    MessageBox::setAnswerUnexpected(true);
    // Has to happen before the first window is built, because widgets take their texts when they
    // are made. If it fails here, in initTestCase(), none of the tests is run.
    QVERIFY(installToolkitTranslation(*QCoreApplication::instance()));
}

void TestEditor::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // A small picture in one plain colour: page 01.1 has a readable picture with nothing printed
    // on it, while the other pages have none. The tests that need real print call
    // drawSamplePages().
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(QColor(0xF4, 0xEE, 0xDC));
    QDir().mkpath(m_folder->filePath(QStringLiteral("Images/Muallim")));
    QVERIFY(picture.save(pictureFile(m_folder->path(), u"01.1"), "JPEG"));
    m_builtIn = HotspotTable::readEmbedded().table;
    // Throws away what was recorded before this test, so that the boxes it counts are its own.
    MessageBox::takeShown();
    // The folder holds no table file yet, so the editor starts from the built-in table and
    // m_builtIn is what its document must equal.
    m_window = openEditor(m_folder->path(), m_writer);
    QVERIFY(m_window);
}

void TestEditor::cleanup()
{
    // Some tests let their window go themselves, before a mounted file system is taken off or
    // while they try an open that is refused, so there may be none left here.
    if (m_window) {
        // Most tests end with edits they never saved. Declaring them saved leaves nothing for the
        // window to ask about as it goes, which would otherwise count as an unexpected box below.
        m_window->document().markSaved();
        m_window.reset();
    }
    // Taking the list also empties it, so one test's leftover box is not counted against the next.
    // A test that expects boxes must have taken them before it ends.
    QVERIFY2(MessageBox::takeShown().isEmpty(), "a box was shown that the test did not expect");
}

// Gives no window when the table is refused or the window does not appear; callers check for that.
// Opening may itself show boxes, so their answers have to be set before this call.
std::unique_ptr<EditorWindow> TestEditor::openEditor(const QString& folder, FileWriter& writer)
{
    auto window = std::make_unique<EditorWindow>(folder, m_audio, writer);
    if (!window->openTable())
        return {};
    // A fixed size keeps the visible part of the page the same between runs. The wheel test relies
    // on the page being larger than the view at 300 %.
    window->resize(1200, 760);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return {};
    // The entries carry their zoom factor as data, so they are found by number and not by their
    // text. All tests thus start at 200 %, where one design pixel takes two canvas pixels each
    // way.
    auto* zoom = window->findChild<QComboBox*>(QStringLiteral("zoom"));
    zoom->setCurrentIndex(zoom->findData(2.0));
    return window;
}

// An action that is disabled ignores trigger() silently, and the test would go on as if the
// command had run. Checking first makes it fail here, with the name of the action.
void TestEditor::trigger(const char* name)
{
    auto* action = m_window->findChild<QAction*>(QLatin1String(name));
    QVERIFY2(action, name);
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
}

void TestEditor::drag(QPoint fromDesign, QPoint toDesign)
{
    // One canvas pixel is added at both ends. At 200 % it keeps the point inside the same design
    // pixel and off its edge; at 100 % it shifts both ends alike, so the distance dragged is
    // unchanged.
    const QPoint from = canvas().toCanvas(fromDesign) + QPoint(1, 1);
    const QPoint to = canvas().toCanvas(toDesign) + QPoint(1, 1);
    QTest::mousePress(&canvas(), Qt::LeftButton, {}, from);
    // Stops halfway, as a real drag passes through points in between. The tests then compare exact
    // rectangles, so a region built by adding up the moves wrongly would show.
    QTest::mouseMove(&canvas(), (from + to) / 2);
    QTest::mouseMove(&canvas(), to);
    QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, to);
}

// The text belongs to the page now on the canvas, so a test that wants another page's findings
// calls showPage() first.
QString TestEditor::findingsText() const
{
    return m_window->findChild<QLabel*>(QStringLiteral("findings"))->text();
}

// Lessons count from 1 and list rows from 0: lesson 5 is row 4, page 02.2. The line holds the
// page, its hotspots found and needed, and its mark.
QString TestEditor::pageLine(int lesson) const
{
    return m_window->findChild<QListWidget*>(QStringLiteral("pages"))->item(lesson - 1)->text();
}

void TestEditor::drawSamplePages()
{
    // Clears away the plain picture init() made, so that 01.1 gets its picture from the tool like
    // the other pages. The check fails if that picture is not there.
    QVERIFY(QFile::remove(pictureFile(m_folder->path(), u"01.1")));
    // The tool and its data are named by environment variables that the test run must set. With
    // SABOQ_SAMPLEPAGES unset the program name is empty, execute() cannot start it, and the
    // comparison with 0 fails.
    QCOMPARE(QProcess::execute(qEnvironmentVariable("SABOQ_SAMPLEPAGES"),
                               {qEnvironmentVariable("SABOQ_DATA") + QStringLiteral("/hotspots.tsv"),
                                qEnvironmentVariable("SABOQ_DATA") + QStringLiteral("/items.tsv"),
                                m_folder->path()}),
             0);
}

QList<Hotspot> TestEditor::drawMovedScan(const QString& pageId)
{
    QList<Hotspot> moved = m_builtIn.page(pageId);
    // The print goes 25 design pixels lower than the built-in hotspots, far enough that they no
    // longer fit it. The half degree of tilt below moves the items a little more.
    for (Hotspot& h : moved)
        h.region.translate(0, 25);
    scanned::ScanStyle style;
    style.tiltDegrees = 0.5;
    const scanned::ScannedPage scan = scanned::scanPage(
        pageId, moved,
        scanned::readItemTexts(qEnvironmentVariable("SABOQ_DATA") + QStringLiteral("/items.tsv")), style);
    // Replaces whatever picture the page had, so call this after drawSamplePages(), which would
    // otherwise draw over the scan.
    writeFile(pictureFile(m_folder->path(), pageId), scan.jpeg);
    // The true places come from the scan itself and not from the moved list, because the tilt is
    // in them as well. Hotspots set to these fit the picture.
    return scan.truth;
}

void TestEditor::reopen()
{
    // The old window goes first, so two editors are never open over the same folder. The new one
    // then reads the table and the pictures as they now are on the disk.
    m_window.reset();
    m_window = openEditor(m_folder->path(), m_writer);
    QVERIFY(m_window);
    waitForMarks();
}

void TestEditor::pages_showFoundAgainstNeeded()
{
    auto* pages = m_window->findChild<QListWidget*>(QStringLiteral("pages"));
    QCOMPARE(pages->count(), 62);
    waitForMarks();
    // The fixture's page 01.1 is blank: nothing printed under its hotspots.
    QCOMPARE(pageLine(1), QStringLiteral("01.1   9 / 9   ⚠ rasmga mos emas"));
    QCOMPARE(pageLine(62), QStringLiteral("16.3   13 / 13   ? rasm o'qilmadi"));
    QCOMPARE(canvas().pageId(), QStringLiteral("01.1"));
    // Row 11 is the twelfth page, 04.1. Choosing a line in the list must bring that page to the
    // canvas.
    pages->setCurrentRow(11);
    QCOMPARE(canvas().pageId(), QStringLiteral("04.1"));
}

void TestEditor::deleteThenDraw_givesThePageItsClipBack()
{
    // Page 01.1's list position 7 (row 3, first from the right: 01.1/07).
    const Hotspot seventh = document().page(u"01.1").at(6);
    // Clicks 20 design pixels below the centre, farther from hotspot 1, which reaches into this
    // one's upper part, so that the seventh is the one selected.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(seventh.region.center() + QPoint(0, 20)));
    // The canvas counts hotspots from 1 and the list from 0: at(6) is number 7. A selection of 0
    // stands for none.
    QCOMPARE(canvas().selected(), 7);
    QTest::keyClick(&canvas(), Qt::Key_Delete);
    QCOMPARE(document().page(u"01.1").size(), 8);
    QVERIFY(pageLine(1).startsWith(QStringLiteral("01.1   8 / 9   ✗")));
    QVERIFY2(findingsText().contains(QStringLiteral("darslari uchun 9 ta kerak")),
             qPrintable(findingsText()));

    // From its lower corner: its upper one lies in hotspot 1, where a drag would move that one.
    drag(seventh.region.bottomRight(), seventh.region.topLeft());
    const QList<Hotspot> page = document().page(u"01.1");
    QCOMPARE(page.size(), 9);
    // bottomRight() of a QRect is its last pixel inside, so a drag between the two corners, both
    // counted in, draws the same rectangle again and not one a pixel larger or smaller.
    QCOMPARE(page.last().region, seventh.region);
    // The new hotspot is given the clip the page lacks. With 01.1/07 deleted, that is the one
    // missing out of nine, although the hotspot now stands last in the list.
    QCOMPARE(page.last().clip, QStringLiteral("01.1/07"));
    QCOMPARE(canvas().selected(), 9);
    waitForMarks();
    // With nine hotspots the page obeys the rules again, so the mark goes back to what the picture
    // says, and that picture is blank.
    QVERIFY2(pageLine(1).endsWith(QStringLiteral("⚠ rasmga mos emas")), qPrintable(pageLine(1)));
    QVERIFY(pageFindings(u"01.1", page).isEmpty());
}

void TestEditor::dragAndHandles_moveAndResize_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("200 %") << 2.0;
    QTest::newRow("400 %") << 4.0;
}

void TestEditor::dragAndHandles_moveAndResize()
{
    QFETCH(double, zoom);
    auto* zooms = m_window->findChild<QComboBox*>(QStringLiteral("zoom"));
    // Changing the zoom must not change what a drag means: the same distances in design pixels are
    // expected in all three rows.
    zooms->setCurrentIndex(zooms->findData(zoom));
    QCOMPARE(canvas().zoom(), zoom);
    const QRect first = document().page(u"01.1").at(0).region; // 251, 93, 46 x 83
    const QPoint inside = first.center() + QPoint(0, -10);
    // The region starts at 251, 93 and measures 46 x 83. Moved by (-6, 4) it starts at 245, 97
    // with the same size.
    drag(inside, inside + QPoint(-6, 4));
    QCOMPARE(canvas().selected(), 1);
    QCOMPARE(document().page(u"01.1").at(0).region, first.translated(-6, 4));

    // The bottom-right handle, pulled 10 right and 5 down.
    const QRect moved = first.translated(-6, 4);
    // The handle is found from the rectangle after it was mapped to the canvas. Mapping the design
    // corner instead would give the near edge of the last design pixel, several canvas pixels away
    // at 400 %.
    const QPoint corner = canvas().toCanvas(moved).bottomRight();
    QTest::mousePress(&canvas(), Qt::LeftButton, {}, corner);
    // Taking the difference of two mapped points leaves the bare distance in canvas pixels,
    // whatever offset the page has on the canvas. At 200 % a pull of (10, 5) becomes (20, 10).
    const QPoint pull = canvas().toCanvas(QPoint(10, 5)) - canvas().toCanvas(QPoint(0, 0));
    QTest::mouseMove(&canvas(), corner + pull / 2);
    QTest::mouseMove(&canvas(), corner + pull);
    QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, corner + pull);
    // The top left corner stays and only the size grows, from 46 x 83 to 56 x 88.
    QCOMPARE(document().page(u"01.1").at(0).region, QRect(moved.topLeft(), moved.size() + QSize(10, 5)));

    // A click without a drag selects and changes nothing.
    const QByteArray before = document().table().toTsv();
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"01.1").at(2).region.center()));
    QCOMPARE(canvas().selected(), 3);
    // Comparing the whole table as text also catches a change to another hotspot or page, not just
    // to the one clicked.
    QCOMPARE(document().table().toTsv(), before);
}

void TestEditor::arrows_nudgeThePixel()
{
    const QRect region = document().page(u"01.1").at(1).region;
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().toCanvas(region.center()));
    QCOMPARE(canvas().selected(), 2);
    // One press moves the hotspot by one design pixel even though the page is shown at 200 %: two
    // to the left and one down give (-2, 1).
    QTest::keyClick(&canvas(), Qt::Key_Left);
    QTest::keyClick(&canvas(), Qt::Key_Left);
    QTest::keyClick(&canvas(), Qt::Key_Down);
    QCOMPARE(document().page(u"01.1").at(1).region, region.translated(-2, 1));
    // A single undo takes back all three presses, so a run of nudges to one hotspot has to count
    // as one step.
    trigger("undo");
    QCOMPARE(document().page(u"01.1").at(1).region, region);
}

void TestEditor::undoRedo_bringTheirPageBack()
{
    const QRect first = document().page(u"01.1").at(0).region;
    drag(first.center(), first.center() + QPoint(8, 0));
    // Looking at another page is not an edit. The two edits, one on each page, lie next to each
    // other on the same undo stack.
    m_window->showPage(QStringLiteral("02.1"));
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"02.1").at(0).region.center()));
    trigger("remove");
    QCOMPARE(document().page(u"02.1").size(), 23);

    trigger("undo");
    QCOMPARE(document().page(u"02.1").size(), 24);
    // The step undone belongs to 01.1 while 02.1 is shown. The canvas must turn to the page being
    // changed, or the user would not see what the command did.
    trigger("undo");
    QCOMPARE(canvas().pageId(), QStringLiteral("01.1"));
    QCOMPARE(document().page(u"01.1").at(0).region, first);
    // With both steps undone the document is back where it was opened, so it no longer counts as
    // modified.
    QVERIFY(!document().isModified());
    trigger("redo");
    QCOMPARE(document().page(u"01.1").at(0).region, first.translated(8, 0));
    trigger("redo");
    QCOMPARE(canvas().pageId(), QStringLiteral("02.1"));
    QCOMPARE(document().page(u"02.1").size(), 23);
}

void TestEditor::save_thenReopen_readsTheSameTable()
{
    const QString file = tableFile(m_folder->path());
    const QRect seventh = document().page(u"01.1").at(6).region;
    drag(seventh.center(), seventh.center() + QPoint(-20, 3));
    QVERIFY(m_window->windowTitle().startsWith(u'*'));
    trigger("save");
    QVERIFY(!m_window->windowTitle().startsWith(u'*'));

    // Reads the file with the table's own reader and not through the editor, so the check does not
    // depend on what the open document holds.
    const HotspotTableResult saved = HotspotTable::read(file);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(saved.table.page(u"01.1").at(6).region, seventh.translated(-20, 3));
    QCOMPARE(saved.table.page(u"01.1").at(6).clip, QStringLiteral("01.1/07"));
    // A page nobody touched must come through a save unchanged.
    QCOMPARE(saved.table.page(u"02.1"), m_builtIn.page(u"02.1"));
    // A document built from the saved table reports which pages break a rule; a moved hotspot must
    // not make any of them fail.
    QVERIFY(HotspotDocument(saved.table).failingPages().isEmpty());

    m_window.reset();
    m_window = openEditor(m_folder->path(), m_writer);
    QVERIFY(m_window);
    QCOMPARE(document().table().toTsv(), saved.table.toTsv());
    QVERIFY(!document().isModified());
}

void TestEditor::brokenTable_savesButWarns()
{
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"01.1").at(0).region.center()));
    trigger("remove");
    // Set before the command, because the box opens during the save and trigger() returns only
    // after it was answered.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    trigger("save");
    const QStringList shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains(QStringLiteral("01.1")) &&
                 shown.front().contains(QStringLiteral("ishga tushmaydi")),
             qPrintable(shown.front()));
    // Being readable and obeying the page rules are separate things: a file with 8 of the 9
    // hotspots is written and read back without error, and the warning is the only sign that the
    // page is short.
    const HotspotTableResult saved = HotspotTable::read(tableFile(m_folder->path()));
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(saved.table.page(u"01.1").size(), 8);
}

void TestEditor::failedSave_losesNeitherFileNorEdits_data()
{
    // "how" picks the obstacle. "writer" fails inside the program and runs for any user; the two
    // others mount a real file system and are skipped without root. "cause" is what the message
    // must contain.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a writer that fails like a full disk") << "writer"
                                                          << "diskda bo'sh joy qolmagan";
    QTest::newRow("a full disk") << "full"
                                 << "diskda bo'sh joy qolmagan";
    QTest::newRow("a read-only folder") << "readonly"
                                        << "disk faqat o'qish uchun ulangan";
}

void TestEditor::failedSave_losesNeitherFileNorEdits()
{
    QFETCH(QString, how);
    QFETCH(QString, cause);
    FullDiskWriter fullDisk;
    std::unique_ptr<ScratchMount> mount;
    QString folder = m_folder->path();
    if (how != "writer") {
        // Room for the old file and not for a second copy of it.
        mount = std::make_unique<ScratchMount>(QStringLiteral("size=96k"));
        if (!mount->mounted())
            QSKIP("needs root to mount a small file system");
        folder = mount->path();
    }
    const QString file = tableFile(folder);
    // The old table is put there while the folder can still be written; it is the content a failed
    // save must leave as it is.
    writeFile(file, m_builtIn.toTsv());
    if (how == "readonly")
        QVERIFY(mount->makeReadOnly());

    m_window.reset();
    // The two writers are different classes, so the cast is needed to make the choice a plain
    // FileWriter. Without it the two arms would have no common type.
    m_window = openEditor(folder, how == "writer" ? static_cast<FileWriter&>(fullDisk) : m_writer);
    QVERIFY(m_window);
    // A folder that cannot be written is told at once, before any edit.
    QCOMPARE(MessageBox::takeShown().size(), how == "readonly" ? 1 : 0);
    const QRect first = document().page(u"01.1").at(0).region;
    drag(first.center(), first.center() + QPoint(5, 5));
    const QByteArray edited = document().table().toTsv();

    MessageBox::setNextAnswer(QMessageBox::Ok);
    trigger("save");
    const QStringList shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().startsWith(QStringLiteral("Saqlab bo'lmadi")) && shown.front().contains(cause),
             qPrintable(shown.front()));
    QVERIFY2(statusText().startsWith(QStringLiteral("Saqlanmadi")), qPrintable(statusText()));
    // The file still holds the old table byte for byte, so a save must not empty or shorten it
    // before the new content is known to fit.
    QCOMPARE(contentOf(file), m_builtIn.toTsv());
    // Hidden files are listed too, so a half-written temporary file or a needless backup left
    // beside the table would be found by its name.
    QCOMPARE(
        QDir(QFileInfo(file).path()).entryList({QStringLiteral("hotspots*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("hotspots.tsv")});
    QVERIFY(document().isModified());
    // The edit survives the failure in the document and stays marked as unsaved, so the user can
    // try again or save elsewhere.
    QCOMPARE(document().table().toTsv(), edited);
    QVERIFY(m_window->windowTitle().startsWith(u'*'));
    m_window.reset(); // before the file system goes
}

void TestEditor::changedOnDisk_offersReloadOverwriteOrCopy_data()
{
    QTest::addColumn<int>("answer");
    // Each way out is known by the standard button it stands for. The button goes through the data
    // table as a number and is turned back when the answer is set.
    QTest::newRow("reload, losing the edits") << int(QMessageBox::Reset);
    QTest::newRow("overwrite") << int(QMessageBox::Save);
    QTest::newRow("a copy elsewhere") << int(QMessageBox::SaveAll);
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
}

void TestEditor::changedOnDisk_offersReloadOverwriteOrCopy()
{
    QFETCH(int, answer);
    const QString file = tableFile(m_folder->path());
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"01.1").at(0).region.center()));
    // One nudge, so that the editor has an edit to lose. Its table is kept as text to tell it from
    // the other one written below.
    QTest::keyClick(&canvas(), Qt::Key_Right);
    const QByteArray edited = document().table().toTsv();
    // Someone else's table, readable, with page 02.1's first hotspot elsewhere.
    QList<Hotspot> theirs = m_builtIn.hotspots();
    // The search goes over the modifiable list because the found hotspot is changed in place
    // through the iterator.
    const auto at =
        std::find_if(theirs.begin(), theirs.end(), [](const Hotspot& h) { return h.page == "02.1"; });
    at->region.translate(0, 4);
    const QByteArray other = HotspotTable(theirs).toTsv();
    // Written after the editor opened its table, so the file is no longer what the editor knows.
    // The save has to notice this before it writes anything.
    writeFile(file, other);
    // Nothing here makes the folder "usb"; the copy must arrive there all the same.
    const QString copy = QDir(m_folder->path()).filePath(QStringLiteral("usb/hotspots.tsv"));

    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    if (answer == QMessageBox::SaveAll)
        MessageBox::setNextFileName(copy);
    trigger("save");
    const QStringList shown = MessageBox::takeShown();
    // The question, then the note about the copy kept or the chooser; nothing else.
    QCOMPARE(shown.size(), answer == QMessageBox::Save || answer == QMessageBox::SaveAll ? 2 : 1);
    QVERIFY2(shown.front().contains(QStringLiteral("diskda o'zgargan")) &&
                 shown.front().contains(QStringLiteral("tahrirlaringiz yo'qoladi")),
             qPrintable(shown.join(u'\n')));

    switch (answer) {
    // Reloading takes the other table over the edits and leaves the file alone, so document and
    // file agree and nothing is left to save.
    case QMessageBox::Reset:
        QCOMPARE(document().table().toTsv(), other);
        QVERIFY(!document().isModified());
        QCOMPARE(contentOf(file), other);
        break;
    // Overwriting wins for the edits, but the table that was in the way is kept with ".bak" added
    // to its name, so neither version is lost.
    case QMessageBox::Save:
        QCOMPARE(contentOf(file), edited);
        QCOMPARE(contentOf(file + QStringLiteral(".bak")), other);
        QVERIFY(!document().isModified());
        QVERIFY2(statusText().startsWith(QStringLiteral("Saqlandi")), qPrintable(statusText()));
        break;
    // A copy elsewhere is not a save of this folder's table: the file keeps the other content and
    // the document remains modified.
    case QMessageBox::SaveAll:
        QCOMPARE(contentOf(copy), edited);
        QCOMPARE(contentOf(file), other);
        QVERIFY(document().isModified());
        QVERIFY2(statusText().startsWith(QStringLiteral("Nusxa saqlandi")), qPrintable(statusText()));
        break;
    // After a cancel both sides stay as they were, and the status bar says that nothing was saved.
    default:
        QCOMPARE(contentOf(file), other);
        QCOMPARE(document().table().toTsv(), edited);
        QVERIFY2(statusText().startsWith(QStringLiteral("Saqlanmadi")), qPrintable(statusText()));
    }
}

void TestEditor::readOnlyFolder_saysSoAtOnce_andACopyGoesElsewhere()
{
    ScratchMount mount(QStringLiteral("size=1m"));
    if (!mount.mounted())
        QSKIP("needs root to mount a small file system");
    writeFile(tableFile(mount.path()), m_builtIn.toTsv());
    // Made read-only after the table was put in it and before the editor opens it, so the editor
    // meets a readable table in a folder it cannot write to.
    QVERIFY(mount.makeReadOnly());
    m_window.reset();
    m_window = openEditor(mount.path(), m_writer);
    QVERIFY(m_window);
    const QStringList shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains(QStringLiteral("saqlab bo'lmaydi")) &&
                 shown.front().contains(QStringLiteral("faqat o'qish")) &&
                 shown.front().contains(QStringLiteral("«Boshqa joyga saqlash»")),
             qPrintable(shown.front()));
    QVERIFY(!document().isModified());
    QVERIFY2(statusText().contains(QStringLiteral("saqlab bo'lmaydi")), qPrintable(statusText()));

    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"01.1").at(0).region.center()));
    // Gives the copy something to show: without this edit it would equal the built-in table, and
    // the two comparisons below could not tell them apart.
    QTest::keyClick(&canvas(), Qt::Key_Down);
    const QString copy = m_folder->filePath(QStringLiteral("hotspots.tsv"));
    MessageBox::setNextFileName(copy);
    trigger("saveCopy");
    // Takes away whatever the chooser recorded without judging it, so that cleanup() does not
    // count it as an unexpected box.
    MessageBox::takeShown();
    QCOMPARE(contentOf(copy), document().table().toTsv());
    QCOMPARE(contentOf(tableFile(mount.path())), m_builtIn.toTsv());
    QVERIFY(document().isModified()); // the folder's own table is still to be saved
    // The mount is taken off when this function returns, so the window over it must be gone before
    // that.
    m_window.reset();
}

void TestEditor::ctrlWheel_zoomsAboutThePointUnderThePointer_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("to");
    QTest::addColumn<QPointF>("where"); // a fraction of the view
    // A delta of 120 is one notch of an ordinary wheel. The rows expect one notch to move one
    // entry in the zoom list, 300 % to 400 % or back.
    QTest::newRow("in, near the bottom right") << 3.0 << 120 << 4.0 << QPointF(0.8, 0.85);
    QTest::newRow("in, near the top left") << 3.0 << 120 << 4.0 << QPointF(0.15, 0.1);
    QTest::newRow("out, off the middle") << 4.0 << -120 << 3.0 << QPointF(0.7, 0.3);
}

void TestEditor::ctrlWheel_zoomsAboutThePointUnderThePointer()
{
    QFETCH(double, from);
    QFETCH(int, delta);
    QFETCH(double, to);
    QFETCH(QPointF, where);
    auto* scroll = m_window->findChild<QScrollArea*>(QStringLiteral("pageView"));
    auto* zoom = m_window->findChild<QComboBox*>(QStringLiteral("zoom"));
    QVERIFY(scroll && zoom);
    zoom->setCurrentIndex(zoom->findData(from));
    QCOMPARE(canvas().zoom(), from);
    QWidget* viewport = scroll->viewport();
    // The page is larger than the view at these zooms, scrolled to somewhere in its middle.
    QVERIFY(canvas().width() > viewport->width() && canvas().height() > viewport->height());
    // Starts away from both ends, so that the view has room to scroll either way. At an end the
    // scroll bar would stop short and the point could not be kept in place.
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum() / 3);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    const QPoint pointer(int(viewport->width() * where.x()), int(viewport->height() * where.y()));
    // Goes from the view to the canvas, which moves as the view scrolls, and from there to the
    // design pixel under the pointer. mapFrom() needs the view to be an ancestor of the canvas.
    const QPoint before = canvas().toDesign(canvas().mapFrom(viewport, pointer));

    // The event goes to the viewport, where the wheel arrives when the pointer is over the page.
    // The Ctrl key is part of the event itself, and the empty third argument means no distance in
    // pixels was given.
    QWheelEvent wheel(pointer, viewport->mapToGlobal(QPointF(pointer)), {}, {0, delta}, Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QCOMPARE(canvas().zoom(), to);
    // The pointer has not moved in the view, so the same point is mapped again through the new
    // zoom and scroll position.
    const QPoint after = canvas().toDesign(canvas().mapFrom(viewport, pointer));
    // One pixel of difference is allowed, as design pixels and scroll positions are whole numbers
    // and rounding may tip the point into its neighbour.
    QVERIFY2((after - before).manhattanLength() <= 1, qPrintable(QStringLiteral("(%1, %2) became (%3, %4)")
                                                                     .arg(before.x())
                                                                     .arg(before.y())
                                                                     .arg(after.x())
                                                                     .arg(after.y())));
}

void TestEditor::usualKeys_redoZoomAndCancelADrag()
{
    // Shortcuts reach an active window only.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    const QRect first = document().page(u"01.1").at(0).region;
    drag(first.center(), first.center() + QPoint(8, 0));
    trigger("undo");
    QCOMPARE(document().page(u"01.1").at(0).region, first);
    QTest::keyClick(m_window.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(document().page(u"01.1").at(0).region, first.translated(8, 0));

    QCOMPARE(canvas().zoom(), 2.0);
    // The keys walk the zoom list one entry at a time: up from 200 % to 300 %, then two down
    // through 200 % to 150 %. The wheel notch further on goes back up to 200 %.
    QTest::keyClick(m_window.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(canvas().zoom(), 3.0);
    QTest::keyClick(m_window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(m_window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(canvas().zoom(), 1.5);
    QWidget* viewport = m_window->findChild<QScrollArea*>(QStringLiteral("pageView"))->viewport();
    const QPointF inside(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent up(inside, viewport->mapToGlobal(inside), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    QCOMPARE(canvas().zoom(), 2.0);

    // Escape in the middle of a move: the hotspot stays, and the release after it changes nothing.
    const QRect moved = first.translated(8, 0);
    const QPoint from = canvas().toCanvas(moved.center());
    QTest::mousePress(&canvas(), Qt::LeftButton, {}, from);
    // At 200 % this is 15 design pixels across and 10 down, so a move that was not cancelled would
    // show clearly in the region.
    QTest::mouseMove(&canvas(), from + QPoint(30, 20));
    QVERIFY(canvas().dragging());
    QTest::keyClick(&canvas(), Qt::Key_Escape);
    QVERIFY(!canvas().dragging());
    QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, from + QPoint(30, 20));
    QCOMPARE(document().page(u"01.1").at(0).region, moved);
    // Cancelling gives up the move but not the selection that the press made.
    QCOMPARE(canvas().selected(), 1);
}

void TestEditor::densePage_noLabelCoversANumber_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("200 %") << 2.0;
}

// Page 11.3 has 65 hotspots in seven rows: every number stays readable, and a clip label shows
// only where it covers no number.
void TestEditor::densePage_noLabelCoversANumber()
{
    QFETCH(double, zoom);
    auto* zooms = m_window->findChild<QComboBox*>(QStringLiteral("zoom"));
    zooms->setCurrentIndex(zooms->findData(zoom));
    m_window->showPage(QStringLiteral("11.3"));
    QCOMPARE(document().page(u"11.3").size(), 65);
    // First with nothing selected, then with hotspot 30, since the selected one is promised its
    // clip label and that may push others away.
    for (int selected : {0, 30}) {
        canvas().select(selected);
        // The spots come in the order of the hotspots, so entry i belongs to number i + 1. A null
        // rectangle for the clip means its label was left out.
        const QList<LabelSpot> spots = canvas().labelSpots();
        int clips = 0;
        for (qsizetype i = 0; i < spots.size(); ++i) {
            clips += spots[i].clip.isNull() ? 0 : 1;
            // Row 1 reaches above the panel: its numbers still stand where they can be seen.
            QVERIFY2(canvas().rect().contains(spots[i].number), qPrintable(QString::number(i + 1)));
            // Goes over all pairs in both orders, because a clip covering a number is not the same
            // as the reverse. With i equal to j the second check still counts: a label may not
            // cover its own number either.
            for (qsizetype j = 0; j < spots.size(); ++j) {
                QVERIFY2(i == j || !spots[i].number.intersects(spots[j].number),
                         qPrintable(QStringLiteral("numbers of %1 and %2 overlap").arg(i + 1).arg(j + 1)));
                QVERIFY2(spots[j].clip.isNull() || !spots[i].number.intersects(spots[j].clip),
                         qPrintable(
                             QStringLiteral("the clip of %1 covers the number of %2").arg(j + 1).arg(i + 1)));
            }
        }
        // The selected hotspot must show its clip even on a crowded page; hotspot 30 is entry 29.
        if (selected != 0)
            QVERIFY(!spots[selected - 1].clip.isNull());
        // Leaving out every clip label would satisfy all the checks above, so at least one has to
        // be there.
        QVERIFY2(clips > 0, "no clip label at all");
    }
}

void TestEditor::unsavedClose_asks()
{
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"01.1").at(0).region.center()));
    QTest::keyClick(&canvas(), Qt::Key_Up);

    // Cancelling makes close() return false and the window stays. Had the answer not been
    // honoured, the window would be hidden with the edit unsaved.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    QVERIFY(!m_window->close());
    QVERIFY(m_window->isVisible());
    QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("O'zgarishlar saqlanmagan. Saqlaysizmi?")});

    MessageBox::setNextAnswer(QMessageBox::Save);
    QVERIFY(m_window->close());
    QCOMPARE(MessageBox::takeShown().size(), 1);
    const HotspotTableResult saved = HotspotTable::read(tableFile(m_folder->path()));
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    // One press of the up key is one design pixel, so the saved region is the built-in one moved
    // by (0, -1).
    QCOMPARE(saved.table.page(u"01.1").at(0).region, m_builtIn.page(u"01.1").at(0).region.translated(0, -1));

    // Unchanged since the save: closes without a word.
    m_window->show();
    QVERIFY(m_window->close());

    const QByteArray onDisk = contentOf(tableFile(m_folder->path()));
    m_window->show();
    // Closing only hid the window, so it can be shown again with its undo stack intact. The undo
    // steps back past the saved state, which makes the document differ from the file and brings
    // the question back.
    trigger("undo");
    MessageBox::setNextAnswer(QMessageBox::Discard);
    QVERIFY(m_window->close());
    QCOMPARE(MessageBox::takeShown().size(), 1);
    // Discarding must write nothing: the file still holds the nudged region although the document
    // has gone back to the old one.
    QCOMPARE(contentOf(tableFile(m_folder->path())), onDisk);
}

void TestEditor::unreadableFile_offersTheBuiltInTable()
{
    const QString file = tableFile(m_folder->path());
    const QByteArray broken = QByteArray(HotspotTable::kHeader) + "\n01.1\t1\t251\t93\t46\n";
    writeFile(file, broken);
    m_window.reset();

    MessageBox::setNextAnswer(QMessageBox::No);
    // Declining the built-in table means no editor at all: openTable() refuses and openEditor()
    // gives an empty pointer.
    QVERIFY(!openEditor(m_folder->path(), m_writer));
    const QStringList refused = MessageBox::takeShown();
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.front().contains(file) && refused.front().contains(QStringLiteral("2-satr")),
             qPrintable(refused.front()));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    m_window = openEditor(m_folder->path(), m_writer);
    QVERIFY(m_window);
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QCOMPARE(document().table().toTsv(), m_builtIn.toTsv());
    // Accepting the built-in table changes only what is open. The file that could not be read
    // stays as it was until the first save.
    QCOMPARE(contentOf(file), broken);
    trigger("save");
    QCOMPARE(contentOf(file), m_builtIn.toTsv());
    // The file it could not read is kept beside the new one, and the teacher is told where.
    QCOMPARE(contentOf(file + QStringLiteral(".bak")), broken);
    const QStringList told = MessageBox::takeShown();
    QVERIFY2(told.size() == 1 && told.front().contains(file + QStringLiteral(".bak")),
             qPrintable(told.join(u'\n')));
}

void TestEditor::typoOnOneLine_opensEveryOtherLine_andMarksItsPage()
{
    const QString file = tableFile(m_folder->path());
    QByteArray broken = m_builtIn.toTsv();
    const Hotspot third = m_builtIn.page(u"05.1").at(2);
    // The line break in front makes the text match only at the start of a row, so the replacement
    // cannot hit the same digits elsewhere in the table.
    const QByteArray row = QByteArray("\n05.1\t3\t") + QByteArray::number(third.region.left()) + '\t';
    QVERIFY(broken.contains(row));
    // Puts an x before the left edge, so that this one field is no longer a number while the row
    // keeps its full count of fields.
    broken.replace(row, QByteArray("\n05.1\t3\tx") + QByteArray::number(third.region.left()) + '\t');
    // The line is asked of the table instead of being written here, so the test still holds when
    // the built-in table gains or loses rows above it.
    const int line = int(m_builtIn.line(m_builtIn.page(u"05.1").at(2)));
    writeFile(file, broken);
    m_window.reset();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    m_window = openEditor(m_folder->path(), m_writer);
    QVERIFY(m_window);
    const QStringList shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains(QStringLiteral("05.1-sahifa — %1-satr").arg(line)),
             qPrintable(shown.front()));

    // Every other line is there; the page that lost one is marked with its line and why.
    QCOMPARE(document().page(u"05.1").size(), 19);
    for (const PageRecord& page : PageCatalogue::pages()) {
        if (page.pageId != "05.1")
            QCOMPARE(document().page(page.pageId), m_builtIn.page(page.pageId));
    }
    // Lesson 16 is page 05.1. It has 19 of its 20 hotspots, yet the mark names the unread line,
    // which tells the user more than a bare count.
    QVERIFY2(pageLine(16).endsWith(QStringLiteral("✗ o'qilmagan satr")), qPrintable(pageLine(16)));
    m_window->showPage(QStringLiteral("05.1"));
    QVERIFY2(findingsText().contains(QStringLiteral("%1-satr").arg(line)), qPrintable(findingsText()));

    // Mended by adding the hotspot again; the first save keeps the file it could not read whole.
    document().addHotspot(QStringLiteral("05.1"), third.region);
    QCOMPARE(document().page(u"05.1").size(), 20);
    // The mark must go as soon as the hotspot is back, without opening the table again.
    QVERIFY2(!pageLine(16).contains(u'✗'), qPrintable(pageLine(16)));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    trigger("save");
    QCOMPARE(contentOf(file + QStringLiteral(".bak")), broken);
    const QStringList saved = MessageBox::takeShown();
    QVERIFY2(saved.size() == 1 && saved.front().contains(QStringLiteral("hotspots.tsv.bak")),
             qPrintable(saved.join(u'\n')));
}

void TestEditor::strayLine_marksItsPage_evenWhenThePageIsWhole()
{
    // A line too short to read that names page 01.1, below the page's own nine whole rows: the
    // page obeys the rules, yet it is marked once the table is open.
    writeFile(tableFile(m_folder->path()), m_builtIn.toTsv() + "01.1\tx\t1\t2\n");
    m_window.reset();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    m_window = openEditor(m_folder->path(), m_writer);
    QVERIFY(m_window);
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QCOMPARE(document().page(u"01.1"), m_builtIn.page(u"01.1"));
    QVERIFY2(pageLine(1).endsWith(QStringLiteral("✗ o'qilmagan satr")), qPrintable(pageLine(1)));

    // Opened again from disk when a save finds the file changed: the mark stays.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"01.1").at(0).region.center()));
    QTest::keyClick(&canvas(), Qt::Key_Right);
    // This text differs from the one the editor opened, with the stray row one field shorter, so
    // the save finds the file changed and offers the reload.
    writeFile(tableFile(m_folder->path()), m_builtIn.toTsv() + "01.1\tx\t1\n");
    MessageBox::setNextAnswer(QMessageBox::Reset);
    trigger("save");
    QCOMPARE(MessageBox::takeShown().size(), 1);
    // After the reload the nudge is gone and the stray row adds nothing, so the document equals
    // the built-in table exactly.
    QCOMPARE(document().table().toTsv(), m_builtIn.toTsv());
    QVERIFY2(pageLine(1).endsWith(QStringLiteral("✗ o'qilmagan satr")), qPrintable(pageLine(1)));
}

void TestEditor::suggestPage_isOneUndoableStep()
{
    // The sample page of 01.1, its items printed under the built-in hotspots.
    const QList<Hotspot> builtIn = m_builtIn.page(u"01.1");
    drawSamplePages();
    // The pictures were replaced under the open window. Leaving the page and coming back makes the
    // editor look at its picture again.
    m_window->showPage(QStringLiteral("02.1"));
    m_window->showPage(QStringLiteral("01.1"));
    // Something to undo first, so that the suggestion's own step is seen to be one.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().toCanvas(builtIn.at(0).region.center()));
    trigger("remove");

    trigger("suggestPage");
    const QStringList shown = MessageBox::takeShown();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    // One step for the removal and one for the suggestion, however many hotspots the suggestion
    // replaced.
    QCOMPARE(document().undoStack().count(), 2);
    const QList<Hotspot> suggested = document().page(u"01.1");
    QCOMPARE(suggested.size(), 9);
    for (const Hotspot& h : builtIn) {
        const QPoint centre = h.region.center();
        // A suggestion need not match the built-in region to the pixel. It is enough that a click
        // on the old centre lands in a region that plays the same clip.
        const auto holding = std::count_if(suggested.cbegin(), suggested.cend(), [&](const Hotspot& s) {
            return s.region.contains(centre) && s.clip == h.clip;
        });
        QVERIFY2(holding >= 1, qPrintable(h.clip));
    }
    QVERIFY2(document().findings(QStringLiteral("01.1")).isEmpty(),
             qPrintable(document().findings(QStringLiteral("01.1")).join(u'\n')));
    waitForMarks();
    QVERIFY2(pageLine(1).endsWith(QStringLiteral("✓ tayyor")), qPrintable(pageLine(1)));

    trigger("undo");
    // Undoing the suggestion alone brings back the page with one hotspot removed, 8 and not 9,
    // which shows that the removal is still a step of its own.
    QCOMPARE(document().page(u"01.1").size(), 8);
}

void TestEditor::suggestAll_isOneUndoableStep()
{
    drawSamplePages();
    reopen();
    // The two choices are, in order, to include pages changed by hand and pages that already fit.
    // With both on no page is passed over, so those suggested and those not done must add up to
    // 62.
    MessageBox::setNextSuggestAll({true, true});
    MessageBox::setNextAnswer(QMessageBox::Ok);
    trigger("suggestAll");
    MessageBox::takeShown();
    const SuggestAllReport& report = m_window->lastSuggestAll();
    QCOMPARE(report.suggested.size() + report.notDone.size(), 62);
    QVERIFY(!report.suggested.isEmpty());
    // All the pages change together in one step, so a single undo is enough to get the old table
    // back.
    QCOMPARE(document().undoStack().count(), 1);
    QVERIFY(document().isModified());
    for (const QString& pageId : report.suggested)
        QCOMPARE(document().page(pageId).size(), PageCatalogue::findPage(pageId)->hotspotCount);
    for (const QString& pageId : report.notDone)
        QCOMPARE(document().page(pageId), m_builtIn.page(pageId)); // an unsure suggestion replaces nothing
    // What the suggestions produced must also be a table that can be saved and read again.
    const HotspotTableResult reread = HotspotTable::parse(document().table().toTsv());
    QVERIFY2(reread.ok(), qPrintable(reread.error));
    trigger("undo");
    QCOMPARE(document().table().toTsv(), m_builtIn.toTsv());
}

void TestEditor::suggestAll_leavesHandChangedAndFittingPagesAlone_data()
{
    QTest::addColumn<bool>("handChanged");
    QTest::addColumn<bool>("fitting");
    QTest::newRow("as it comes") << false << false;
    QTest::newRow("hand-changed pages too") << true << false;
    QTest::newRow("fitting pages too") << false << true;
}

// 01.1 changed by hand, 01.2 printed where clicks on it miss though the ink lies under its hotspots,
// 02.1's print off its hotspots, 02.2 without a picture, 04.2 a sample page that fits, 04.1 one whose
// print cannot be read surely enough to judge every click.
void TestEditor::suggestAll_leavesHandChangedAndFittingPagesAlone()
{
    QFETCH(bool, handChanged);
    QFETCH(bool, fitting);
    drawSamplePages();
    // These pictures replace ones the sample tool has just drawn, so they have to come after it
    // and before reopen(), which judges what is then on the disk.
    drawMovedScan(QStringLiteral("02.1"));
    writeFile(pictureFile(m_folder->path(), u"01.2"),
              scanned::printBesideBuiltInHotspots(
                  m_builtIn.page(u"01.2"),
                  scanned::readItemTexts(qEnvironmentVariable("SABOQ_DATA") + QStringLiteral("/items.tsv")))
                  .jpeg);
    const QString picture022 = pictureFile(m_folder->path(), u"02.2");
    // The picture is kept in memory because it is put back at the end, to see the page mended.
    const QByteArray sample022 = contentOf(picture022);
    QVERIFY(QFile::remove(picture022));
    reopen();
    QVERIFY2(pageLine(13).endsWith(QStringLiteral("✓ tayyor")), qPrintable(pageLine(13)));
    QVERIFY2(pageLine(12).endsWith(QStringLiteral("? ko'zdan kechiring")), qPrintable(pageLine(12)));
    QVERIFY2(pageLine(2).endsWith(QStringLiteral("⚠ rasmga mos emas")), qPrintable(pageLine(2)));
    m_window->showPage(QStringLiteral("01.2"));
    QVERIFY2(
        findingsText().contains(QStringLiteral("• 2 ta yozuv bosilganda boshqa yozuvning ovozi chiqadi")),
        qPrintable(findingsText()));
    m_window->showPage(QStringLiteral("01.1"));
    const QRect first = document().page(u"01.1").at(0).region;
    // Two design pixels are enough: what counts is that the page was changed by hand, not that it
    // stopped fitting.
    drag(first.center(), first.center() + QPoint(2, 0));
    const QList<Hotspot> byHand = document().page(u"01.1");
    waitForMarks();
    // Notes which pages were shown as ready before the command, to check later that the ones left
    // alone as fitting are among them.
    QStringList ready;
    for (int lesson = 1; lesson <= 62; ++lesson) {
        if (pageLine(lesson).endsWith(QStringLiteral("✓ tayyor")))
            ready << PageCatalogue::pages().at(lesson - 1).pageId;
    }

    MessageBox::setNextSuggestAll({handChanged, fitting});
    MessageBox::setNextAnswer(QMessageBox::Ok);
    trigger("suggestAll");
    const QStringList shown = MessageBox::takeShown();
    const SuggestAllReport& report = m_window->lastSuggestAll();
    // A page the command worked on ends in one of these two lists, whether or not the suggestion
    // was good enough to use.
    const QStringList tried = report.suggested + report.notDone;
    QVERIFY(tried.contains(QStringLiteral("02.1")));
    QVERIFY(tried.contains(QStringLiteral("01.2")));
    QCOMPARE(report.handChanged, handChanged ? QStringList() : QStringList{QStringLiteral("01.1")});
    // The summary names the pages it left alone.
    const QString summary = shown.isEmpty() ? QString() : shown.last();
    if (!handChanged)
        QVERIFY2(summary.contains(QStringLiteral("Qo'lda o'zgartirilgan 1 ta sahifaga tegilmadi: 01.1.")),
                 qPrintable(summary));
    if (!fitting)
        QVERIFY2(summary.contains(QStringLiteral("Rasmga allaqachon mos %1 ta sahifaga tegilmadi: %2.")
                                      .arg(report.fitting.size())
                                      .arg(report.fitting.join(QStringLiteral(", ")))),
                 qPrintable(summary));
    if (!handChanged)
        QCOMPARE(document().page(u"01.1"), byHand);
    // Asking for the fitting pages too also takes in those whose print could not be read surely,
    // so both lists of passed-over pages must be empty.
    if (fitting) {
        QVERIFY(report.fitting.isEmpty());
        QVERIFY(report.unsure.isEmpty());
        QVERIFY(tried.contains(QStringLiteral("04.2")));
        QVERIFY(tried.contains(QStringLiteral("04.1")));
    } else {
        QVERIFY(report.fitting.contains(QStringLiteral("04.2")));
        QCOMPARE(document().page(u"04.2"), m_builtIn.page(u"04.2"));
        for (const QString& pageId : report.fitting)
            QVERIFY2(ready.contains(pageId), qPrintable(pageId));
        // Left alone, but named, with how to have it suggested anyway.
        QVERIFY(report.unsure.contains(QStringLiteral("04.1")));
        QCOMPARE(document().page(u"04.1"), m_builtIn.page(u"04.1"));
        QVERIFY2(summary.contains(QStringLiteral("Rasmi ishonchli o'qilmagan %1 ta sahifaga tegilmadi")
                                      .arg(report.unsure.size())) &&
                     summary.contains(report.unsure.join(QStringLiteral(", "))) &&
                     summary.contains(QStringLiteral("«Sahifani rasmdan taklif qilish»")),
                 qPrintable(summary));
    }
    // Every page is accounted for once: worked on, changed by hand, already fitting or read
    // unsurely. A page missing from the report or named twice would upset the sum.
    QCOMPARE(tried.size() + report.handChanged.size() + report.fitting.size() + report.unsure.size(), 62);

    // Every page it could not do is named in the result, and stays marked until it is mended.
    QVERIFY(report.notDone.contains(QStringLiteral("02.2")));
    for (const QString& pageId : report.notDone)
        QVERIFY2(shown.last().contains(pageId + u':'), qPrintable(pageId));
    waitForMarks();
    QVERIFY2(pageLine(5).endsWith(QStringLiteral("✗ taklif chiqmadi")), qPrintable(pageLine(5)));
    m_window->showPage(QStringLiteral("02.2"));
    QVERIFY2(findingsText().contains(QStringLiteral("taklif chiqmadi")), qPrintable(findingsText()));
    writeFile(picture022, sample022);
    // With the picture back in its place, one nudge makes the page count as touched, so the failed
    // suggestion no longer marks it. One pixel to the left is small enough that the hotspots still
    // fit the print.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {},
                      canvas().toCanvas(document().page(u"02.2").at(0).region.center()));
    QTest::keyClick(&canvas(), Qt::Key_Left);
    waitForMarks();
    QVERIFY2(pageLine(5).endsWith(QStringLiteral("✓ tayyor")), qPrintable(pageLine(5)));
}

void TestEditor::pageStates_followThePicture_data()
{
    QTest::addColumn<QString>("picture");  // sample, moved scan, none
    QTest::addColumn<QString>("geometry"); // built-in, its print's, one removed
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("finding");
    QTest::newRow("sample page, built-in geometry") << "sample"
                                                    << "built-in"
                                                    << "✓ tayyor"
                                                    << "tayyor";
    // No miss found, but the suggestion doubts its reading of the page: never called ready.
    QTest::newRow("sample page read unsurely") << "sample unsure"
                                               << "built-in"
                                               << "? ko'zdan kechiring"
                                               << "rasmdagi yozuv ishonchli o'qilmadi";
    QTest::newRow("a scan, built-in geometry") << "moved scan"
                                               << "built-in"
                                               << "⚠ rasmga mos emas"
                                               << "yozuv ustida joy yo'q";
    QTest::newRow("a scan, hotspots over its print") << "moved scan"
                                                     << "its print's"
                                                     << "✓ tayyor"
                                                     << "tayyor";
    QTest::newRow("a hotspot removed") << "sample"
                                       << "one removed"
                                       << "✗ tuzatish kerak"
                                       << "tuzatish kerak";
    QTest::newRow("a PNG named .jpeg") << "png"
                                       << "built-in"
                                       << "? rasm o'qilmadi"
                                       << "JPEG emas: bu PNG rasm";
    QTest::newRow("no picture") << "none"
                                << "built-in"
                                << "? rasm o'qilmadi"
                                << "Rasmi bo'lmagani";
    // Never opened: a pipe would hold the editor before its window appears, /dev/zero never ends.
    QTest::newRow("a named pipe") << "fifo"
                                  << "built-in"
                                  << "? rasm o'qilmadi"
                                  << "nomli kanal (FIFO), fayl emas";
    QTest::newRow("a socket") << "socket"
                              << "built-in"
                              << "? rasm o'qilmadi"
                              << "soket, fayl emas";
    QTest::newRow("a link to /dev/zero") << "dev zero link"
                                         << "built-in"
                                         << "? rasm o'qilmadi"
                                         << "belgili qurilmaga havola, fayl emas";
    QTest::newRow("a dangling link") << "dangling link"
                                     << "built-in"
                                     << "? rasm o'qilmadi"
                                     << "mavjud bo'lmagan faylga havola";
    QTest::newRow("a folder") << "folder"
                              << "built-in"
                              << "? rasm o'qilmadi"
                              << "papka, fayl emas";
}

void TestEditor::pageStates_followThePicture()
{
    QFETCH(QString, picture);
    QFETCH(QString, geometry);
    QFETCH(QString, mark);
    QFETCH(QString, finding);
    // 04.2's sample page is read surely, 04.1's not.
    const QString pageId = picture == "sample unsure" ? QStringLiteral("04.1") : QStringLiteral("04.2");
    const PageRecord* record = PageCatalogue::findPage(pageId);
    const int lesson = record->lesson;
    // Worked out anew at each call, so the count follows the document: after one hotspot is
    // removed the first number is one below the second.
    const auto counted = [&] {
        return QStringLiteral("%1   %2 / %3   ")
            .arg(pageId)
            .arg(document().page(pageId).size())
            .arg(record->hotspotCount);
    };
    // The name has done its work in choosing page 04.1; from here on the row is an ordinary
    // sample, and the check over all 62 pages at the end runs for it too.
    if (picture == "sample unsure")
        picture = QStringLiteral("sample");
    QList<Hotspot> truth;
    if (picture != "none")
        drawSamplePages();
    if (picture == "moved scan")
        truth = drawMovedScan(pageId);
    if (picture == "png") {
        QImage png(64, 40, QImage::Format_RGB32);
        png.fill(Qt::white);
        QDir().mkpath(QFileInfo(pictureFile(m_folder->path(), pageId)).path());
        // The format is given by name and not taken from the file's ending, so PNG bytes end up
        // under the name of a JPEG.
        QVERIFY(png.save(pictureFile(m_folder->path(), pageId), "PNG"));
    }
    // Whatever is none of the four ordinary kinds is passed to putSpecialFile(), which refuses a
    // name it does not know.
    const bool special =
        picture != "sample" && picture != "moved scan" && picture != "png" && picture != "none";
    if (special)
        QVERIFY(putSpecialFile(picture, pictureFile(m_folder->path(), pageId)));
    // The pictures must all be in place by now, while the geometry is changed afterwards, because
    // those edits belong to the new window's document and would be lost with the old one.
    reopen();
    if (geometry == "its print's")
        document().replacePages({{pageId, truth}}, QStringLiteral("x"));
    else if (geometry == "one removed")
        document().removeHotspot(pageId, 1);
    m_window->showPage(pageId);
    waitForMarks();
    // Compares the whole line, so a wrong count fails as well as a wrong mark.
    QCOMPARE(pageLine(lesson), counted() + mark);
    QVERIFY2(findingsText().contains(finding), qPrintable(findingsText()));
    if (picture == "none") {
        // A picture copied in later is judged once its page is shown again.
        drawSamplePages();
        // Nothing tells the open window that pictures have arrived. Going to another page and back
        // is what makes it look again.
        m_window->showPage(QStringLiteral("04.3"));
        m_window->showPage(pageId);
        waitForMarks();
        QCOMPARE(pageLine(lesson), counted() + QStringLiteral("✓ tayyor"));
    }
    if (picture == "sample" && geometry == "built-in") {
        // The sample pages fit their built-in hotspots: none is marked, though some cannot be read
        // surely enough to be called ready.
        for (int n = 1; n <= 62; ++n)
            QVERIFY2(pageLine(n).endsWith(QStringLiteral("✓ tayyor")) ||
                         pageLine(n).endsWith(QStringLiteral("? ko'zdan kechiring")),
                     qPrintable(pageLine(n)));
    }
}

void TestEditor::marks_comeFromTheFontThePackageNeeds()
{
    const QFont font = m_window->findChild<QListWidget*>(QStringLiteral("pages"))->font();
    // QFontInfo names the font really in use. The font object itself would give back the name that
    // was asked for, even if another had been put in its place.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans Mono"));
    // A raw font is one single font file without the substitutes the toolkit draws on for
    // characters it lacks. That is why a mark missing from this font is noticed here.
    const QRawFont raw = QRawFont::fromFont(font);
    for (PageState state : {PageState::Judging, PageState::Ready, PageState::DoesNotFit, PageState::NoPicture,
                            PageState::BreaksRule}) {
        const QString mark = pageStateMark(state);
        for (const QChar c : mark)
            QVERIFY2(raw.supportsCharacter(c), qPrintable(mark));
    }
}

void TestEditor::doubleClick_playsTheClip_missingClipSaysSo()
{
    auto* player = m_window->findChild<ClipPlayer*>(QStringLiteral("player"));
    QVERIFY(player);
    const QString clip = clipFile(m_folder->path(), u"01.1/04");
    // The copy fails if the clip's folder does not exist, so that is made first.
    QDir().mkpath(QFileInfo(clip).path());
    QVERIFY(QFile::copy(qEnvironmentVariable("SABOQ_TEST_FIXTURES") + QStringLiteral("/audio/tone440.mp3"),
                        clip));

    const QPoint first = canvas().toCanvas(document().page(u"01.1").at(0).region.center()); // plays 01.1/04
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, first);
    QCOMPARE(player->fileName(), clip);
    // The state is read right after the double click, so the clip has to be started by then and
    // not at some later moment.
    QCOMPARE(player->state(), ClipPlayer::State::Sounding);
    QVERIFY(MessageBox::takeShown().isEmpty());

    const QPoint second =
        canvas().toCanvas(document().page(u"01.1").at(1).region.center()); // 01.1/05: missing
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, second);
    const QStringList shown = MessageBox::takeShown();
    QCOMPARE(shown,
             QStringList{QStringLiteral("Klip fayli yo'q: %1").arg(clipFile(m_folder->path(), u"01.1/05"))});

    // A text file named .mp3 is called what it is.
    writeFile(clipFile(m_folder->path(), u"01.1/06"), "not a sound\n");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {},
                       canvas().toCanvas(document().page(u"01.1").at(2).region.center())); // 01.1/06
    const QStringList notMp3 = MessageBox::takeShown();
    QVERIFY2(notMp3.size() == 1 && notMp3.front().contains(QStringLiteral("MP3 emas: bu matn fayli")),
             qPrintable(notMp3.join(u'\n')));

    // A named pipe is named, never opened: an open would wait for a writer for ever.
    QVERIFY(putSpecialFile(QStringLiteral("fifo"), clipFile(m_folder->path(), u"01.1/07")));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {},
                       canvas().toCanvas(document().page(u"01.1").at(6).region.center())); // 01.1/07
    const QStringList pipe = MessageBox::takeShown();
    QVERIFY2(pipe.size() == 1 && pipe.front().contains(QStringLiteral("nomli kanal (FIFO), fayl emas")),
             qPrintable(pipe.join(u'\n')));
    // Playing clips selects hotspots along the way, but double clicks must leave the table as it
    // was.
    QVERIFY(!document().isModified());
}

void TestEditor::missingPicture_saysSoOnThePage()
{
    m_window->showPage(QStringLiteral("03.4"));
    QCOMPARE(canvas().pageId(), QStringLiteral("03.4"));
    // Taking the image makes the canvas paint itself, which puts the drawing of a page without a
    // picture to the test.
    const QImage shot = canvas().grab().toImage();
    QVERIFY(!shot.isNull());
    // Editing goes on without the picture.
    drag({10, 240}, {40, 262});
    QCOMPARE(document().page(u"03.4").size(), 31);
}

void TestEditor::fileChooser_speaksUzbek_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("accept");
    QTest::newRow("choosing a folder") << false << "&Tanlash";
    QTest::newRow("saving a copy") << true << "&Saqlash";
}

// The toolkit's own chooser, as the editor shows it: columns, labels and buttons in Uzbek.
void TestEditor::fileChooser_speaksUzbek()
{
    QFETCH(bool, saving);
    QFETCH(QString, accept);
    writeFile(m_folder->filePath(QStringLiteral("eski.tsv")), "x\n");
    {
        // The time can be set only while the file is open. The block closes it again before the
        // chooser reads the folder, and opening it for reading and writing keeps its content.
        QFile old(m_folder->filePath(QStringLiteral("eski.tsv")));
        QVERIFY(old.open(QIODevice::ReadWrite));
        // A fixed time makes the text of the date column known in advance. The hour and minute,
        // 14:07, also show that a single-digit minute keeps its zero.
        QVERIFY(
            old.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    }
    QFileDialog chooser(m_window.get(), QStringLiteral("x"), m_folder->path());
    MessageBox::prepareChooser(chooser);
    if (saving)
        chooser.setAcceptMode(QFileDialog::AcceptSave);
    else
        chooser.setFileMode(QFileDialog::Directory);
    // The four columns are seen in the detailed view only; the plain list shows nothing but names.
    chooser.setViewMode(QFileDialog::Detail);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    auto* details = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(details);
    QStringList columns;
    for (int c = 0; c < 4; ++c)
        columns << details->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(columns, (QStringList{QStringLiteral("Nomi"), QStringLiteral("Hajmi"), QStringLiteral("Turi"),
                                   QStringLiteral("O'zgargan vaqti")}));
    QCOMPARE(chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Qayerda:"));
    // What each entry is, in the "Turi" column.
    QStringList types;
    // The chooser fills its list in the background, so the count is tried again until it is right
    // or time runs out. The two entries are the Images folder from init() and eski.tsv.
    QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 2);
    for (int row = 0; row < details->model()->rowCount(details->rootIndex()); ++row)
        types << details->model()->index(row, 2, details->rootIndex()).data().toString();
    // Sorted, because the order in which the chooser lists its entries is not what is being
    // tested.
    types.sort();
    QCOMPARE(types, (QStringList{QStringLiteral("Papka"), QStringLiteral("TSV fayli")}));
    // When it was changed, the month named in Uzbek.
    QStringList dates;
    for (int row = 0; row < details->model()->rowCount(details->rootIndex()); ++row) {
        const QModelIndex name = details->model()->index(row, 0, details->rootIndex());
        // The folder's own time depends on when the test ran, so only the file whose time was set
        // above is looked at.
        if (name.data().toString() == u"eski.tsv")
            dates << name.siblingAtColumn(3).data().toString();
    }
    QCOMPARE(dates, QStringList{QStringLiteral("5-mart 2026, 14:07")});
    auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton* b : buttons->buttons())
        texts << b->text();
    // The order of the buttons differs between desktops, so they are sorted before comparing. The
    // accept button's text starts with "&", which sorts before letters and puts it first.
    texts.sort();
    QCOMPARE(texts, (QStringList{accept, QStringLiteral("Bekor qilish")}));
}

// Makes the main function, with the application object that widgets need, and runs the slots of
// the class. The .moc file below is needed because a class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"
