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

// The folder's table as it stands, read line by line, for writing over it without losing a page.
struct FolderTable
{
    QString path; // where it is, or where it goes when there is none
    bool exists = false;
    QByteArray bytes;       // as read
    HotspotTableLines read; // every row that could be read
    // Written by our tools: read whole and in exactly the form they write.
    bool ours() const { return !exists || (read.whole() && HotspotTable(read.table).toTsv() == bytes); }
};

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

} // namespace

int runSuggestCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    bool write = false, allPages = false;
    while (!args.isEmpty() && (args.first() == u"--write" || args.first() == u"--all"))
        (args.takeFirst() == u"--write" ? write : allPages) = true;
    if (args.isEmpty() || args.first() == u"--help") {
        err << "Foydalanish: saboq-hotspots suggest --write [--all] PAPKA [SAHIFA...]\n"
               "             saboq-hotspots suggest PAPKA [SAHIFA...] > boshqa-joy.tsv\n"
               "  --write  taklifni papkaning o'z jadvaliga (Images/Muallim/hotspots.tsv) yozadi. Sahifa\n"
               "           nomlanmasa, qo'lda o'zgartirilgan va rasmiga allaqachon mos sahifalarga "
               "tegmaydi.\n"
               "  --all    --write bilan: rasmiga allaqachon mos sahifalarni ham qayta taklif qiladi\n"
               "           (qo'lda o'zgartirilgan sahifalar baribir faqat nomlansa taklif qilinadi).\n";
        return args.isEmpty() ? 2 : 0;
    }
    const QFileInfo folderInfo(args.first());
    if (!folderInfo.isDir() || !folderInfo.isReadable()) {
        err << QStringLiteral("Papkani o'qib bo'lmadi: %1\n").arg(shown(folderInfo.absoluteFilePath()));
        return 2;
    }
    const QDir folder(folderInfo.absoluteFilePath());

    QList<const PageRecord*> named;
    for (const QString& id : args.mid(1)) {
        const PageRecord* page = PageCatalogue::findPage(id);
        if (page == nullptr) {
            err << QStringLiteral("Bunday sahifa yo'q: %1 (sahifalar 01.1 dan 16.3 gacha).\n").arg(id);
            return 2;
        }
        if (!named.contains(page))
            named.append(page);
    }

    if (!write && outputIsTheTable(resolveContentPath(contentGeometryFile(folder.absolutePath())).path)) {
        err << QStringLiteral(
                   "Chiqish jadval faylining o'ziga yo'naltirilgan: shell uni buyruq ishga tushmasdan "
                   "oldin bo'shatdi, undagi joylar o'chdi. Hech narsa yozilmadi. Eski jadval "
                   "zaxirada bo'lsa (hotspots.tsv.bak), uni qaytaring; keyin papkaning o'ziga "
                   "xavfsiz yozish uchun: saboq-hotspots suggest --write %1\n")
                   .arg(shown(folder.absolutePath()));
        return 2;
    }
    const std::optional<FolderTable> own = readFolderTable(folder, write, err);
    if (!own)
        return 2;
    reportUnreadLines(*own, err);

    // The pages not suggested keep every row of the folder's table that can be read; a page left
    // with none (an empty table, a page whose every line is damaged) takes the built-in rows, so the
    // courseware still has its hotspots.
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    QStringList filled;
    const auto base = [&](const QString& pageId) {
        const QList<Hotspot> rows = own->read.table.page(pageId);
        return rows.isEmpty() ? builtIn.page(pageId) : rows;
    };

    // The pages to suggest: those named, else every page; with --write, a page the teacher has
    // changed is kept unless named, and so is one that fits its picture unless --all is given.
    QList<const PageRecord*> pages = named;
    QStringList kept, fitting;
    if (pages.isEmpty()) {
        for (const PageRecord& page : PageCatalogue::pages()) {
            const QList<Hotspot> rows = own->read.table.page(page.pageId);
            if (!write || rows.isEmpty() || rows == builtIn.page(page.pageId))
                pages.append(&page);
            else
                kept << page.pageId;
        }
    }
    const bool leaveFitting = write && named.isEmpty() && !allPages;

    QMap<QString, PageSuggestion> suggested;
    for (const PageRecord* page : pages) {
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
            return 2;
        }
        if (leaveFitting && judgePageFit(picture.image, page->pageId, base(page->pageId)).fits()) {
            fitting << page->pageId;
            continue;
        }
        suggested.insert(page->pageId, suggestPage(picture.image, page->pageId));
    }

    QList<Hotspot> all;
    int needHand = 0;
    for (const PageRecord& page : PageCatalogue::pages()) {
        const auto it = suggested.constFind(page.pageId);
        if (it == suggested.constEnd()) {
            if (own->exists && own->read.table.page(page.pageId).isEmpty())
                filled << page.pageId;
            all += base(page.pageId);
            continue;
        }
        all += it->hotspots;
        QStringList problems = it->problems;
        for (const GeometryFinding& finding : checkPageGeometry(page.pageId, it->hotspots))
            problems << finding.textUz;
        if (!problems.isEmpty()) {
            ++needHand;
            for (const QString& problem : problems)
                err << page.pageId << ": " << problem << '\n';
        }
    }
    if (!filled.isEmpty())
        err << (own->read.table.hotspots().isEmpty()
                    ? QStringLiteral(
                          "%1 da o'qiladigan satr yo'q: taklif qilinmagan sahifalar dasturning ichki "
                          "jadvalidan olindi.\n")
                          .arg(shown(own->path))
                    : QStringLiteral("%1 da %2 ta sahifaning o'qiladigan satri yo'q, ular dasturning ichki "
                                     "jadvalidan olindi: %3.\n")
                          .arg(shown(own->path))
                          .arg(filled.size())
                          .arg(filled.join(QStringLiteral(", "))));
    const QByteArray tsv = HotspotTable(all).toTsv();

    if (!write) {
        out << QString::fromUtf8(tsv);
        out.flush();
    } else if (own->exists && tsv == own->bytes) {
        err << QStringLiteral("Jadval o'zgarmadi: %1 (%2 ta sahifa taklif qilindi).\n")
                   .arg(shown(own->path))
                   .arg(suggested.size());
    } else {
        // The old table is kept beside the new one when it could not be read whole, and when our tools
        // did not write it (a teacher's own edits in a text editor).
        hotspots::AtomicFileWriter writer;
        const bool keepOld = own->exists && !own->ours();
        const hotspots::TableWrite done =
            hotspots::writeTableFile(own->path, tsv, keepOld ? &own->bytes : nullptr, writer);
        if (done.backupFailed) {
            err << QStringLiteral("%1: zaxira nusxani yozib bo'lmadi: %2; jadval o'zgartirilmadi.\n")
                       .arg(shown(own->path + QStringLiteral(".bak")), done.error);
            return 2;
        }
        if (!done.backupMade && !done.backup.isEmpty())
            err << QStringLiteral("Eski jadvalning nusxasi allaqachon bor: %1\n").arg(shown(done.backup));
        else if (done.backupMade)
            err << QStringLiteral("Eski jadval saqlab qo'yildi: %1 (%2).\n")
                       .arg(shown(done.backup), own->read.whole()
                                                    ? QStringLiteral("uni Saboq dasturlari yozmagan")
                                                    : QStringLiteral("uning hamma satrlari o'qilmadi"));
        if (!done.error.isEmpty()) {
            err << QStringLiteral("%1: yozib bo'lmadi: %2; eski jadval o'zgarmadi.\n")
                       .arg(shown(own->path), done.error);
            return 2;
        }
        err << QStringLiteral("Yozildi: %1 (%2 ta sahifa taklif qilindi).\n")
                   .arg(shown(own->path))
                   .arg(suggested.size());
    }
    if (write && !kept.isEmpty())
        err << QStringLiteral(
                   "%1 ta sahifa qo'lda o'zgartirilgan, ularga tegilmadi: %2. Ularni ham qayta taklif "
                   "qilish uchun sahifalarni nomlang: saboq-hotspots suggest --write %3 %4\n")
                   .arg(kept.size())
                   .arg(kept.join(QStringLiteral(", ")), shown(folder.absolutePath()), kept.first());
    if (!fitting.isEmpty())
        err << QStringLiteral("Rasmiga allaqachon mos %1 ta sahifaga tegilmadi: %2. Ularni ham qayta taklif "
                              "qilish uchun: saboq-hotspots suggest --write --all %3\n")
                   .arg(fitting.size())
                   .arg(fitting.join(QStringLiteral(", ")), shown(folder.absolutePath()));
    if (needHand > 0)
        err << QStringLiteral("%1 ta sahifani qo'lda to'g'rilash kerak.\n").arg(needHand);
    err.flush();
    return needHand > 0 ? 1 : 0;
}

} // namespace saboq
