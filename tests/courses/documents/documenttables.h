// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

namespace saboq::test {

// What one lesson button of a document course must open, written out independently of the
// program's own tables.
struct ExpectedLesson
{
    // Object name of the button that opens the lesson; tests pass it to findChild, so it must
    // match exactly.
    QString button;
    QString panel;
    QString view;
    // Path below the program folder, with backslashes as separators. Tests turn them into slashes
    // for disk paths but compare the page title with this text unchanged.
    QString document;
};

// Builds the 37 chapters in order. Button and panel names are computed from a chapter's position,
// while view and file names come from the table because they follow no pattern.
inline std::vector<ExpectedLesson> tajwidChapters()
{
    // Row order matters: moving or inserting a row shifts the button and panel expected for every
    // row after it.
    const char* const rows[][2] = {
        {"WBKirish", "01.Kirish.htm"},
        {"WBQuronHaqida", "02.Quron haqida.htm"},
        {"WBQuronFazilatlari", "03.Quron faz.ri.htm"},
        {"WBTilowOdobi", "04.Tilow.odobi.htm"},
        {"WBTilowTartibi", "05.Tilow.tartibi.htm"},
        {"WBSahihQiroat", "06.Sahih qir..htm"},
        {"WBQirVaTajwIlmi", "07.Qir. & Tajw. ilmi.htm"},
        {"WBQuron7harfdaN_b_ningHikm", "08.Quron. Etti harfda n.b.ning hikm..htm"},
        {"WBQuron7qiroat7harf", "09.Quron.Etti qiroat Etti harf.htm"},
        {"WB10taQir_Imomlari", "10.10ta qir. im.ri.htm"},
        {"WBQiroat", "11.Qiroat.htm"},
        {"WBTajwid", "12.Tajwid.htm"},
        {"WBUmumiyHukmlar", "13.Umumiy hukmlar.htm"},
        {"WBSuk_NunVaTanw", "14.Suk.Nun&Tanw....htm"},
        {"WBIzhor", "15.Izhor.htm"},
        {"WBIdgom", "16.Idgom.htm"},
        {"WBIqlob", "17.Iqlob.htm"},
        {"WBIxfo", "18.Ixfo.htm"},
        {"WBSukunliMim", "19.SukunliMim.htm"},
        {"WBGunna", "20.Gunna.htm"},
        {"WBLomningHukmlari", "21.LomningHukmlari.htm"},
        {"WBMadVaUningXillari", "22.MadVaUningXillari.htm"},
        {"WBToxtalgandaOqilib", "23.ToxtalgandaOqilib....htm"},
        {"WBHarflarningMaxrajlari", "24.HarflarningMaxrajlari.htm"},
        {"WBSifatlarningLugaviyVa_", "25.SifatlarningLugaviyVa....htm"},
        {"WBZoidaOrttirilganSifatlar", "26.Zoida(Orttirilgan)Sifatlar.htm"},
        {"WBIdgomVaUningQismlari", "27.IdgomVaUningQismlari.htm"},
        {"WBVaslHamzasi", "28.VaslHamzasi.htm"},
        {"WBTilowatgaTaalluqli", "29.TilowatgaTaalluqli....htm"},
        {"WBTilowatningBuzilishiga", "30.TilowatningBuzilishiga....htm"},
        {"WBToxtashWaqf", "31.Toxtash(Waqf).htm"},
        {"WBTilowatniBoshlash", "32.TilowatniBoshlash.htm"},
        {"WBSakta", "33.Sakta.htm"},
        {"WBRavm_IshmomVaSukun", "34.Ravm,IshmomVaSukun.htm"},
        {"WBTilovatSajdasi", "35.TilovatSajdasi.htm"},
        {"WBQiroatIlmidagi", "36.QiroatIlmidagi....htm"},
        {"WBXotima", "37.Xotima.htm"},
    };
    std::vector<ExpectedLesson> chapters;
    int n = 1;
    for (const auto& row : rows) {
        // The button number is padded to three digits and the panel number runs two ahead, so
        // chapter 1 is b001 on Panel3 and chapter 37 is b037 on Panel39.
        chapters.push_back({QStringLiteral("b%1").arg(n, 3, 10, QLatin1Char('0')),
                            QStringLiteral("Panel%1").arg(n + 2), QString::fromLatin1(row[0]),
                            QStringLiteral("HTML\\Tajwid\\") + QString::fromLatin1(row[1])});
        ++n;
    }
    return chapters;
}

// Every name follows from the lesson number, so no table is needed.
inline std::vector<ExpectedLesson> readingLessons()
{
    std::vector<ExpectedLesson> lessons;
    for (int n = 1; n <= 52; ++n) {
        // Two digits with a leading zero, shared by button, view and file name.
        const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        // Panels run three ahead here, not two: lesson 1 is b001, Panel4, WB01 and 01.htm, and
        // lesson 52 is b052 on Panel55.
        lessons.push_back({"b0" + nn, QStringLiteral("Panel%1").arg(n + 3), "WB" + nn,
                           "HTML\\Mabda-ul-qiroat1\\" + nn + ".htm"});
    }
    return lessons;
}

} // namespace saboq::test
