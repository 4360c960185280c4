#!/usr/bin/env bash
# Makes sample documents for the two document courses in a folder: the 37 Tajwid chapters and the
# 52 reading-basics lessons at the paths the program opens, as UTF-8 HTML, each with its chapter's
# or lesson's title, a page of Uzbek text and Arabic examples set right to left. Only what is
# missing is made, so real documents already in place are never overwritten.
#
#   tools/samplecontent/make-documents.sh FOLDER
set -euo pipefail

out=${1:?usage: make-documents.sh FOLDER}
mkdir -p "$out"

# document PATH TITLE ARABIC LEAD: writes one document at PATH (a content path with backslashes).
document() {
    local target="$out/${1//\\//}" title=$2 arabic=$3 lead=$4
    [[ -s $target ]] && return 0
    mkdir -p "$(dirname "$target")"
    cat >"$target.part" <<HTML
<!DOCTYPE html>
<html lang="uz">
<head>
<meta charset="utf-8">
<title>$title</title>
<style>
body { font-family: "DejaVu Sans", sans-serif; background: #fffdf3; color: #2b2b2b; margin: 1em 2em; line-height: 1.5; }
h1 { color: #806000; font-size: 1.5em; margin-bottom: 0.4em; }
p[dir="rtl"] { font-family: "Amiri", "Noto Naskh Arabic", serif; font-size: 2em; color: #00594f; margin: 0.3em 0; }
.izoh { color: #777; font-size: 0.9em; }
</style>
</head>
<body>
<h1>$title</h1>
<p>$lead Quyida mavzuning asosiy qoidalari qisqacha bayon qilinadi va har bir qoida misol bilan izohlanadi.</p>
<p>Misol:</p>
<p dir="rtl" lang="ar">$arabic</p>
<p>Misolni avval ustoz ovozida tinglang, soʻngra har bir harfni oʻz maxrajidan, sifatlariga rioya qilgan holda
talaffuz qiling. Shoshilmang: har bir harakat toʻliq, har bir uzun unli oʻz miqdorida ado etilsin.</p>
<p>Qoidani mustahkamlash uchun misolni kamida uch marta takrorlang. Qiyin kelgan soʻzlarni alohida oʻqing,
keyin butun jumlani bir nafasda oʻqishga harakat qiling.</p>
<p dir="rtl" lang="ar">رَبِّ زِدْنِي عِلْمًا</p>
<p>«Parvardigorim, ilmimni ziyoda qil» (Toha surasi, 114-oyat).</p>
<p class="izoh">Bu namunaviy matn. Darslikning haqiqiy matni shu fayl oʻrniga qoʻyilsa, dastur uni
oʻzgartirmasdan koʻrsatadi.</p>
</body>
</html>
HTML
    mv "$target.part" "$target"
}

# The Tajwid chapters: file name | title | Arabic example.
tajwid=(
    "01.Kirish.htm|Kirish|بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ"
    "02.Quron haqida.htm|Qurʼon haqida|ذَٰلِكَ الْكِتَابُ لَا رَيْبَ فِيهِ"
    "03.Quron faz.ri.htm|Qurʼon fazilatlari|خَيْرُكُمْ مَنْ تَعَلَّمَ الْقُرْآنَ وَعَلَّمَهُ"
    "04.Tilow.odobi.htm|Tilovat odobi|أَعُوذُ بِاللَّهِ مِنَ الشَّيْطَانِ الرَّجِيمِ"
    "05.Tilow.tartibi.htm|Tilovat tartibi|وَرَتِّلِ الْقُرْآنَ تَرْتِيلًا"
    "06.Sahih qir..htm|Sahih qiroat|الْحَمْدُ لِلَّهِ رَبِّ الْعَالَمِينَ"
    "07.Qir. & Tajw. ilmi.htm|Qiroat va tajvid ilmi|عِلْمُ التَّجْوِيدِ"
    "08.Quron. Etti harfda n.b.ning hikm..htm|Qurʼonning yetti harfda nozil boʻlishining hikmati|أُنْزِلَ الْقُرْآنُ عَلَى سَبْعَةِ أَحْرُفٍ"
    "09.Quron.Etti qiroat Etti harf.htm|Qurʼon: yetti qiroat va yetti harf|مَالِكِ يَوْمِ الدِّينِ"
    "10.10ta qir. im.ri.htm|Oʻnta qiroat imomlari|نَافِعٌ، ابْنُ كَثِيرٍ، أَبُو عَمْرٍو"
    "11.Qiroat.htm|Qiroat|قِرَاءَةٌ"
    "12.Tajwid.htm|Tajvid|جَوَّدَ يُجَوِّدُ تَجْوِيدًا"
    "13.Umumiy hukmlar.htm|Umumiy hukmlar|أَحْكَامُ التَّجْوِيدِ"
    "14.Suk.Nun&Tanw....htm|Sukunli nun va tanvin hukmlari|مِنْ عِلْمٍ"
    "15.Izhor.htm|Izhor|مَنْ آمَنَ"
    "16.Idgom.htm|Idgʻom|مَنْ يَقُولُ"
    "17.Iqlob.htm|Iqlob|مِنْ بَعْدِ"
    "18.Ixfo.htm|Ixfo|أَنْتُمْ"
    "19.SukunliMim.htm|Sukunli mim|وَهُمْ فِيهَا"
    "20.Gunna.htm|Gʻunna|إِنَّ ثُمَّ"
    "21.LomningHukmlari.htm|Lomning hukmlari|الشَّمْسُ وَالْقَمَرُ"
    "22.MadVaUningXillari.htm|Mad va uning xillari|قَالَ قِيلَ يَقُولُ"
    "23.ToxtalgandaOqilib....htm|Toʻxtalganda oʻqilib, ulanganda tushiriladigan harflar|أَنَا"
    "24.HarflarningMaxrajlari.htm|Harflarning maxrajlari|ء ه ع ح غ خ"
    "25.SifatlarningLugaviyVa....htm|Sifatlarning lugʻaviy va istilohiy maʼnolari|الْجَهْرُ وَالْهَمْسُ"
    "26.Zoida(Orttirilgan)Sifatlar.htm|Zoida (orttirilgan) sifatlar|قُطْبُ جَدٍّ"
    "27.IdgomVaUningQismlari.htm|Idgʻom va uning qismlari|قَدْ تَبَيَّنَ"
    "28.VaslHamzasi.htm|Vasl hamzasi|اهْدِنَا الصِّرَاطَ الْمُسْتَقِيمَ"
    "29.TilowatgaTaalluqli....htm|Tilovatga taalluqli masalalar|صَدَقَ اللَّهُ الْعَظِيمُ"
    "30.TilowatningBuzilishiga....htm|Tilovatning buzilishiga olib keladigan xatolar|الْحَمْدُ لِلَّهِ"
    "31.Toxtash(Waqf).htm|Toʻxtash (vaqf)|الرَّحْمَٰنِ الرَّحِيمِ ۝"
    "32.TilowatniBoshlash.htm|Tilovatni boshlash|بِسْمِ اللَّهِ"
    "33.Sakta.htm|Sakta|عِوَجًا ۜ قَيِّمًا"
    "34.Ravm,IshmomVaSukun.htm|Ravm, ishmom va sukun|نَسْتَعِينُ"
    "35.TilovatSajdasi.htm|Tilovat sajdasi|وَاسْجُدْ وَاقْتَرِبْ ۩"
    "36.QiroatIlmidagi....htm|Qiroat ilmidagi istilohlar|رِوَايَةٌ وَطَرِيقٌ"
    "37.Xotima.htm|Xotima|وَآخِرُ دَعْوَاهُمْ أَنِ الْحَمْدُ لِلَّهِ رَبِّ الْعَالَمِينَ"
)
n=0
for row in "${tajwid[@]}"; do
    IFS='|' read -r file title arabic <<<"$row"
    n=$((n + 1))
    document "HTML\\Tajwid\\$file" "$n-bob. $title" "$arabic" "Ushbu bob «$title» mavzusiga bagʻishlangan."
done

# The reading lessons: first the 28 letters, then the vowel signs and reading practice.
letters=(
    "Alif|أَ إِ أُ" "Be|بَ بِ بُ" "Te|تَ تِ تُ" "Se|ثَ ثِ ثُ" "Jim|جَ جِ جُ" "Ha|حَ حِ حُ" "Xo|خَ خِ خُ"
    "Dol|دَ دِ دُ" "Zol|ذَ ذِ ذُ" "Ro|رَ رِ رُ" "Zay|زَ زِ زُ" "Sin|سَ سِ سُ" "Shin|شَ شِ شُ" "Sod|صَ صِ صُ"
    "Zod|ضَ ضِ ضُ" "To|طَ طِ طُ" "Zo|ظَ ظِ ظُ" "Ayn|عَ عِ عُ" "Gʻayn|غَ غِ غُ" "Fa|فَ فِ فُ" "Qof|قَ قِ قُ"
    "Kof|كَ كِ كُ" "Lom|لَ لِ لُ" "Mim|مَ مِ مُ" "Nun|نَ نِ نُ" "Vov|وَ وِ وُ" "Ha (hoʻzi)|هَ هِ هُ" "Yo|يَ يِ يُ"
)
topics=(
    "Fatha|بَ تَ ثَ جَ" "Kasra|بِ تِ ثِ جِ" "Zamma|بُ تُ ثُ جُ" "Harakatlarni takrorlash|كَتَبَ ذَهَبَ"
    "Sukun|أَبْ مِنْ قُلْ" "Ikki fatha (tanvin)|بًا كِتَابًا" "Ikki kasra (tanvin)|بٍ كِتَابٍ"
    "Ikki zamma (tanvin)|بٌ كِتَابٌ" "Tashdid|رَبَّ إِنَّ" "Uzun a (alif bilan mad)|بَا قَالَ"
    "Uzun i (yo bilan mad)|بِي قِيلَ" "Uzun u (vov bilan mad)|بُو يَقُولُ" "Lin harflari|بَيْتٌ يَوْمٌ"
    "Hamza|سَأَلَ يَسْأَلُ" "Vasl hamzasi|اهْدِنَا" "Quyosh harflari|الشَّمْسُ" "Oy harflari|الْقَمَرُ"
    "Yopiq te (ta marbuta)|رَحْمَةٌ" "Qisqa alif (alif maqsura)|مُوسَى عِيسَى" "Harflarning qoʻshilishi|بـ ـبـ ـب"
    "Soʻzlarni oʻqish|كِتَابٌ قَلَمٌ" "Qisqa jumlalar|اللَّهُ أَكْبَرُ" "Qisqa suralar|قُلْ هُوَ اللَّهُ أَحَدٌ"
    "Takrorlash va yakun|الْحَمْدُ لِلَّهِ"
)
n=0
for row in "${letters[@]}" "${topics[@]}"; do
    IFS='|' read -r name arabic <<<"$row"
    n=$((n + 1))
    nn=$(printf '%02d' "$n")
    if ((n <= ${#letters[@]})); then
        title="$n-dars. $name harfi"
        lead="Bu darsda «$name» harfi, uning yozilishi va harakatlar bilan oʻqilishi oʻrganiladi."
    else
        title="$n-dars. $name"
        lead="Bu dars «$name» mavzusiga bagʻishlangan."
    fi
    document "HTML\\Mabda-ul-qiroat1\\$nn.htm" "$title" "$arabic" "$lead"
done
