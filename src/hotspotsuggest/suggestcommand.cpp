// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/suggest.h"
#include "media/contentfile.h"
#include "media/contentpath.h"
#include "media/error.h"
#include "media/pictures/filekind.h"
#include "media/pictures/jpegdecoder.h"
#include "media/pictures/picture.h"
#include "primerdata/contentgeometry.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// The geometry of the pages that are not suggested: the folder's own table when it is there and
// obeys the rules, else the built-in one.
HotspotTable baseTable(const QDir& folder, QTextStream& err)
{
    const ContentGeometry own = readContentGeometry(folder.absolutePath());
    if (own.fromFolder && own.ok())
        return own.table;
    if (own.fromFolder) {
        const QString name = QString::fromLatin1(ContentGeometry::kPath);
        const ContentFileStatus status =
            checkContentFile(resolveContentPath(contentGeometryFile(folder.absolutePath())).path);
        QString why = own.firstProblem();
        if (!status.ok())
            why = QStringLiteral("%1: %2").arg(name, status.textUz());
        else if (own.readError.isEmpty() && !own.findings.isEmpty())
            why = QStringLiteral("%1, %2-satr: %3")
                      .arg(name)
                      .arg(own.findings.first().line)
                      .arg(own.findings.first().textUz);
        err << QStringLiteral("%1 ishlatilmadi, qolgan sahifalar ichki jadvaldan olindi: %2\n").arg(name, why);
    }
    return HotspotTable::readEmbedded().table;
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

// Reads the table, or says why it cannot and must not be written over.
std::optional<FolderTable> readFolderTable(const QDir& folder, QTextStream& err)
{
    FolderTable table;
    table.path = resolveContentPath(contentGeometryFile(folder.absolutePath())).path;
    const QFileInfo info(table.path);
    if (!info.exists() && !info.isSymLink())
        return table;
    table.exists = true;
    const ContentFileBytes file = readContentFile(table.path, ContentGeometry::kMaxFileSize);
    if (!file.status.ok()) {
        err << QStringLiteral(
                   "%1: %2; uning ustiga yozilmaydi. Faylni tuzating yoki boshqa joyga olib qo'ying.\n")
                   .arg(shown(table.path), file.status.textUz());
        return std::nullopt;
    }
    table.bytes = file.bytes;
    table.read = HotspotTable::parseLines(table.bytes);
    return table;
}

// hotspots.tsv.bak, or the first free hotspots.tsv.bak.N; an existing backup that holds the same
// bytes is used again.
QString backupName(const QString& path, const QByteArray& bytes)
{
    for (int n = 0;; ++n) {
        const QString name =
            path + QStringLiteral(".bak") + (n == 0 ? QString() : QStringLiteral(".%1").arg(n));
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
        const ContentFileBytes existing = readContentFile(name, ContentGeometry::kMaxFileSize);
        if (existing.status.ok() && existing.bytes == bytes)
            return name;
    }
}

// Writes beside the target and renames over it only once every byte is on disk, so a full disk or a
// crash leaves the old file as it was. An empty string, or the cause in Uzbek.
QString writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("papkaga yozib bo'lmadi (%1)").arg(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return QStringLiteral("yozib bo'lmadi (%1)").arg(error);
    }
    if (!file.commit())
        return QStringLiteral("yozib bo'lmadi (%1)").arg(file.errorString());
    return {};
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
    const bool write = !args.isEmpty() && args.first() == u"--write";
    if (write)
        args.removeFirst();
    if (args.isEmpty()) {
        err << "Foydalanish: saboq-hotspots suggest --write PAPKA [SAHIFA...]\n"
               "             saboq-hotspots suggest PAPKA [SAHIFA...] > boshqa-joy.tsv\n";
        return 2;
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

    std::optional<FolderTable> own;
    if (write) {
        own = readFolderTable(folder, err);
        if (!own)
            return 2;
    } else if (outputIsTheTable(resolveContentPath(contentGeometryFile(folder.absolutePath())).path)) {
        err << QStringLiteral(
                   "Chiqish jadval faylining o'ziga yo'naltirilgan: shell uni buyruq ishga tushmasdan "
                   "oldin bo'shatdi, undagi joylar o'chdi. Hech narsa yozilmadi. Eski jadval "
                   "zaxirada bo'lsa (hotspots.tsv.bak), uni qaytaring; keyin papkaning o'ziga "
                   "xavfsiz yozish uchun: saboq-hotspots suggest --write %1\n")
                   .arg(shown(folder.absolutePath()));
        return 2;
    }

    // The pages to suggest: those named, else every page still as built in or with no rows at all;
    // with --write, a page the teacher has changed is kept unless named.
    const HotspotTable builtIn = HotspotTable::readEmbedded().table;
    const HotspotTable base = own ? (own->exists ? own->read.table : builtIn) : baseTable(folder, err);
    QList<const PageRecord*> pages = named;
    QStringList kept;
    if (pages.isEmpty()) {
        for (const PageRecord& page : PageCatalogue::pages()) {
            const QList<Hotspot> rows = base.page(page.pageId);
            if (!own || rows.isEmpty() || rows == builtIn.page(page.pageId))
                pages.append(&page);
            else
                kept << page.pageId;
        }
    }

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
            QFile file(path);
            const QByteArray head =
                QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.read(512) : QByteArray();
            const auto* large = dynamic_cast<const PictureTooLarge*>(&e);
            const QString reason = !QFileInfo(path).isFile() ? QStringLiteral("fayl yo'q")
                                   : large != nullptr ? QStringLiteral("juda katta: ") + large->messageUz()
                                                      : pictureTroubleUz(head, e.message());
            err << QStringLiteral("%1: rasmni o'qib bo'lmadi: %2. %3\n")
                       .arg(page->pageId, reason, e.message());
            return 2;
        }
        suggested.insert(page->pageId, suggestPage(picture.image, page->pageId));
    }

    QList<Hotspot> all;
    int needHand = 0;
    for (const PageRecord& page : PageCatalogue::pages()) {
        const auto it = suggested.constFind(page.pageId);
        if (it == suggested.constEnd()) {
            all += base.page(page.pageId);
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
    const QByteArray tsv = HotspotTable(all).toTsv();

    if (!own) {
        out << QString::fromUtf8(tsv);
        out.flush();
    } else {
        for (const TableLineError& error : own->read.errors)
            err << QStringLiteral("%1: %2\n").arg(shown(own->path), error.textUz);
        // The old table is kept beside the new one when it could not be read whole, and when our tools
        // did not write it (a teacher's own edits in a text editor).
        if (own->exists && !own->ours()) {
            const QString backup = backupName(own->path, own->bytes);
            if (QFileInfo::exists(backup)) {
                err << QStringLiteral("Eski jadvalning nusxasi allaqachon bor: %1\n").arg(shown(backup));
            } else if (const QString error = writeAtomically(backup, own->bytes); !error.isEmpty()) {
                err << QStringLiteral("%1: zaxira nusxa %2; jadval o'zgartirilmadi.\n")
                           .arg(shown(backup), error);
                return 2;
            } else {
                err << QStringLiteral("Eski jadval saqlab qo'yildi: %1 (%2).\n")
                           .arg(shown(backup), own->read.whole()
                                                   ? QStringLiteral("uni Saboq dasturlari yozmagan")
                                                   : QStringLiteral("uning hamma satrlari o'qilmadi"));
            }
        }
        if (const QString error = writeAtomically(own->path, tsv); !error.isEmpty()) {
            err << QStringLiteral("%1: %2; eski jadval o'zgarmadi.\n").arg(shown(own->path), error);
            return 2;
        }
        err << QStringLiteral("Yozildi: %1 (%2 ta sahifa taklif qilindi).\n")
                   .arg(shown(own->path))
                   .arg(suggested.size());
        if (!kept.isEmpty())
            err << QStringLiteral(
                       "%1 ta sahifa qo'lda o'zgartirilgan, ularga tegilmadi: %2. Ularni ham qayta taklif "
                       "qilish uchun sahifalarni nomlang: saboq-hotspots suggest --write %3 %4\n")
                       .arg(kept.size())
                       .arg(kept.join(QStringLiteral(", ")), shown(folder.absolutePath()), kept.first());
    }
    if (needHand > 0)
        err << QStringLiteral("%1 ta sahifani qo'lda to'g'rilash kerak.\n").arg(needHand);
    err.flush();
    return needHand > 0 ? 1 : 0;
}

} // namespace saboq
