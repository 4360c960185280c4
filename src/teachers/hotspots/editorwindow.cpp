// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorwindow.h"

#include "contentfiles.h"
#include "hotspotdocument.h"
#include "hotspotsuggest/suggest.h"
#include "media/audio/clipplayer.h"
#include "media/contentfile.h"
#include "media/error.h"
#include "messagebox.h"
#include "pagecanvas.h"
#include "pagegeometry.h"
#include "pagejudge.h"
#include "pagepicture.h"
#include "pagereport.h"
#include "primerdata/pagecatalogue.h"
#include "teacherwords.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cerrno>
#include <pwd.h>
#include <unistd.h>

namespace saboq::hotspots {

namespace {

// Zoom choices: 0 fits the page into the window.
const QList<QPair<QString, double>> kZooms = {
    {QStringLiteral("Oynaga moslash"), 0}, {QStringLiteral("100 %"), 1.0}, {QStringLiteral("150 %"), 1.5},
    {QStringLiteral("200 %"), 2.0},        {QStringLiteral("300 %"), 3.0}, {QStringLiteral("400 %"), 4.0},
};

// A page 03.1 with 4 hotspots where the catalogue counts 5 reads "03.1   4 / 5" followed by the
// mark.
QString pageLine(const PageRecord& page, const QList<Hotspot>& hotspots, const QString& mark)
{
    return QStringLiteral("%1   %2 / %3   %4")
        .arg(page.pageId)
        .arg(hotspots.size())
        .arg(page.hotspotCount)
        .arg(mark);
}

QColor stateColour(PageState state)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // state added later. BreaksRule ends at the red below, which refreshPage also borrows for
    // pages that got no sure suggestion.
    switch (state) {
    case PageState::Ready:
        return {0x10, 0x70, 0x20};
    case PageState::Unsure:
    case PageState::DoesNotFit:
    case PageState::NoPicture:
        return {0xA0, 0x58, 0x00};
    case PageState::Judging:
        return {0x60, 0x60, 0x60};
    case PageState::BreaksRule:
        break;
    }
    return {0xB0, 0x10, 0x10};
}

// The name the technician types into the command that lets this user write the content folder.
QString userName()
{
    // getpwuid returns null for an account without an entry, and the USER variable then stands in.
    // The name is copied at once, because the entry lives in storage that a later lookup may
    // overwrite.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : qEnvironmentVariable("USER");
}

} // namespace

// Ties the parts together: m_document holds the table being edited, m_file reads and saves it,
// m_judge checks pages against their pictures, and the list, canvas and side panel show the
// outcome. An edit reaches the screen through pageChanged and a verdict through judged. The
// document starts empty; openTable fills it.
EditorWindow::EditorWindow(const QString& folder, AudioService& audio, FileWriter& writer, QWidget* parent)
    : QMainWindow(parent), m_folder(folder), m_file(tableFile(folder), writer),
      m_document(std::make_unique<HotspotDocument>(HotspotTable()))
{
    setObjectName(QStringLiteral("HotspotEditor"));
    m_player = new ClipPlayer(audio, this);
    m_player->setObjectName(QStringLiteral("player"));
    m_builtIn = HotspotTable::readEmbedded().table;
    m_judge = std::make_unique<PageJudge>(
        [this](const QString& pageId, QString* problem) { return pagePicture(pageId, problem); },
        judgeFitToPicture);
    // The order matters: buildActions connects to m_canvas, which buildParts creates, and
    // connectParts needs the document, the list, the canvas and the judge to exist.
    buildParts();
    buildActions();
    connectParts();
}

EditorWindow::~EditorWindow() = default;

// Returns false when the teacher turns down the built-in table offered in place of an unreadable
// file; the document then stays as it was.
bool EditorWindow::openTable()
{
    const std::optional<TableFile::Opened> opened = readTable();
    if (!opened)
        return false;
    // Done before the loop below, because refreshPage looks into m_unreadLines to choose a page's
    // mark.
    noteUnreadLines(opened->unreadLines);
    {
        // Opened whole, not edited: every page is judged and listed below, and the pages with
        // unread lines keep their mark until they are changed.
        const QSignalBlocker opening(m_document.get());
        m_document->reset(opened->table);
    }
    // The blocked reset told nobody of the new pages, so each is handed to the judge and drawn
    // here. The judged signal redraws a line once its verdict has come.
    for (const PageRecord& page : PageCatalogue::pages()) {
        m_judge->judge(page.pageId, m_document->page(page.pageId));
        refreshPage(page.pageId);
    }
    // Changing the row emits currentRowChanged, and that is what brings the first page onto the
    // canvas.
    m_pages->setCurrentRow(0);
    refreshTitle();
    // Comes last because its message boxes wait for an answer: by then the window behind them is
    // filled.
    announceOpened(*opened);
    return true;
}

std::optional<TableFile::Opened> EditorWindow::readTable()
{
    TableFile::Opened opened = m_file.open();
    if (opened.error.isEmpty())
        return opened;
    const QString text = QStringLiteral("Bosiladigan joylar jadvalini o'qib bo'lmadi:\n%1\n\nDasturdagi "
                                        "ichki jadvaldan boshlaysizmi? "
                                        "Fayl siz «Saqlash»ni bosmaguningizcha o'zgarmaydi.")
                             .arg(opened.error);
    if (MessageBox::question(this, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
        QMessageBox::Yes)
        return std::nullopt;
    // opened.error is left filled, so that announceOpened can tell a file that was refused from a
    // folder without one. m_file still holds the stamp of the folder's file, and a later save
    // compares against that.
    opened.table = HotspotTable::readEmbedded().table;
    opened.source = TableFile::Source::BuiltIn;
    return opened;
}

void EditorWindow::announceOpened(const TableFile::Opened& opened)
{
    if (opened.source == TableFile::Source::BuiltIn)
        statusBar()->showMessage(
            opened.error.isEmpty()
                ? QStringLiteral("Papkada hotspots.tsv yo'q: dasturdagi ichki jadval ochildi.")
                : QStringLiteral(
                      "Dasturdagi ichki jadval ochildi; papkadagi fayl «Saqlash»gacha o'zgarmaydi."));
    // Said last, so that the status line keeps it.
    warnIfReadOnly();
    if (opened.unreadLines.isEmpty())
        return;
    QStringList lines;
    for (const UnreadLine& line : opened.unreadLines)
        lines << (line.page.isEmpty() ? line.textUz
                                      : QStringLiteral("%1-sahifa — %2").arg(line.page, line.textUz));
    // Counted before the closing line is added to the list: 20 lines shown and 5 more give 25 in
    // the text, though the list then has 21 entries.
    const qsizetype unread = lines.size() + opened.moreUnreadLines;
    if (opened.moreUnreadLines > 0)
        lines << QStringLiteral("… va yana %1 ta satr").arg(opened.moreUnreadLines);
    MessageBox::list(this,
                     QStringLiteral("%1 faylining %2 ta satrini o'qib bo'lmadi. Qolgan hamma satrlar "
                                    "ochildi; bu satrlarning sahifalari ro'yxatda «o'qilmagan satr» deb "
                                    "belgilangan: ularni tuzating. Birinchi saqlashda eski fayl yonida "
                                    "nusxa bo'lib qoladi.")
                         .arg(m_file.path())
                         .arg(unread),
                     lines);
}

void EditorWindow::buildParts()
{
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(buildPageList(central));
    layout->addLayout(buildPageView(central), 1);
    layout->addLayout(buildSidePanel(central));
    setCentralWidget(central);
}

QListWidget* EditorWindow::buildPageList(QWidget* central)
{
    m_pages = new QListWidget(central);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The state marks (✓ ✗ ⚠ …) are all in DejaVu Sans Mono, which the package depends on.
    QFont listFont(QStringLiteral("DejaVu Sans Mono"));
    listFont.setStyleHint(QFont::Monospace);
    m_pages->setFont(listFont);
    m_pages->setMinimumWidth(300);
    m_pages->setMaximumWidth(320);
    m_pages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows follow the catalogue, and the code goes both ways: currentRowChanged takes
    // pages().at(row), while refreshPage and showPage take row lesson - 1. The two agree only
    // while the catalogue has one page per lesson, in order from 1. The text of each row comes
    // later, from refreshPage.
    for (const PageRecord& page : PageCatalogue::pages()) {
        auto* item = new QListWidgetItem(m_pages);
        item->setData(Qt::UserRole, page.pageId);
    }
    return m_pages;
}

QVBoxLayout* EditorWindow::buildPageView(QWidget* central)
{
    auto* middle = new QVBoxLayout;
    m_pageTitle = new QLabel(central);
    m_pageTitle->setObjectName(QStringLiteral("pageTitle"));
    QFont titleFont = m_pageTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_pageTitle->setFont(titleFont);
    middle->addWidget(m_pageTitle);
    m_scroll = new QScrollArea(central);
    m_scroll->setObjectName(QStringLiteral("pageView"));
    m_scroll->setAlignment(Qt::AlignCenter);
    // The canvas is built on the document, which is why the constructor creates m_document before
    // any of the parts.
    m_canvas = new PageCanvas(*m_document, m_scroll);
    m_canvas->setObjectName(QStringLiteral("canvas"));
    m_scroll->setWidget(m_canvas);
    // The viewport gets the wheel and resize events that eventFilter turns into zooming and
    // refitting.
    m_scroll->viewport()->installEventFilter(this);
    middle->addWidget(m_scroll, 1);
    return middle;
}

QVBoxLayout* EditorWindow::buildSidePanel(QWidget* central)
{
    auto* side = new QVBoxLayout;
    auto* findingsTitle = new QLabel(QStringLiteral("Tekshiruv"), central);
    // Borrows the larger bold font set in buildPageView, which therefore has to run before this
    // method.
    findingsTitle->setFont(m_pageTitle->font());
    side->addWidget(findingsTitle);
    m_findings = new QLabel(central);
    m_findings->setObjectName(QStringLiteral("findings"));
    m_findings->setWordWrap(true);
    m_findings->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_findings->setMinimumWidth(220);
    m_findings->setMaximumWidth(280);
    side->addWidget(m_findings, 1);
    m_selection = new QLabel(central);
    m_selection->setObjectName(QStringLiteral("selection"));
    m_selection->setWordWrap(true);
    m_selection->setMaximumWidth(280);
    side->addWidget(m_selection);
    auto* help = new QLabel(
        QStringLiteral(
            "Bo'sh joyda sudrang — yangi joy.\nBosing — tanlash, sudrang — surish, "
            "burchakdagi kvadratchalar — o'lchamini o'zgartirish.\n"
            "Delete — o'chirish, strelkalar — 1 pikselga surish.\n"
            "Ikki marta bosing — klipni tinglash.\n"
            "Esc — sudrashni bekor qilish; Ctrl+Y — qaytarish.\n"
            "Ctrl va + / − — kattalik; Ctrl va g'ildirak — ko'rsatgich turgan joyni kattalashtirish."),
        central);
    help->setWordWrap(true);
    help->setMaximumWidth(280);
    side->addWidget(help);
    return side;
}

void EditorWindow::connectParts()
{
    // Runs for each page the document reports as changed, be it by an edit, a suggestion, an undo
    // or a reload. refreshPage goes before refreshFindings because it may drop the page from
    // m_notSuggested, which the findings read.
    connect(m_document.get(), &HotspotDocument::pageChanged, this, [this](const QString& pageId) {
        // A page that obeys the rules after a change counts as mended, and its notes on unread
        // lines go. While reload replaces the table this is held back: those notes have just been
        // taken from the file, and the change is no repair.
        if (!m_replacingTable && obeysRules(pageId))
            m_unreadLines.remove(pageId);
        m_judge->judge(pageId, m_document->page(pageId));
        refreshPage(pageId);
        // An undo or a redo of another page brings that page to view.
        if (m_followChanges && pageId != m_canvas->pageId()) {
            // Cleared before the page is shown, so a step that changes many pages, such as undoing
            // a suggestion for all of them, jumps once, to the first changed page not in view.
            m_followChanges = false;
            showPage(pageId);
        }
        refreshFindings();
        refreshSelection();
    });
    connect(&m_document->undoStack(), &QUndoStack::cleanChanged, this, [this] { refreshTitle(); });
    // The row is -1 when the list has no current item, and the page in view then stays.
    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showPage(PageCatalogue::pages().at(row).pageId);
    });
    connect(m_canvas, &PageCanvas::selectionChanged, this, [this] { refreshSelection(); });
    connect(m_canvas, &PageCanvas::playRequested, this, [this](int position) { play(position); });

    // A verdict may arrive for a page that is not in view: its line in the list is redrawn, and
    // the findings beside the canvas are left alone.
    connect(m_judge.get(), &PageJudge::judged, this, [this](const QString& pageId) {
        refreshPage(pageId);
        if (pageId == m_canvas->pageId())
            refreshFindings();
    });
}

void EditorWindow::warnIfReadOnly()
{
    const QString problem = m_file.writeProblem();
    if (problem.isEmpty())
        return;
    const int errnum = m_file.writeErrno();
    QString text = QStringLiteral("Bu papkaga saqlab bo'lmaydi: %1\nSabab: %2.\n\n")
                       .arg(QFileInfo(m_file.path()).absolutePath(), problem);
    // The advice about the group is given only when a right is missing. On a disk mounted
    // read-only (EROFS) joining the group would change nothing.
    if (errnum == EACCES || errnum == EPERM)
        text += QStringLiteral("O'qituvchilar bu papkaga «saboq» guruhi orqali yozadi. Texnikdan "
                               "«adduser %1 saboq» buyrug'ini bajarishni so'rang, keyin tizimdan chiqib, "
                               "qayta kiring.\n\n")
                    .arg(userName());
    text += QStringLiteral("Shungacha ham ishlayverishingiz mumkin: ishingizni «Boshqa joyga saqlash» bilan "
                           "boshqa joyga (masalan, fleshkaga) saqlang.");
    statusBar()->showMessage(QStringLiteral("Bu papkaga saqlab bo'lmaydi: %1").arg(problem));
    MessageBox::warning(this, text);
}

void EditorWindow::buildActions()
{
    QToolBar* bar = addToolBar(QStringLiteral("Buyruqlar"));
    bar->setObjectName(QStringLiteral("commands"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes an action owned by the window, puts it on the toolbar and returns it, so that the
    // caller can add keys or a tooltip or switch it on and off. slot is auto because each lambda
    // passed in has a type of its own.
    const auto add = [this, bar](const char* name, const QString& text, QKeySequence key, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        bar->addAction(action);
        return action;
    };
    add("save", QStringLiteral("Saqlash"), QKeySequence::Save, [this] { save(); });
    add("saveCopy", QStringLiteral("Boshqa joyga saqlash"), QKeySequence::SaveAs, [this] { saveCopy(); });
    bar->addSeparator();
    // Undo and redo run inside followChanges, which lets the pageChanged handler bring a page out
    // of view onto the canvas.
    QAction* undo = add("undo", QStringLiteral("Orqaga"), QKeySequence::Undo,
                        [this] { followChanges([this] { m_document->undoStack().undo(); }); });
    QAction* redo = add("redo", QStringLiteral("Qaytarish"), QKeySequence::Redo,
                        [this] { followChanges([this] { m_document->undoStack().redo(); }); });
    // Ctrl+Y and Ctrl+Shift+Z both, whatever the platform's own redo key is; a key given twice
    // would make the shortcut ambiguous and dead.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        if (!redoKeys.contains(key))
            redoKeys << key;
    }
    // setShortcuts replaces the key that add has set, so the list has to hold the platform's redo
    // keys as well as the two added here.
    redo->setShortcuts(redoKeys);
    // The undo stack starts empty and its signals tell of changes only, so the first state is set
    // by hand.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(&m_document->undoStack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&m_document->undoStack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    bar->addSeparator();
    QAction* remove =
        add("remove", QStringLiteral("O'chirish"), QKeySequence(), [this] { m_canvas->removeSelected(); });
    // The local variable play hides the method of the same name inside the lambda, hence
    // this->play.
    QAction* play = add("play", QStringLiteral("Tinglash"), QKeySequence(Qt::Key_Space),
                        [this] { this->play(m_canvas->selected()); });
    remove->setEnabled(false);
    play->setEnabled(false);
    // Positions count from 1, and 0 means that nothing is selected.
    connect(m_canvas, &PageCanvas::selectionChanged, this, [remove, play](int position) {
        remove->setEnabled(position != 0);
        play->setEnabled(position != 0);
    });
    bar->addSeparator();
    QAction* one = add("suggestPage", QStringLiteral("Sahifani rasmdan taklif qilish"), QKeySequence(),
                       [this] { suggest(false); });
    QAction* all = add("suggestAll", QStringLiteral("Hamma sahifalarni taklif qilish"), QKeySequence(),
                       [this] { suggest(true); });
    one->setToolTip(
        QStringLiteral("Bu sahifaning joylarini rasmidan topib taklif qiladi (bitta qadam, «Orqaga» bilan "
                       "qaytadi)."));
    all->setToolTip(QStringLiteral("62 sahifaning hammasini rasmlaridan taklif qiladi (bitta qadam)."));
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Kattalik: "), bar));
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    // Each entry carries its factor as item data. applyZoom and stepZoom read that and not the
    // text, so the wording can change freely, but entry 0 must remain the fitting one.
    for (const auto& [text, zoom] : kZooms)
        m_zoom->addItem(text, zoom);
    m_zoom->setCurrentIndex(0);
    bar->addWidget(m_zoom);
    // Connected after the box is filled, since adding the first entry already changes the current
    // index.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    QAction* zoomIn = add("zoomIn", QStringLiteral("+"), QKeySequence(), [this] { stepZoom(1); });
    QAction* zoomOut = add("zoomOut", QStringLiteral("−"), QKeySequence(), [this] { stepZoom(-1); });
    // Ctrl+= as well: on most keyboards "+" needs Shift.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    zoomOut->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    zoomIn->setToolTip(QStringLiteral("Kattalashtirish (Ctrl va +, yoki Ctrl bilan g'ildirak)"));
    zoomOut->setToolTip(QStringLiteral("Kichraytirish (Ctrl va −, yoki Ctrl bilan g'ildirak)"));
}

// The flag is up only while step runs, and the document's signals arrive within that time. It is
// lowered here as well as in the handler, because a step that stays on the page in view never uses
// it up, and the next suggestion for all pages would then jump away.
void EditorWindow::followChanges(const std::function<void()>& step)
{
    m_followChanges = true;
    step();
    m_followChanges = false;
}

void EditorWindow::stepZoom(int steps)
{
    // From the zoom in use, fitted or not, to the next fixed one that way.
    const double now = m_canvas->zoom();
    // From a fitted zoom of 1.3, a step up picks 150 % and a step down 100 %. Entry 0 is passed
    // over because it stands for fitting, not for a size. The margin of 1e-6 keeps a zoom of 1.5
    // from finding 150 % again, and index stays -1 when there is nothing further that way.
    int index = -1;
    if (steps > 0) {
        for (int i = 1; i < m_zoom->count() && index < 0; ++i) {
            if (m_zoom->itemData(i).toDouble() > now + 1e-6)
                index = i;
        }
    } else {
        for (int i = m_zoom->count() - 1; i >= 1 && index < 0; --i) {
            if (m_zoom->itemData(i).toDouble() < now - 1e-6)
                index = i;
        }
    }
    if (index >= 0)
        m_zoom->setCurrentIndex(index);
}

// Keeps the spot under the pointer in place: notes which design point lies there, changes the
// zoom, then scrolls until that point is back at inViewport.
void EditorWindow::zoomAbout(int steps, QPoint inViewport)
{
    const double before = m_canvas->zoom();
    const QPoint onCanvas = m_canvas->mapFrom(m_scroll->viewport(), inViewport);
    const QPoint design = m_canvas->toDesign(onCanvas);
    // What is left between the pointer and the place where its whole design point is drawn. At a
    // high zoom one design pixel covers several on the screen, and without this rest the page
    // would shift a little at each step.
    const QPointF withinPixel = onCanvas - m_canvas->toCanvas(design);
    stepZoom(steps);
    // At the largest or smallest step nothing has changed, so the scroll position is left alone.
    if (qFuzzyCompare(m_canvas->zoom(), before))
        return;
    // The canvas has its new size and the scroll bars their new ranges: bring the design point back
    // under the pointer. A page smaller than the view stays centred, as the view keeps it.
    const QPoint now = m_canvas->toCanvas(design) + (withinPixel * (m_canvas->zoom() / before)).toPoint();
    // With the point now at x = 900 on the canvas and the pointer at x = 200 in the view, the bar
    // goes to 700. A value outside the bar's range is cut to its ends by setValue.
    m_scroll->horizontalScrollBar()->setValue(now.x() - inViewport.x());
    m_scroll->verticalScrollBar()->setValue(now.y() - inViewport.y());
}

void EditorWindow::applyZoom()
{
    double zoom = m_zoom->currentData().toDouble();
    // Fits a page of 430 by 270 into the view less 24 pixels each way, the tighter side deciding:
    // a view of 454 by 564 leaves 430 by 540, the ratios are 1.0 and 2.0, and the zoom is 1.0.
    // Below 0.5 it does not shrink further, and the page has to be scrolled.
    if (zoom <= 0) {
        const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
        zoom = qMax(0.5, qMin(room.width() / 430.0, room.height() / 270.0));
    }
    m_canvas->setZoom(zoom);
}

// Judges the rows in the document alone. Lines of the file that could not be read are not counted
// here; refreshPage adds them where it needs them.
bool EditorWindow::obeysRules(const QString& pageId) const
{
    return m_document->findings(pageId).isEmpty();
}

void EditorWindow::noteUnreadLines(const QList<UnreadLine>& lines)
{
    // Starts afresh, so notes from a table opened earlier do not linger. A line whose page is
    // unclear has no row in the list to be marked on and is passed over.
    m_unreadLines.clear();
    for (const UnreadLine& line : lines) {
        if (!line.page.isEmpty())
            m_unreadLines[line.page] << QStringLiteral("fayldagi satr o'qilmadi: %1").arg(line.textUz);
    }
}

void EditorWindow::refreshPage(const QString& pageId)
{
    const PageRecord* record = PageCatalogue::findPage(pageId);
    if (record == nullptr || m_pages == nullptr)
        return;
    // An unread line counts like a broken rule: the rows that were read may look right while one
    // is lacking.
    const PageState state =
        pageState(obeysRules(pageId) && !m_unreadLines.contains(pageId), m_judge->verdict(pageId));
    // Must come before the mark is chosen: a page that has become ready, by hand or by a
    // suggestion, loses the note that no sure suggestion was found for it.
    if (state == PageState::Ready)
        m_notSuggested.remove(pageId);
    const QString mark = pageListMark(state, m_unreadLines.contains(pageId), m_notSuggested.contains(pageId));
    QListWidgetItem* item = m_pages->item(record->lesson - 1);
    item->setText(pageLine(*record, m_document->page(pageId), mark));
    // The red of a failed suggestion goes before the colour of the state, so the page stands out
    // even if its state alone would be shown more mildly.
    item->setForeground(m_notSuggested.contains(pageId) ? stateColour(PageState::BreaksRule)
                                                        : stateColour(state));
}

void EditorWindow::refreshTitle()
{
    setWindowTitle(QStringLiteral("%1%2 — Saboq: bosiladigan joylar muharriri")
                       .arg(m_document->isModified() ? QStringLiteral("* ") : QString(),
                            QDir::toNativeSeparators(m_folder)));
}

void EditorWindow::refreshFindings()
{
    const QString pageId = m_canvas->pageId();
    // Gathers what is known against the page from three places: unread lines, broken rules and a
    // failed suggestion. reportPage weighs these notes together with the verdict and returns both
    // the text and the state.
    QStringList notes = m_unreadLines.value(pageId) + m_document->findings(pageId);
    if (m_notSuggested.contains(pageId))
        notes << QStringLiteral("rasmdan taklif chiqmadi: %1").arg(m_notSuggested.value(pageId).join(u' '));
    const std::optional<FitVerdict> verdict = m_judge->verdict(pageId);
    const PageReport report = reportPage(pageId, notes, verdict);
    const PageState state = report.state;
    // Items and hotspots are marked on the canvas only for a page judged not to fit. In the other
    // states the marks are emptied, or those of an earlier verdict would remain on the picture.
    if (verdict && state == PageState::DoesNotFit)
        m_canvas->setMisfits(verdict->itemsWithoutHotspot + verdict->itemsPlayingAnother,
                             verdict->misplacedHotspots);
    else
        m_canvas->setMisfits({}, {});
    m_findings->setText(report.text);
    m_findings->setStyleSheet(QStringLiteral("color: %1").arg(stateColour(state).name()));
}

void EditorWindow::refreshSelection()
{
    const QList<Hotspot> hotspots = m_document->page(m_canvas->pageId());
    const int position = m_canvas->selected();
    // Besides 0 for no selection this catches a position past the end, as when the page has fewer
    // hotspots than when the selection was made.
    if (position < 1 || position > hotspots.size()) {
        m_selection->clear();
        return;
    }
    // position counts from 1 and the list from 0, so position 3 is hotspots[2]; the reading
    // numbers are looked up in the same way.
    const Hotspot& h = hotspots[position - 1];
    const QRect& r = h.region;
    m_selection->setText(
        QStringLiteral("Tanlangan: ro'yxatda %1-joy, o'qish tartibida %2-joy, %3 klipini o'ynaydi.\n"
                       "Chapdan %4, tepadan %5, eni %6, bo'yi %7.")
            .arg(position)
            .arg(readingNumbers(hotspots).at(position - 1))
            .arg(h.clip)
            .arg(r.left())
            .arg(r.top())
            .arg(r.width())
            .arg(r.height()));
}

QImage EditorWindow::pagePicture(const QString& pageId, QString* missingText) const
{
    // Assigns the problem text each time, even when it is empty, so missingText must not be null.
    // The constructor hands this method to the judge too, and the canvas and the judge thus read
    // pictures in the same way.
    PagePicture picture = readPagePicture(m_folder, pageId);
    *missingText = std::move(picture.problemUz);
    return std::move(picture.image);
}

void EditorWindow::showPage(const QString& pageId)
{
    const PageRecord* record = PageCatalogue::findPage(pageId);
    if (record == nullptr)
        return;
    // Keeps the list and the canvas on the same page. When the row differs, changing it emits
    // currentRowChanged, which calls this method again with the rows equal; the outer call then
    // has nothing left to do.
    if (m_pages->currentRow() != record->lesson - 1) {
        m_pages->setCurrentRow(record->lesson - 1); // comes back here
        return;
    }
    QString missing;
    const QImage picture = pagePicture(pageId, &missing);
    m_canvas->showPage(pageId, picture, missing);
    // A picture copied in since the page was judged without one is judged when its page is shown.
    if (const std::optional<FitVerdict> verdict = m_judge->verdict(pageId);
        verdict && !verdict->pictureRead && !picture.isNull()) {
        // judge is asked anew because the old verdict says that no picture was read, and
        // refreshPage then replaces the mark that came from it.
        m_judge->judge(pageId, m_document->page(pageId));
        refreshPage(pageId);
    }
    m_pageTitle->setText(QStringLiteral("%1-dars, %2-sahifa").arg(record->lesson).arg(pageId));
    // The chosen zoom carries over from page to page and is applied again to the picture now
    // shown.
    applyZoom();
    refreshFindings();
}

void EditorWindow::play(int position)
{
    const QList<Hotspot> hotspots = m_document->page(m_canvas->pageId());
    // Space and a double click both end here, and the position may be 0 or out of date, so it is
    // checked before it is used as an index.
    if (position < 1 || position > hotspots.size())
        return;
    const QString path = clipFile(m_folder, hotspots[position - 1].clip);
    // Only a regular file is handed to the audio service: a pipe there would hold the window.
    const ContentFileStatus status = checkContentFile(path);
    // A missing file gets a message of its own, while the other faults share one that adds the
    // cause.
    if (status.fault == ContentFileFault::Missing) {
        MessageBox::warning(this, QStringLiteral("Klip fayli yo'q: %1").arg(path));
        return;
    }
    if (!status.ok()) {
        MessageBox::warning(this,
                            QStringLiteral("Klipni o'ynab bo'lmadi: %1\n%2.").arg(path, status.textUz()));
        return;
    }
    // A file that passed the check can still fail to play. The head of the file goes to
    // clipTroubleUz together with the error, to word the cause for the teacher.
    try {
        m_player->playClip(path);
        statusBar()->showMessage(QStringLiteral("Tinglanmoqda: %1").arg(hotspots[position - 1].clip));
    } catch (const Error& error) {
        MessageBox::warning(this, QStringLiteral("Klipni o'ynab bo'lmadi: %1\n%2.")
                                      .arg(path, clipTroubleUz(readContentFileHead(path, 512).bytes, error)));
    }
}

void EditorWindow::suggest(bool everyPage)
{
    // For a single page the suggestion is put in place even when it has problems, and the teacher
    // is told what to mend by hand. The run over many pages below is stricter and leaves such a
    // page as it was.
    if (!everyPage) {
        const QString pageId = m_canvas->pageId();
        QString missing;
        const QImage picture = pagePicture(pageId, &missing);
        // Without a picture nothing is changed, so the hotspots already there are kept.
        if (picture.isNull()) {
            MessageBox::warning(this, QStringLiteral("Taklif qilib bo'lmadi: %1").arg(missing));
            return;
        }
        const PageSuggestion suggestion = suggestPage(picture, pageId);
        m_document->replacePages({{pageId, suggestion.hotspots}}, QStringLiteral("Sahifani taklif qilish"));
        if (!suggestion.problems.isEmpty())
            MessageBox::warning(this, QStringLiteral("Taklif qilindi, lekin qo'lda tuzatish kerak:\n%1")
                                          .arg(suggestion.problems.join(u'\n')));
        return;
    }

    SuggestAllChoice choice;
    if (!MessageBox::askSuggestAll(this, &choice))
        return;
    // Which pages already fit must be known before any is left alone for it.
    m_judge->waitForAll();
    SuggestAllReport report;
    // The choice decides which kinds of page are tried. Those left alone are noted in report at
    // once, and the same report is then filled further by suggestPages.
    const QStringList toTry = pagesToSuggest(
        m_document->table(), m_builtIn, choice,
        [this](const QString& pageId) { return pageState(obeysRules(pageId), m_judge->verdict(pageId)); },
        &report);

    // Behind a modal progress box: the window keeps drawing, and no edit can slip in before the
    // suggestions are put in place.
    QProgressDialog progress(QStringLiteral("Sahifalar rasmlaridan taklif qilinmoqda…"), QString(), 0,
                             int(toTry.size()), this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::ApplicationModal);
    // The box appears only when the work is expected to take longer than 300 ms, so a quick run
    // does not make it flash.
    progress.setMinimumDuration(300);
    // Runs on this thread while the workers read the pictures. Handling events here keeps the
    // window drawn, and leaving out user input keeps clicks and keys from starting another command
    // in the middle of the run.
    suggestPages(m_folder, toTry, &report, [&progress](int done) {
        progress.setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    progress.setValue(int(toTry.size()));

    // Set before replacePages, because the pageChanged handler draws list lines and findings from
    // it. Assigning the whole map also drops the notes of an earlier run.
    m_notSuggested = report.problems;
    m_lastSuggestAll = report;
    // With no sure suggestion at all the document is not touched, and no empty step is offered for
    // undoing.
    if (!report.hotspots.isEmpty())
        m_document->replacePages(report.hotspots, QStringLiteral("Hamma sahifalarni taklif qilish"));
    // Pages whose hotspots did not change send no signal, yet their mark may have come or gone
    // with m_notSuggested, so the whole list is redrawn.
    for (const PageRecord& record : PageCatalogue::pages())
        refreshPage(record.pageId);
    refreshFindings();

    const SuggestAllSummary summary = summarizeSuggestAll(report);
    statusBar()->showMessage(summary.statusLine);
    // The list box is used only when there are failed pages to name, each with its reason.
    if (summary.failed.isEmpty())
        MessageBox::information(this, summary.text);
    else
        MessageBox::list(this, summary.text, summary.failed);
}

// Returns true only when the folder's own table has been written, and closeEvent relies on that.
// Saving a copy elsewhere or reopening the file returns false, even when it succeeds.
bool EditorWindow::save()
{
    TableFile::SaveResult result = m_file.save(m_document->table());
    if (result.status == TableFile::SaveStatus::ChangedOnDisk) {
        // The standard buttons serve here as mere ids under labels of their own: Reset reopens the
        // file, Save writes over it and SaveAll saves a copy. Cancel is the default, so pressing
        // Enter neither drops the edits nor replaces the other person's file.
        const auto answer = MessageBox::question(
            this,
            QStringLiteral("%1 siz ochganingizdan keyin diskda o'zgargan (boshqa dastur yoki boshqa odam "
                           "yozgan).\n\n"
                           "«Diskdagini ochish»: diskdagi fayl ochiladi, bu oynadagi hamma tahrirlaringiz "
                           "yo'qoladi.\n"
                           "«Ustiga yozish»: sizning tahrirlaringiz yoziladi; diskdagi fayl yonida nusxa "
                           "bo'lib qoladi.\n"
                           "«Boshqa joyga saqlash»: tahrirlaringiz boshqa faylga yoziladi, diskdagisi "
                           "o'zgarmaydi.")
                .arg(m_file.path()),
            QMessageBox::Reset | QMessageBox::Save | QMessageBox::SaveAll | QMessageBox::Cancel,
            QMessageBox::Cancel,
            {{QMessageBox::Reset, QStringLiteral("Diskdagini ochish")},
             {QMessageBox::Save, QStringLiteral("Ustiga yozish")},
             {QMessageBox::SaveAll, QStringLiteral("Boshqa joyga saqlash")}});
        switch (answer) {
        case QMessageBox::Reset:
            reload();
            return false;
        case QMessageBox::Save:
            // result is replaced, and the code goes on to the checks below: an overwrite can fail
            // like a plain save and is then reported in the same way.
            result = m_file.overwrite(m_document->table());
            break;
        case QMessageBox::SaveAll:
            saveCopy();
            return false;
        default:
            // Cancel, and closing the box, end here with both the file and the edits as they were.
            statusBar()->showMessage(QStringLiteral("Saqlanmadi: tahrirlaringiz oynada turibdi."));
            return false;
        }
    }
    if (result.status == TableFile::SaveStatus::Failed) {
        statusBar()->showMessage(QStringLiteral("Saqlanmadi: %1").arg(result.error));
        const auto answer = MessageBox::question(
            this,
            QStringLiteral("Saqlab bo'lmadi: %1\nSabab: %2.\nEski fayl o'zgarmadi, tahrirlaringiz oynada "
                           "turibdi. Ularni boshqa joyga (masalan, fleshkaga) saqlashingiz mumkin.")
                .arg(m_file.path(), result.error),
            QMessageBox::SaveAll | QMessageBox::Ok, QMessageBox::Ok,
            {{QMessageBox::SaveAll, QStringLiteral("Boshqa joyga saqlash")}});
        if (answer == QMessageBox::SaveAll)
            saveCopy();
        return false;
    }
    // Reached only after a successful write. It makes the document count as unmodified, which
    // takes the star from the title and lets the window close without a question.
    m_document->markSaved();
    QString saved = QStringLiteral("Saqlandi: %1").arg(m_file.path());
    // Filled when the write kept the old file aside, or found a copy with the same bytes beside
    // it. A save over the editor's own last version has none, so this box does not come up each
    // time.
    if (!result.backup.isEmpty()) {
        saved += QStringLiteral(" (eski fayl nusxasi: %1)").arg(QFileInfo(result.backup).fileName());
        MessageBox::information(this, QStringLiteral("Saqlandi: %1\n\nBu faylni muharrir birinchi marta "
                                                     "qayta yozdi, shuning uchun eskisi yonida saqlab "
                                                     "qo'yildi: %2")
                                          .arg(m_file.path(), result.backup));
    }
    statusBar()->showMessage(saved);
    // Broken rules do not prevent saving, so unfinished work can be kept. The teacher is told
    // right away which pages still have to be mended.
    const QStringList failing = m_document->failingPages();
    if (!failing.isEmpty()) {
        MessageBox::list(this,
                         QStringLiteral("Saqlandi, lekin %1 ta sahifa qoidaga mos emas. Saboq bu jadval "
                                        "bilan ishga tushmaydi: avval ularni tuzating.")
                             .arg(failing.size()),
                         failing);
    }
    return true;
}

// Does not mark the document as saved: the star stays in the title, and closing still asks,
// because the folder's table lacks the edits.
bool EditorWindow::saveCopy()
{
    const QString suggested = QDir(QDir::homePath()).filePath(QStringLiteral("hotspots.tsv"));
    const QString path =
        MessageBox::saveFileName(this, QStringLiteral("Jadval nusxasini qayerga saqlash"), suggested);
    // An empty path means that the teacher closed the file dialog without choosing.
    if (path.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Nusxa saqlanmadi."));
        return false;
    }
    const QString error = m_file.saveCopy(m_document->table(), path);
    if (!error.isEmpty()) {
        statusBar()->showMessage(QStringLiteral("Nusxa saqlanmadi: %1").arg(error));
        MessageBox::warning(this, QStringLiteral("Nusxani saqlab bo'lmadi: %1\nSabab: %2.").arg(path, error));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Nusxa saqlandi: %1. Papkadagi jadval o'zgarmadi.")
                                 .arg(QDir::toNativeSeparators(path)));
    return true;
}

void EditorWindow::reload()
{
    TableFile::Opened opened = m_file.open();
    // Leaves before the notes or the document are touched, so the edits survive a file that cannot
    // be read.
    if (!opened.error.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Diskdagi faylni o'qib bo'lmadi:\n%1\nTahrirlaringiz oynada "
                                                 "qoldi.")
                                      .arg(opened.error));
        return;
    }
    // Both sets of notes are brought up to date before the reset, since the pageChanged handler
    // reads them. Failed suggestions belonged to the table that is being replaced.
    noteUnreadLines(opened.unreadLines);
    m_notSuggested.clear();
    {
        // The flag makes the handler keep the notes on unread lines, and it falls back by itself
        // at the end of the block. Unlike in openTable the signals stay on, so the handler judges
        // and redraws each page reported as changed.
        const QScopedValueRollback replacing(m_replacingTable, true);
        m_document->reset(opened.table);
    }
    statusBar()->showMessage(QStringLiteral("Diskdagi fayl qayta ochildi: %1").arg(m_file.path()));
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroll != nullptr && watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Without Ctrl the wheel is left to the scroll area. With it the event is used up here, or
        // the page would scroll as well as zoom.
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Only the direction counts: a turn of 120 and one of 15 both move one step. A purely
            // sideways turn has dy 0 and does nothing.
            if (const int dy = wheel->angleDelta().y(); dy != 0)
                zoomAbout(dy > 0 ? 1 : -1, wheel->position().toPoint());
            return true;
        }
    }
    // "Fit" follows the room the window gives the page.
    if (m_scroll != nullptr && watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        m_zoom->currentData().toDouble() <= 0)
        applyZoom();
    // A resize is passed on after the refit, because the scroll area has to handle it too.
    return QMainWindow::eventFilter(watched, event);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (!m_document->isModified()) {
        event->accept();
        return;
    }
    const auto answer = MessageBox::question(this, QStringLiteral("O'zgarishlar saqlanmagan. Saqlaysizmi?"),
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                             QMessageBox::Save);
    // save runs only when the teacher chose it. If it returns false, because it failed, was
    // cancelled or wrote merely a copy, the window stays open with the edits in it.
    if (answer == QMessageBox::Discard || (answer == QMessageBox::Save && save()))
        event->accept();
    else
        event->ignore();
}

} // namespace saboq::hotspots
