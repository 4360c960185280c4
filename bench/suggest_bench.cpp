// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
// Hotspots suggested from page pictures. (a) How well, on pictures made to look scanned, every page
// in several faces and grains with the traits that mislead a reader of print: per kind of page, the
// share of items right, the worst page, the pages flagged for a teacher's hand and the pages wrong but
// not flagged (there must be none: the exit code is 1 if there are). (b) The same on the sample
// pages ./run draws. (c) What it costs: a page's suggestion against decoding that page's picture with
// loadPictureFile (libjpeg-turbo). (d) What a huge picture costs in memory, decoded whole and
// decoded reduced.
#include "benchsupport.h"
#include "hotspotsuggest/pageink.h"
#include "hotspotsuggest/suggest.h"
#include "media/error.h"
#include "media/pictures/jpegdecoder.h"
#include "media/pictures/picture.h"
#include "primerdata/pagecatalogue.h"
#include "primerdata/readingorder.h"
#include "scannedpage.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace saboq;

namespace {

int baseLetters(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        n += c.unicode() >= 0x0621 && c.unicode() <= 0x064A;
    return n;
}

// Letters: pages whose items are all names of letters (the alphabet pages 01.1 to 01.3 name them);
// verses: the last unit, read from the Quran; else syllables or words by how many letters an item has.
QString kindOf(const QString& pageId, const QList<Hotspot>& hotspots, const QHash<QString, QString>& items,
               const QSet<QString>& letterNames)
{
    if (pageId.startsWith(u"16."))
        return QStringLiteral("verses");
    QList<int> lengths;
    bool allNames = true;
    for (const Hotspot& h : hotspots) {
        allNames = allNames && letterNames.contains(items.value(h.clip));
        lengths << baseLetters(items.value(h.clip));
    }
    if (allNames)
        return QStringLiteral("letters");
    std::sort(lengths.begin(), lengths.end());
    return lengths.value(lengths.size() / 2) <= 2 ? QStringLiteral("syllables") : QStringLiteral("words");
}

// How one suggestion came out against the truth (scanned::itemsRight).
struct Outcome
{
    int items = 0, right = 0;
    bool flagged = false;
    bool allRight() const { return right == items; }
};

Outcome judge(const PageSuggestion& suggestion, const QList<Hotspot>& truth)
{
    return {int(truth.size()), scanned::itemsRight(suggestion.hotspots, truth),
            !suggestion.problems.isEmpty()};
}

// Which of the suggestion's self-checks a flag came from, by the first problem it names.
QString checkOf(const PageSuggestion& suggestion)
{
    const QString first = suggestion.problems.value(0);
    for (const auto& [words, check] :
         {std::pair{"qator topildi", "row count"}, std::pair{"teng oraliqda", "uneven steps"},
          std::pair{"qatorda", "item count"}, std::pair{"o'qish tartibida", "reading order"},
          std::pair{"ustida joy", "print uncovered"}, std::pair{"ostida yozuv", "region on no print"},
          std::pair{"ancha baland", "row too tall"}, std::pair{"ishonchli", "fainter/heavier"}})
        if (first.contains(QLatin1String(words)))
            return QLatin1String(check);
    return first.isEmpty() ? QString() : QStringLiteral("other");
}

struct Tally
{
    int pages = 0, items = 0, right = 0, flagged = 0, flaggedRight = 0, wrongUnflagged = 0;
    double worst = 1;
    QString worstPage;
    void add(const Outcome& o, const QString& name)
    {
        ++pages;
        items += o.items, right += o.right;
        flagged += o.flagged;
        flaggedRight += o.flagged && o.allRight();
        wrongUnflagged += !o.flagged && !o.allRight();
        const double share = double(o.right) / o.items;
        if (share < worst)
            worst = share, worstPage = name;
    }
    void print(const char* kind) const
    {
        std::printf("    %-10s %5d %6d %8.1f%% %7.1f%% %-36s %7d %7d (%4.1f%%) %9d\n", kind, pages, items,
                    100.0 * right / std::max(items, 1), 100.0 * worst, qPrintable(worstPage), flagged,
                    flaggedRight, 100.0 * flaggedRight / std::max(pages, 1), wrongUnflagged);
    }
};

void printHeader()
{
    std::printf("    %-10s %5s %6s %9s %8s %-36s %7s %15s %9s\n", "kind", "pages", "items", "right", "worst",
                "worst page", "flagged", "flagged, right", "wrong, unflagged");
}

// The checks that flagged right pages, with how many each.
void printChecks(const QMap<QString, int>& checks)
{
    QStringList parts;
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    std::printf("    right pages flagged by: %s\n", parts.isEmpty() ? "none" : qPrintable(parts.join(u", ")));
}

QString styleName(const scanned::ScanStyle& s)
{
    QStringList traits;
    if (s.letterHeight > 0)
        traits << QStringLiteral("large");
    if (s.ornament != scanned::Ornament::None)
        traits << (s.ornament == scanned::Ornament::Ring ? QStringLiteral("ring") : QStringLiteral("flower"));
    if (s.rowSpread > 1)
        traits << QStringLiteral("wide");
    if (s.tails)
        traits << QStringLiteral("tails");
    if (s.largePageNumber)
        traits << QStringLiteral("number");
    if (s.phone)
        traits << QStringLiteral("phone");
    return QStringLiteral("%1 grain %2 %3").arg(s.fontFamily).arg(s.grain).arg(traits.join(u'+'));
}

// The peak resident memory, in MB, of this program run again to do only the given part of (d): a
// fresh process, since a forked one would inherit the toolkit's threads' locks but not the threads.
double childPeakMegabytes(const char* part)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/proc/self/exe", "bench_suggest", "--memory-part", part, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss / 1024.0;
}

// A JPEG whose frame header says 10000 x 10000 and whose data end after its first bytes: a few
// hundred bytes that a decoder would fill out grey at full size.
QByteArray hugeHeader()
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPEG", 90);
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    const qsizetype scan = bytes.indexOf("\xFF\xDA");
    if (frame < 0 || scan < 0)
        return {};
    for (const qsizetype at : {frame + 5, frame + 7}) {
        bytes[at] = char(10000 >> 8);
        bytes[at + 1] = char(10000 & 0xFF);
    }
    return bytes.left(scan + 40);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--memory-part")); at > 0) {
        const QString part = app.arguments().value(at + 1);
        try {
            if (part == u"whole")
                suggestPage(decodeJpeg(hugeHeader()).image, u"04.1");
            else if (part == u"reduced")
                suggestPage(decodeJpegReduced(hugeHeader(), suggest::PageInk::kWorkingSize).image, u"04.1");
        } catch (const Error& e) {
            std::fprintf(stderr, "bench_suggest: %s\n", qPrintable(e.message()));
            return 1;
        }
        return 0;
    }
    // --pages prints each scan's figures; --draw FOLDER saves each scan with the true hotspots (green)
    // and the suggested ones (red) over it; SUGGEST_PAGE=04.1 takes that page alone.
    const bool verbose = app.arguments().contains(QStringLiteral("--pages"));
    const qsizetype drawAt = app.arguments().indexOf(QStringLiteral("--draw"));
    const QString drawFolder = drawAt > 0 ? app.arguments().value(drawAt + 1) : QString();
    QTemporaryDir dir;
    // SUGGEST_FONTS=Amiri,... prints the scans in those faces instead.
    QStringList fonts = scanned::scanFonts();
    if (qEnvironmentVariableIsSet("SUGGEST_FONTS"))
        fonts = qEnvironmentVariable("SUGGEST_FONTS").split(u',');
    const QHash<QString, QString> items = scanned::readItemTexts(QStringLiteral(SABOQ_ITEMS_TSV));
    const HotspotTable table = HotspotTable::readEmbedded().table;
    if (!dir.isValid() || fonts.isEmpty() || items.isEmpty()) {
        std::fprintf(stderr, "bench_suggest: no temporary folder, scan fonts or item texts\n");
        return 1;
    }
    QSet<QString> letterNames;
    for (const QString& page : {QStringLiteral("01.1"), QStringLiteral("01.2"), QStringLiteral("01.3")})
        for (const Hotspot& h : table.page(page))
            letterNames.insert(items.value(h.clip));
    const QString only = qEnvironmentVariable("SUGGEST_PAGE");

    auto draw = [&](const QImage& picture, const QList<Hotspot>& truth, const PageSuggestion& suggestion,
                    const QString& name) {
        if (drawFolder.isEmpty())
            return;
        QImage shown = picture.scaled(860, 540).convertToFormat(QImage::Format_RGB32);
        QPainter painter(&shown);
        painter.scale(2, 2);
        painter.setPen(QPen(Qt::darkGreen, 0.5));
        for (const Hotspot& h : truth)
            painter.drawRect(h.region);
        painter.setPen(QPen(Qt::red, 0.5));
        for (const Hotspot& h : suggestion.hotspots)
            painter.drawRect(h.region);
        painter.end();
        shown.save(QDir(drawFolder).filePath(QString(name).replace(u' ', u'_') + QStringLiteral(".png")));
    };

    // (a) Every page in every face and grain, with the traits; (a') the same as a phone scans them.
    std::vector<double> ratios;
    double suggestTotal = 0, decodeTotal = 0;
    Tally kinds[2];
    auto measure = [&](bool phone) {
        QMap<QString, Tally> tallies;
        QMap<QString, int> checks;
        Tally& all = kinds[phone];
        for (const PageRecord& page : PageCatalogue::pages()) {
            if (!only.isEmpty() && page.pageId != only)
                continue;
            const QList<Hotspot> builtIn = table.page(page.pageId);
            const QString kind = kindOf(page.pageId, builtIn, items, letterNames);
            bool timed = phone;
            for (const scanned::ScanStyle& style : phone ? scanned::phoneStyles(page.lesson, fonts)
                                                         : scanned::measuredStyles(page.lesson, fonts)) {
                const scanned::ScannedPage scan = scanned::scanPage(page.pageId, builtIn, items, style);
                const QString path = dir.filePath(page.pageId + QStringLiteral(".jpeg"));
                if (!bench::writeFile(path, scan.jpeg))
                    return false;
                const QImage picture = loadPictureFile(path).image;
                PageSuggestion suggestion;
                if (!timed) {
                    // The cost, once a page: the suggestion against decoding the same picture.
                    std::vector<double> decode, suggest;
                    for (int i = 0; i < 5; ++i) {
                        decode.push_back(bench::millisecondsOf([&] { loadPictureFile(path); }));
                        suggest.push_back(
                            bench::millisecondsOf([&] { suggestion = suggestPage(picture, page.pageId); }));
                    }
                    ratios.push_back(bench::median(suggest) / bench::median(decode));
                    suggestTotal += bench::median(suggest);
                    decodeTotal += bench::median(decode);
                    timed = true;
                } else {
                    suggestion = suggestPage(picture, page.pageId);
                }
                const Outcome o = judge(suggestion, scan.truth);
                const QString name = page.pageId + u' ' + styleName(style);
                tallies[kind].add(o, name);
                all.add(o, name);
                if (o.flagged && o.allRight())
                    ++checks[checkOf(suggestion)];
                if (verbose || (!o.flagged && !o.allRight()))
                    std::printf("%s%s: %d of %d right  %s\n",
                                !o.flagged && !o.allRight() ? "WRONG, UNFLAGGED " : "", qPrintable(name),
                                o.right, o.items, qPrintable(suggestion.problems.join(u" | ")));
                if (!o.allRight())
                    draw(scan.picture, scan.truth, suggestion, name);
            }
        }
        if (phone)
            std::printf("(a') the same pages in the same faces and traits at the usual grain, as a phone's "
                        "document-scan mode leaves them (bowed, a shadow along the binding, 642 x 402, "
                        "JPEG quality 30):\n");
        else
            std::printf(
                "(a) scans of the 62 pages, each in %lld faces (%s) and 3 grains, with large type, "
                "ornaments, a large page number, wide rows and tails spread over the faces (tilt 1 to 2 "
                "degrees, blur, uneven light, JPEG quality 60, frame):\n",
                qsizetype(fonts.size()), qPrintable(fonts.join(QStringLiteral(", "))));
        printHeader();
        for (auto it = tallies.cbegin(); it != tallies.cend(); ++it)
            it.value().print(qPrintable(it.key()));
        all.print("all");
        printChecks(checks);
        return true;
    };
    if (!measure(false) || !measure(true))
        return 1;

    // (b) The sample pages that ./run draws, against the built-in hotspots they are drawn under.
    QProcess samples;
    const QString sampleFolder = dir.filePath(QStringLiteral("samples"));
    samples.start(QStringLiteral(SABOQ_SAMPLEPAGES),
                  {QStringLiteral(SABOQ_HOTSPOTS_TSV), QStringLiteral(SABOQ_ITEMS_TSV), sampleFolder});
    if (!samples.waitForFinished(120000) || samples.exitCode() != 0) {
        std::fprintf(stderr, "bench_suggest: saboq-samplepages failed\n");
        return 1;
    }
    Tally sampleTally;
    QMap<QString, int> sampleChecks;
    for (const PageRecord& page : PageCatalogue::pages()) {
        if (!only.isEmpty() && page.pageId != only)
            continue;
        const QString path = QDir(sampleFolder).filePath(QString(page.picturePath).replace(u'\\', u'/'));
        const QImage picture = loadPictureFile(path).image;
        const PageSuggestion suggestion = suggestPage(picture, page.pageId);
        const Outcome o = judge(suggestion, table.page(page.pageId));
        const QString name = page.pageId + QStringLiteral(" sample");
        sampleTally.add(o, name);
        if (o.flagged && o.allRight())
            ++sampleChecks[checkOf(suggestion)];
        if (verbose || (!o.flagged && !o.allRight()))
            std::printf("%s%s: %d of %d right  %s\n", !o.flagged && !o.allRight() ? "WRONG, UNFLAGGED " : "",
                        qPrintable(name), o.right, o.items, qPrintable(suggestion.problems.join(u" | ")));
        if (!o.allRight())
            draw(picture, table.page(page.pageId), suggestion, name);
    }
    std::printf("(b) the sample pages ./run draws:\n");
    printHeader();
    sampleTally.print("samples");
    printChecks(sampleChecks);
    std::printf("(a-b) by kind of page:\n");
    printHeader();
    kinds[0].print("scans");
    kinds[1].print("phone");
    sampleTally.print("samples");
    std::printf(
        "(c) suggestion / loadPictureFile of the same 1284 x 804 JPEG: median ratio over the pages %.2f "
        "(%.1f ms against %.1f ms a page on average)\n",
        ratios.empty() ? 0.0 : bench::median(ratios),
        suggestTotal / double(std::max<size_t>(ratios.size(), 1)),
        decodeTotal / double(std::max<size_t>(ratios.size(), 1)));
    // (d) Memory: the suggestion of a 10000 x 10000 picture decoded whole against decoded reduced to
    // the suggestion's working size, each in a process of its own, against one that only starts.
    const QByteArray huge = hugeHeader();
    const double idle = childPeakMegabytes("none");
    const double whole = childPeakMegabytes("whole");
    const double reduced = childPeakMegabytes("reduced");
    std::printf(
        "(d) peak memory of the suggestion of a %lld-byte JPEG that says 10000 x 10000, beyond a "
        "child that only starts (%.0f MB): decoded whole %.0f MB, decoded reduced %.0f MB, ratio %.3f\n",
        huge.size(), idle, whole - idle, reduced - idle, (reduced - idle) / std::max(whole - idle, 1.0));
    return kinds[0].wrongUnflagged + kinds[1].wrongUnflagged + sampleTally.wrongUnflagged > 0 ? 1 : 0;
}
