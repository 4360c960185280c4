// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hotspotsuggest/suggest.h"
#include "media/error.h"
#include "media/pictures/picture.h"
#include "primerdata/contentgeometry.h"
#include "primerdata/geometryrules.h"
#include "primerdata/pagecatalogue.h"

#include <QDir>
#include <QFileInfo>

namespace saboq {

namespace {

// Every content file this command opens is named here, so the content folder's letter case is
// resolved in one place.
QString contentFile(const QDir& folder, const QString& contentPath)
{
    return folder.absoluteFilePath(QString(contentPath).replace(u'\\', u'/'));
}

// The geometry of the pages that are not suggested: the folder's own table when it is there and
// obeys the rules, else the built-in one.
HotspotTable baseTable(const QDir& folder, QTextStream& err)
{
    const ContentGeometry own = readContentGeometry(folder.absolutePath());
    if (own.fromFolder && own.ok())
        return own.table;
    if (own.fromFolder)
        err << QStringLiteral("%1 ishlatilmadi, qolgan sahifalar ichki jadvaldan olindi: %2\n")
                   .arg(QString::fromLatin1(ContentGeometry::kPath), own.firstProblem());
    return HotspotTable::readEmbedded().table;
}

} // namespace

int runSuggestCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty()) {
        err << "Foydalanish: saboq-hotspots suggest PAPKA [SAHIFA...]\n";
        return 2;
    }
    const QFileInfo folderInfo(arguments.first());
    if (!folderInfo.isDir() || !folderInfo.isReadable()) {
        err << QStringLiteral("Papkani o'qib bo'lmadi: %1\n")
                   .arg(QDir::toNativeSeparators(folderInfo.absoluteFilePath()));
        return 2;
    }
    const QDir folder(folderInfo.absoluteFilePath());

    QList<const PageRecord*> pages;
    for (const QString& id : arguments.mid(1)) {
        const PageRecord* page = PageCatalogue::findPage(id);
        if (page == nullptr) {
            err << QStringLiteral("Bunday sahifa yo'q: %1 (sahifalar 01.1 dan 16.3 gacha).\n").arg(id);
            return 2;
        }
        if (!pages.contains(page))
            pages.append(page);
    }
    if (pages.isEmpty()) {
        for (const PageRecord& page : PageCatalogue::pages())
            pages.append(&page);
    }

    QMap<QString, PageSuggestion> suggested;
    for (const PageRecord* page : pages) {
        LoadedPicture picture;
        try {
            picture = loadPictureFile(contentFile(folder, page->picturePath));
        } catch (const Error& e) {
            err << QStringLiteral("%1: rasmni o'qib bo'lmadi. %2\n").arg(page->pageId, e.message());
            return 2;
        }
        suggested.insert(page->pageId, suggestPage(picture.image, page->pageId));
    }

    const HotspotTable base = baseTable(folder, err);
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
    out << QString::fromUtf8(HotspotTable(all).toTsv());
    out.flush();
    if (needHand > 0)
        err << QStringLiteral("%1 ta sahifani qo'lda to'g'rilash kerak.\n").arg(needHand);
    err.flush();
    return needHand > 0 ? 1 : 0;
}

} // namespace saboq
