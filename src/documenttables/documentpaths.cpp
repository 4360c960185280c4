// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentpaths.h"

namespace saboq {

namespace {

// The file names are used exactly as they are, runs of full stops and all.
struct Chapter
{
    // Both fields point at string literals, which live as long as the program. They are converted
    // as Latin-1, so a character outside that set would come out wrong.
    const char* view;
    const char* document;
};
// Row order becomes list order: the row at index i holds the file numbered i + 1, from 01 at index
// 0 to 37 at index 36. Inserting or moving a row shifts the position of those after it. Each
// doubled backslash is a single separator in the path.
constexpr Chapter kChapters[] = {
    {"WBKirish", "HTML\\Tajwid\\01.Kirish.htm"},
    {"WBQuronHaqida", "HTML\\Tajwid\\02.Quron haqida.htm"},
    {"WBQuronFazilatlari", "HTML\\Tajwid\\03.Quron faz.ri.htm"},
    {"WBTilowOdobi", "HTML\\Tajwid\\04.Tilow.odobi.htm"},
    {"WBTilowTartibi", "HTML\\Tajwid\\05.Tilow.tartibi.htm"},
    {"WBSahihQiroat", "HTML\\Tajwid\\06.Sahih qir..htm"},
    {"WBQirVaTajwIlmi", "HTML\\Tajwid\\07.Qir. & Tajw. ilmi.htm"},
    {"WBQuron7harfdaN_b_ningHikm", "HTML\\Tajwid\\08.Quron. Etti harfda n.b.ning hikm..htm"},
    {"WBQuron7qiroat7harf", "HTML\\Tajwid\\09.Quron.Etti qiroat Etti harf.htm"},
    {"WB10taQir_Imomlari", "HTML\\Tajwid\\10.10ta qir. im.ri.htm"},
    {"WBQiroat", "HTML\\Tajwid\\11.Qiroat.htm"},
    {"WBTajwid", "HTML\\Tajwid\\12.Tajwid.htm"},
    {"WBUmumiyHukmlar", "HTML\\Tajwid\\13.Umumiy hukmlar.htm"},
    {"WBSuk_NunVaTanw", "HTML\\Tajwid\\14.Suk.Nun&Tanw....htm"},
    {"WBIzhor", "HTML\\Tajwid\\15.Izhor.htm"},
    {"WBIdgom", "HTML\\Tajwid\\16.Idgom.htm"},
    {"WBIqlob", "HTML\\Tajwid\\17.Iqlob.htm"},
    {"WBIxfo", "HTML\\Tajwid\\18.Ixfo.htm"},
    {"WBSukunliMim", "HTML\\Tajwid\\19.SukunliMim.htm"},
    {"WBGunna", "HTML\\Tajwid\\20.Gunna.htm"},
    {"WBLomningHukmlari", "HTML\\Tajwid\\21.LomningHukmlari.htm"},
    {"WBMadVaUningXillari", "HTML\\Tajwid\\22.MadVaUningXillari.htm"},
    {"WBToxtalgandaOqilib", "HTML\\Tajwid\\23.ToxtalgandaOqilib....htm"},
    {"WBHarflarningMaxrajlari", "HTML\\Tajwid\\24.HarflarningMaxrajlari.htm"},
    {"WBSifatlarningLugaviyVa_", "HTML\\Tajwid\\25.SifatlarningLugaviyVa....htm"},
    {"WBZoidaOrttirilganSifatlar", "HTML\\Tajwid\\26.Zoida(Orttirilgan)Sifatlar.htm"},
    {"WBIdgomVaUningQismlari", "HTML\\Tajwid\\27.IdgomVaUningQismlari.htm"},
    {"WBVaslHamzasi", "HTML\\Tajwid\\28.VaslHamzasi.htm"},
    {"WBTilowatgaTaalluqli", "HTML\\Tajwid\\29.TilowatgaTaalluqli....htm"},
    {"WBTilowatningBuzilishiga", "HTML\\Tajwid\\30.TilowatningBuzilishiga....htm"},
    {"WBToxtashWaqf", "HTML\\Tajwid\\31.Toxtash(Waqf).htm"},
    {"WBTilowatniBoshlash", "HTML\\Tajwid\\32.TilowatniBoshlash.htm"},
    {"WBSakta", "HTML\\Tajwid\\33.Sakta.htm"},
    {"WBRavm_IshmomVaSukun", "HTML\\Tajwid\\34.Ravm,IshmomVaSukun.htm"},
    {"WBTilovatSajdasi", "HTML\\Tajwid\\35.TilovatSajdasi.htm"},
    {"WBQiroatIlmidagi", "HTML\\Tajwid\\36.QiroatIlmidagi....htm"},
    {"WBXotima", "HTML\\Tajwid\\37.Xotima.htm"},
};

constexpr int kReadingLessons = 52;
// Shared by the Tolib and Nahw lists, so a change here resizes both.
constexpr int kSchoolLessons = 11;

// Lesson nn in the folder, shown in view WBnn.
QList<CourseDocument> numberedDocuments(const QString& folder, int count)
{
    // Numbering starts at 1, so entry i of the list is lesson i + 1. A count of zero gives an
    // empty list.
    QList<CourseDocument> list;
    for (int n = 1; n <= count; ++n) {
        // Pads to at least two digits: 7 gives "07" and 11 stays "11". The width is a minimum, so
        // 100 would give three digits, not a cut-off number.
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        // For folder HTML\Tolib and n = 3 this adds view WB03 with document HTML\Tolib\03.htm. The
        // folder is passed without a trailing backslash, as the separator is added here.
        list.append({QStringLiteral("WB") + nn, folder + u'\\' + nn + QStringLiteral(".htm")});
    }
    return list;
}

} // namespace

const QList<CourseDocument>& tajwidDocuments()
{
    // The lambda runs once, on the first call, and lets the finished list be const. Initialisation
    // of a local static is thread-safe, and later calls return a reference to the same list, valid
    // until the program ends.
    static const QList<CourseDocument> documents = [] {
        QList<CourseDocument> list;
        for (const Chapter& chapter : kChapters)
            list.append({QString::fromLatin1(chapter.view), QString::fromLatin1(chapter.document)});
        return list;
    }();
    return documents;
}

const QList<CourseDocument>& readingDocuments()
{
    // Views WB01 to WB52, with the documents 01.htm to 52.htm.
    static const QList<CourseDocument> documents =
        numberedDocuments(QStringLiteral("HTML\\Mabda-ul-qiroat1"), kReadingLessons);
    return documents;
}

const QList<CourseDocument>& tolibDocuments()
{
    // Views WB01 to WB11. The reading and Nahw lists use these view names too, so a view name
    // identifies a lesson only together with its course.
    static const QList<CourseDocument> documents =
        numberedDocuments(QStringLiteral("HTML\\Tolib"), kSchoolLessons);
    return documents;
}

const QList<CourseDocument>& nahwDocuments()
{
    // Differs from the Tolib list in the folder alone.
    static const QList<CourseDocument> documents =
        numberedDocuments(QStringLiteral("HTML\\Nahw"), kSchoolLessons);
    return documents;
}

} // namespace saboq
