// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suggestcommand.h"

#include "hotspotsuggest/pagefit.h"
#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/suggest.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "media/error.h"
#include "media/pictures/picture.h"
#include "primerdata/contentgeometry.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"
#include "suggestcommandsteps.h"
#include "tablefile.h"
#include "teacherwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace saboq {

namespace {

// Every content file this command opens is named here, so the content folder's letter case is
// resolved in one place.
QString contentFile(const QDir& folder, const QString& contentPath)
{
    return folder.absoluteFilePath(QString(contentPath).replace(u'\\', u'/'));
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

namespace detail {

// Reads the table. When it cannot be read at all it is never written over: nullopt, with why; for
// standard output the built-in table stands in for it.
std::optional<FolderTable> readFolderTable(const QDir& folder, bool writing, QTextStream& err)
{
    FolderTable table;
    table.path = resolveContentPath(contentGeometryFile(folder.absolutePath())).path;
    const QFileInfo info(table.path);
    if (!info.exists() && !info.isSymLink())
        return table;
    const ContentFileBytes file = readContentFile(table.path, ContentGeometry::kMaxFileSize);
    if (!file.status.ok()) {
        if (writing) {
            err << QStringLiteral(
                       "%1: %2; uning ustiga yozilmaydi. Faylni tuzating yoki boshqa joyga olib qo'ying.\n")
                       .arg(shown(table.path), file.status.textUz());
            return std::nullopt;
        }
        err << QStringLiteral("%1: %2; sahifalar dasturning ichki jadvalidan olindi.\n")
                   .arg(shown(table.path), file.status.textUz());
        return FolderTable{table.path, false, {}, {}};
    }
    table.exists = true;
    table.bytes = file.bytes;
    table.read = HotspotTable::parseLines(table.bytes);
    return table;
}

// Every line of the table that could not be read, saying whether its row was left out.
void reportUnreadLines(const FolderTable& table, QTextStream& err)
{
    QSet<int> read;
    for (const Hotspot& h : table.read.table.hotspots())
        read.insert(table.read.table.line(h));
    for (const TableLineError& error : table.read.errors)
        err << QStringLiteral("%1: %2%3\n")
                   .arg(shown(table.path), error.textUz,
                        read.contains(error.line) ? QString() : QStringLiteral(" — bu satr olinmadi."));
    if (table.read.moreErrors > 0)
        err << QStringLiteral("%1: … va yana %2 ta satrni o'qib bo'lmadi — bu satrlar olinmadi.\n")
                   .arg(shown(table.path))
                   .arg(table.read.moreErrors);
}

// True when standard output is the very file the table lives in: "> FOLDER/Images/Muallim/hotspots.tsv"
// has the shell empty it before this command can read it.
bool outputIsTheTable(const QString& tablePath)
{
    struct stat out = {}, table = {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
           ::stat(QFile::encodeName(tablePath).constData(), &table) == 0 && out.st_dev == table.st_dev &&
           out.st_ino == table.st_ino;
}

// nullopt when the arguments end the command (help, a folder or a page that cannot be), with the
// code it ends with.
std::optional<SuggestArguments> parseArguments(const QStringList& arguments, QTextStream& err, int& exitCode)
{
    QStringList args = arguments;
    SuggestArguments parsed;
    while (!args.isEmpty() && (args.first() == u"--write" || args.first() == u"--all"))
        (args.takeFirst() == u"--write" ? parsed.write : parsed.allPages) = true;
    if (args.isEmpty() || args.first() == u"--help") {
        err << "Foydalanish: saboq-hotspots suggest --write [--all] PAPKA [SAHIFA...]\n"
               "             saboq-hotspots suggest PAPKA [SAHIFA...] > boshqa-joy.tsv\n"
               "  --write  taklifni papkaning o'z jadvaliga (Images/Muallim/hotspots.tsv) yozadi. Sahifa\n"
               "           nomlanmasa, qo'lda o'zgartirilgan, rasmiga allaqachon mos va rasmi ishonchli\n"
               "           o'qilmagan (mosligini bilib bo'lmagan) sahifalarga tegmaydi, ularni sanab "
               "o'tadi.\n"
               "  --all    --write bilan: rasmiga mos va mosligini bilib bo'lmagan sahifalarni ham qayta\n"
               "           taklif qiladi (qo'lda o'zgartirilgan sahifalar baribir faqat nomlansa taklif\n"
               "           qilinadi).\n";
        exitCode = args.isEmpty() ? 2 : 0;
        return std::nullopt;
    }
    const QFileInfo folderInfo(args.first());
    if (!folderInfo.isDir() || !folderInfo.isReadable()) {
        err << QStringLiteral("Papkani o'qib bo'lmadi: %1\n").arg(shown(folderInfo.absoluteFilePath()));
        exitCode = 2;
        return std::nullopt;
    }
    parsed.folder = QDir(folderInfo.absoluteFilePath());

    for (const QString& id : args.mid(1)) {
        const PageRecord* page = PageCatalogue::findPage(id);
        if (page == nullptr) {
            err << QStringLiteral("Bunday sahifa yo'q: %1 (sahifalar 01.1 dan 16.3 gacha).\n").arg(id);
            exitCode = 2;
            return std::nullopt;
        }
        if (!parsed.named.contains(page))
            parsed.named.append(page);
    }
    return parsed;
}

// The pages not suggested keep every row of the folder's table that can be read; a page left with
// none (an empty table, a page whose every line is damaged) takes the built-in rows, so the
// courseware still has its hotspots.
QList<Hotspot> keptRows(const FolderTable& own, const HotspotTable& builtIn, const QString& pageId)
{
    const QList<Hotspot> rows = own.read.table.page(pageId);
    return rows.isEmpty() ? builtIn.page(pageId) : rows;
}

// The pages to suggest: those named, else every page; with --write, a page the teacher has changed
// is kept unless named, and so is one that fits its picture unless --all is given.
PageChoice choosePages(const SuggestArguments& args, const FolderTable& own, const HotspotTable& builtIn)
{
    PageChoice choice;
    choice.pages = args.named;
    if (choice.pages.isEmpty()) {
        for (const PageRecord& page : PageCatalogue::pages()) {
            const QList<Hotspot> rows = own.read.table.page(page.pageId);
            if (!args.write || rows.isEmpty() || rows == builtIn.page(page.pageId))
                choice.pages.append(&page);
            else
                choice.kept << page.pageId;
        }
    }
    choice.leaveFitting = args.write && args.named.isEmpty() && !args.allPages;
    return choice;
}

// Each chosen page suggested from its picture; nullopt when a picture cannot be read.
std::optional<Suggestions> suggestPages(const QDir& folder, const PageChoice& choice, const FolderTable& own,
                                        const HotspotTable& builtIn, QTextStream& err)
{
    Suggestions done;
    for (const PageRecord* page : choice.pages) {
        LoadedPicture picture;
        const QString path = contentFile(folder, page->picturePath);
        try {
            // A scan up to four times the working size each way is read whole, as the editor reads it,
            // so both suggest the same; a larger one (a picture claiming 10000 x 10000 pixels) is
            // reduced by libjpeg while it decodes, and costs what that size needs.
            picture = loadPictureFileReduced(path, suggest::PageInk::kWorkingSize * 4);
        } catch (const Error& e) {
            err << QStringLiteral("%1: rasmni o'qib bo'lmadi: %2: %3.\n")
                       .arg(page->pageId, shown(path),
                            pictureTroubleUz(readContentFileHead(path, 512).bytes, e));
            return std::nullopt;
        }
        if (choice.leaveFitting) {
            // An unsure page is left alone too: its rows may well be right, and a suggestion there is
            // doubtful as well.
            const FitJudgement fit =
                judgePageFit(picture.image, page->pageId, keptRows(own, builtIn, page->pageId)).judgement();
            if (fit != FitJudgement::DoesNotFit) {
                (fit == FitJudgement::Fits ? done.fitting : done.unsure) << page->pageId;
                continue;
            }
        }
        done.pages.insert(page->pageId, suggestPage(picture.image, page->pageId));
    }
    return done;
}

// The whole table: the suggested pages and the kept rows of the others. Each suggested page's
// problems and rule breaches are named on err, and so are the pages that took the built-in rows.
NewTable assembleTable(const Suggestions& suggested, const FolderTable& own, const HotspotTable& builtIn,
                       QTextStream& err)
{
    NewTable made;
    QList<Hotspot> all;
    QStringList filled;
    for (const PageRecord& page : PageCatalogue::pages()) {
        const auto it = suggested.pages.constFind(page.pageId);
        if (it == suggested.pages.constEnd()) {
            if (own.exists && own.read.table.page(page.pageId).isEmpty())
                filled << page.pageId;
            all += keptRows(own, builtIn, page.pageId);
            continue;
        }
        all += it->hotspots;
        QStringList problems = it->problems;
        for (const GeometryFinding& finding : checkPageGeometry(page.pageId, it->hotspots))
            problems << finding.textUz;
        if (!problems.isEmpty()) {
            ++made.needHand;
            for (const QString& problem : problems)
                err << page.pageId << ": " << problem << '\n';
        }
    }
    if (!filled.isEmpty())
        err << (own.read.table.hotspots().isEmpty()
                    ? QStringLiteral(
                          "%1 da o'qiladigan satr yo'q: taklif qilinmagan sahifalar dasturning ichki "
                          "jadvalidan olindi.\n")
                          .arg(shown(own.path))
                    : QStringLiteral("%1 da %2 ta sahifaning o'qiladigan satri yo'q, ular dasturning ichki "
                                     "jadvalidan olindi: %3.\n")
                          .arg(shown(own.path))
                          .arg(filled.size())
                          .arg(filled.join(QStringLiteral(", "))));
    made.tsv = HotspotTable(all).toTsv();
    return made;
}

// The folder's table written over atomically, unless it holds these bytes already; false when it
// could not be.
bool writeFolderTable(const FolderTable& own, const QByteArray& tsv, qsizetype suggested, QTextStream& err)
{
    if (own.exists && tsv == own.bytes) {
        err << QStringLiteral("Jadval o'zgarmadi: %1 (%2 ta sahifa taklif qilindi).\n")
                   .arg(shown(own.path))
                   .arg(suggested);
        return true;
    }
    // The old table is kept beside the new one when it could not be read whole, and when our tools
    // did not write it (a teacher's own edits in a text editor).
    hotspots::AtomicFileWriter writer;
    const bool keepOld = own.exists && !own.ours();
    const hotspots::TableWrite done =
        hotspots::writeTableFile(own.path, tsv, keepOld ? &own.bytes : nullptr, writer);
    if (done.backupFailed) {
        err << QStringLiteral("%1: zaxira nusxani yozib bo'lmadi: %2; jadval o'zgartirilmadi.\n")
                   .arg(shown(own.path + QStringLiteral(".bak")), done.error);
        return false;
    }
    if (!done.backupMade && !done.backup.isEmpty())
        err << QStringLiteral("Eski jadvalning nusxasi allaqachon bor: %1\n").arg(shown(done.backup));
    else if (done.backupMade)
        err << QStringLiteral("Eski jadval saqlab qo'yildi: %1 (%2).\n")
                   .arg(shown(done.backup), own.read.whole()
                                                ? QStringLiteral("uni Saboq dasturlari yozmagan")
                                                : QStringLiteral("uning hamma satrlari o'qilmadi"));
    if (!done.error.isEmpty()) {
        err << QStringLiteral("%1: yozib bo'lmadi: %2; eski jadval o'zgarmadi.\n")
                   .arg(shown(own.path), done.error);
        return false;
    }
    err << QStringLiteral("Yozildi: %1 (%2 ta sahifa taklif qilindi).\n").arg(shown(own.path)).arg(suggested);
    return true;
}

// The pages left alone, and how to have them suggested too.
void reportLeftAlone(const SuggestArguments& args, const PageChoice& choice, const Suggestions& suggested,
                     QTextStream& err)
{
    const QString folder = shown(args.folder.absolutePath());
    if (args.write && !choice.kept.isEmpty())
        err << QStringLiteral(
                   "%1 ta sahifa qo'lda o'zgartirilgan, ularga tegilmadi: %2. Ularni ham qayta taklif "
                   "qilish uchun sahifalarni nomlang: saboq-hotspots suggest --write %3 %4\n")
                   .arg(choice.kept.size())
                   .arg(choice.kept.join(QStringLiteral(", ")), folder, choice.kept.first());
    if (!suggested.fitting.isEmpty())
        err << QStringLiteral("Rasmiga allaqachon mos %1 ta sahifaga tegilmadi: %2. Ularni ham qayta taklif "
                              "qilish uchun: saboq-hotspots suggest --write --all %3\n")
                   .arg(suggested.fitting.size())
                   .arg(suggested.fitting.join(QStringLiteral(", ")), folder);
    if (!suggested.unsure.isEmpty())
        err << QStringLiteral(
                   "Rasmi ishonchli o'qilmagan %1 ta sahifaga tegilmadi: %2. Joylar yozuvga tushishini "
                   "bilib bo'lmadi (xato topilmadi); ularni saboq-hotspots oynasida ko'zdan "
                   "kechiring. Baribir taklif qilish uchun sahifalarni nomlang: saboq-hotspots "
                   "suggest --write %3 %4, yoki hammasini: saboq-hotspots suggest --write --all %3\n")
                   .arg(suggested.unsure.size())
                   .arg(suggested.unsure.join(QStringLiteral(", ")), folder, suggested.unsure.first());
}

} // namespace detail

int runSuggestCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    using namespace detail;
    int exitCode = 0;
    const std::optional<SuggestArguments> args = parseArguments(arguments, err, exitCode);
    if (!args)
        return exitCode;
    if (!args->write &&
        outputIsTheTable(resolveContentPath(contentGeometryFile(args->folder.absolutePath())).path)) {
        err << QStringLiteral(
                   "Chiqish jadval faylining o'ziga yo'naltirilgan: shell uni buyruq ishga tushmasdan "
                   "oldin bo'shatdi, undagi joylar o'chdi. Hech narsa yozilmadi. Eski jadval "
                   "zaxirada bo'lsa (hotspots.tsv.bak), uni qaytaring; keyin papkaning o'ziga "
                   "xavfsiz yozish uchun: saboq-hotspots suggest --write %1\n")
                   .arg(shown(args->folder.absolutePath()));
        return 2;
    }
    const std::optional<FolderTable> own = readFolderTable(args->folder, args->write, err);
    if (!own)
        return 2;
    reportUnreadLines(*own, err);

    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    const PageChoice choice = choosePages(*args, *own, builtIn);
    const std::optional<Suggestions> suggested = suggestPages(args->folder, choice, *own, builtIn, err);
    if (!suggested)
        return 2;
    const NewTable made = assembleTable(*suggested, *own, builtIn, err);
    if (!args->write) {
        out << QString::fromUtf8(made.tsv);
        out.flush();
    } else if (!writeFolderTable(*own, made.tsv, suggested->pages.size(), err)) {
        return 2;
    }
    reportLeftAlone(*args, choice, *suggested, err);
    if (made.needHand > 0)
        err << QStringLiteral("%1 ta sahifani qo'lda to'g'rilash kerak.\n").arg(made.needHand);
    err.flush();
    return made.needHand > 0 ? 1 : 0;
}

} // namespace saboq
