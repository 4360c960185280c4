// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "items.h"

#include "primerdata/pagecatalogue.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>

namespace saboq::hotspotgen {

namespace {

// Chooses an Arabic text for each clip number of the sound folders and writes the pairs as
// tab-separated lines. The word tables and syllable builders yield candidate lists;
// fixedSequence() hands back lessons whose order is set, and pool() and reviewPool() serve the
// rest. itemTexts() takes the narrowest hotspot of each clip from the table, compares it with
// estimatedWidth() of the candidates and keeps the first that suits, remembering per unit what has
// been used. List order is therefore preference order, and itemsTsv() turns the finished pairs
// into bytes.
constexpr char16_t kFatha = 0x064E, kDamma = 0x064F, kKasra = 0x0650, kSukun = 0x0652, kShadda = 0x0651;
// These are combining marks like the ones above: they go after the letter they belong to, so the
// builders below append them and do not put them in front.
constexpr char16_t kFathatan = 0x064B, kDammatan = 0x064C, kKasratan = 0x064D;

// The letters after alif, whose syllables the drills build; alif itself carries them as hamza.
const QString kConsonants = QStringLiteral("بتثجحخدذرزسشصضطظعغفقكلمنوهي");

// 28 names in alphabetical order. fixedSequence() cuts this table by index (the first 9, then 18
// more, then the last), so adding, dropping or moving a name shifts the texts of the 01 and 02
// folders.
const char* const kLetterNames[] = {
    "أَلِف", "بَاء", "تَاء", "ثَاء", "جِيم", "حَاء", "خَاء", "دَال", "ذَال", "رَاء", "زَاي", "سِين", "شِين", "صَاد",
    "ضَاد", "طَاء", "ظَاء", "عَيْن", "غَيْن", "فَاء", "قَاف", "كَاف", "لَام", "مِيم", "نُون", "وَاو", "هَاء", "يَاء",
};
// Kept out of the table of names because its place differs by lesson: before the last letter in
// 01.2, but after three full rounds of the alphabet in the 02 folders.
const char* const kLamAlif = "لَا";
// Follows kLamAlif in both places where it is used, so the two move together.
const char* const kHamza = "هَمْزَة";
// Letters told apart only by their dots.
const char* const kLookAlikes[] = {
    "بَاء", "تَاء", "ثَاء", "نُون", "يَاء", "جِيم", "حَاء", "خَاء", "دَال",
    "ذَال", "رَاء", "زَاي", "سِين", "شِين", "صَاد", "ضَاد", "طَاء", "ظَاء",
};

// Order is preference here: the first word that fits and is still unused wins. Unit 6 skips the
// first 24 entries, so inserting a word near the top also changes which words that unit can
// borrow.
const char* const kFathaWords[] = {
    "كَتَبَ", "ذَهَبَ", "جَلَسَ", "فَتَحَ", "نَصَرَ", "ضَرَبَ", "قَرَأَ", "سَأَلَ", "أَكَلَ", "أَخَذَ", "أَمَرَ", "خَرَجَ", "دَخَلَ", "رَجَعَ",
    "صَبَرَ", "شَكَرَ", "ذَكَرَ", "نَظَرَ", "حَمَلَ", "طَلَبَ", "جَمَعَ", "زَرَعَ", "حَصَدَ", "غَسَلَ", "كَسَرَ", "رَكَعَ", "سَجَدَ", "عَبَدَ",
    "وَجَدَ", "وَعَدَ", "بَلَغَ", "ظَهَرَ", "هَرَبَ", "نَزَلَ", "فَعَلَ", "رَفَعَ", "وَضَعَ", "سَكَنَ", "صَنَعَ", "مَنَعَ", "بَعَثَ", "حَكَمَ",
    "خَلَقَ", "رَزَقَ", "غَفَرَ", "شَرَحَ", "وَهَبَ", "فَرَغَ", "بَدَأَ", "مَلَكَ", "سَلَكَ", "تَرَكَ", "نَشَرَ", "كَشَفَ", "قَطَعَ", "دَفَعَ",
    "سَرَقَ", "صَدَقَ", "كَذَبَ", "عَدَلَ", "ظَلَمَ", "قَصَدَ", "نَقَلَ", "جَعَلَ", "وَصَلَ", "رَسَمَ", "مَعَ",
};
// The two short words at the end are there to be reached when longer ones do not fit: the last one
// is estimated at 0.85 * (22 + 16) + 6 = 38.3, rounded up to 39. Unit 6 takes this list from index
// 18 on.
const char* const kKasraWords[] = {
    "شَرِبَ", "سَمِعَ", "عَلِمَ", "فَهِمَ", "حَفِظَ", "لَعِبَ", "رَكِبَ", "عَمِلَ", "فَرِحَ", "حَزِنَ", "ضَحِكَ", "لَبِسَ",
    "نَدِمَ", "خَسِرَ", "رَحِمَ", "غَضِبَ", "قَبِلَ", "سَلِمَ", "حَمِدَ", "شَهِدَ", "صَعِدَ", "كَرِهَ", "مَرِضَ", "تَعِبَ",
    "بَخِلَ", "عَجِلَ", "قَدِمَ", "أَمِنَ", "خَشِيَ", "رَضِيَ", "نَسِيَ", "بَقِيَ", "لَقِيَ", "عَطِشَ", "سَهِرَ", "بَرِئَ",
    "شَبِعَ", "جَهِلَ", "فَزِعَ", "طَمِعَ", "وَرِثَ", "وَثِقَ", "حَذِرَ", "أَسِفَ", "أَذِنَ", "كَسِلَ", "بِكِ",  "لِمَ",
};
// Ends with two-letter words as well, which fit hotspots too narrow for the three-letter ones.
// Besides unit 5, the list serves the review pool of units up to 7.
const char* const kDammaWords[] = {
    "كَرُمَ", "حَسُنَ", "كَبُرَ", "صَغُرَ", "قَرُبَ", "بَعُدَ", "شَرُفَ", "عَظُمَ", "ثَقُلَ", "سَهُلَ", "صَعُبَ", "طَهُرَ", "كَثُرَ", "قَصُرَ",
    "جَمُلَ", "نَظُفَ", "كُتُبُ", "رُسُلُ", "سُبُلُ", "أُذُنُ", "عُنُقُ", "حُرُمُ", "صُحُفُ", "نُذُرُ", "قُبُلُ", "دُبُرُ", "ثُلُثُ", "سُدُسُ",
    "خُمُسُ", "رُبُعُ", "حُلُمُ", "عُمُرُ", "جُنُبُ", "شُهُبُ", "سُرُرُ", "خُلُقُ", "طُرُقُ", "مُدُنُ", "سُفُنُ", "لَهُ",  "بِهِ",
};
// Belongs to unit 6 and is also the one list that stands in both review pools, so a change here
// can reach the later units too.
const char* const kMixedWords[] = {
    "كُتِبَ", "خُلِقَ", "رُزِقَ", "سُئِلَ", "جُمِعَ", "فُتِحَ", "نُصِرَ", "ذُكِرَ", "حُمِلَ", "رُفِعَ", "وُضِعَ", "صُنِعَ",
    "بُعِثَ", "حُكِمَ", "عُلِمَ", "سُمِعَ", "شُرِحَ", "غُفِرَ", "رَجُلُ", "إِبِلُ", "كَتِفُ", "كَبِدُ", "فَخِذُ", "عَضُدُ",
    "سَبُعُ", "ضَبُعُ", "عِنَبُ", "بَصَلُ", "جَبَلُ", "فَرَسُ", "قَلَمُ", "وَرَقُ", "ذَهَبُ", "مَلِكُ", "نَمِرُ", "كَلِمُ",
    "بَقَرُ", "شَجَرُ", "حَجَرُ", "مَطَرُ", "قَمَرُ", "بَشَرُ", "خَبَرُ", "عُمَرُ", "زُفَرُ", "أَسَدُ",
};
// The last six are three of the nouns above with other endings. Texts are compared with their
// marks, so these count as different items and may appear beside the first forms within one unit.
const char* const kTanwinWords[] = {
    "وَلَدٌ", "قَلَمٌ", "جَبَلٌ", "فَرَسٌ", "أَسَدٌ", "بَقَرٌ", "شَجَرٌ",  "قَمَرٌ",  "حَجَرٌ",  "وَرَقٌ", "عَسَلٌ", "لَبَنٌ",
    "ذَهَبٌ", "مَلِكٌ", "رَجُلٌ", "عُنُقٌ", "مَطَرٌ", "بَصَرٌ", "سَفَرٌ",  "خَبَرٌ",  "عَمَلٌ",  "أَمَلٌ", "بَلَدٌ", "ثَمَرٌ",
    "جَمَلٌ", "نَهَرٌ", "حَسَنٌ", "كَبِدٌ", "كَتِفٌ", "أُذُنٌ", "وَلَدًا", "قَلَمًا", "جَبَلًا", "وَلَدٍ", "قَلَمٍ", "جَبَلٍ",
};
// Used after the long-vowel syllables in unit 10, and for review from unit 8 on.
const char* const kMaddWords[] = {
    "قَالَ",  "نَارٌ",  "بَابٌ",  "دَارٌ",  "مَالٌ",  "كِتَابٌ", "نُورٌ",  "دِينٌ",  "سُورَةٌ", "قُلُوبٌ", "عُيُونٌ",
    "طَعَامٌ", "سَلَامٌ", "كَرِيمٌ", "رَحِيمٌ", "عَلِيمٌ", "حَكِيمٌ", "جَمِيلٌ", "صَدِيقٌ", "بَعِيدٌ", "قَرِيبٌ", "كَبِيرٌ",
    "صَغِيرٌ", "كَثِيرٌ", "قَلِيلٌ", "يَقُولُ", "يَكُونُ", "نُوحٌ",  "هُودٌ",  "مُوسَى", "عِيسَى", "سَمِيعٌ", "بَصِيرٌ",
    "غَفُورٌ", "شَكُورٌ", "رَسُولٌ", "كَانَ",  "نَامَ",  "صَامَ",  "قَامَ",  "زَارَ",  "سَارَ",
};
// Used after the doubled-letter syllables in unit 11, and for review from unit 8 on.
const char* const kShaddaWords[] = {
    "رَبٌّ",  "حَقٌّ",  "شَدَّ",  "مَدَّ",  "رَدَّ",  "عَلَّمَ", "كَسَّرَ", "قَدَّمَ", "مُحَمَّدٌ", "جَنَّةٌ", "أُمَّةٌ", "ثُمَّ",  "إِنَّ",  "أَنَّ", "كُلٌّ",
    "قَدَّرَ", "صَدَّقَ", "كَذَّبَ", "بَشَّرَ", "يَسَّرَ", "فَضَّلَ", "نَزَّلَ", "سَبَّحَ", "كَبَّرَ",  "قَرَّبَ", "مُدَّةٌ", "قُوَّةٌ", "عِزَّةٌ", "حُبٌّ", "سِرٌّ",
    "دُرٌّ",  "شَرٌّ",  "مَرَّ",  "فَرَّ",  "ظَنَّ",  "عَدَّ",  "حَجَّ",  "صَفٌّ",  "ذَرَّةٌ",  "جَدَّةٌ", "أُمٌّ",  "جَدٌّ",  "قِطٌّ",  "حَيٌّ", "رَبِّ",
};
// The candidates of unit 12 and the head of the later review pool, so these words are tried before
// the other review lists. Some also stand in the tables above; the set of used texts keeps such a
// word from being taken as fresh twice in a unit.
const char* const kWords[] = {
    "كِتَابٌ", "قَلَمٌ",   "بَيْتٌ",  "مَسْجِدٌ",  "مَدْرَسَةٌ", "مُعَلِّمٌ",  "تِلْمِيذٌ", "طَالِبٌ", "صَدِيقٌ", "أَبٌ",    "أَخٌ",    "أُخْتٌ",
    "بِنْتٌ",  "وَلَدٌ",   "رَجُلٌ",  "شَمْسٌ",   "قَمَرٌ",   "نَجْمٌ",   "سَمَاءٌ",  "أَرْضٌ",  "بَحْرٌ",  "نَهْرٌ",   "جَبَلٌ",   "شَجَرَةٌ",
    "وَرْدَةٌ", "مَاءٌ",   "خُبْزٌ",  "لَحْمٌ",   "تَمْرٌ",   "لَبَنٌ",   "عَسَلٌ",   "بَابٌ",  "كُرْسِيٌّ", "سَرِيرٌ",  "مِفْتَاحٌ", "يَدٌ",
    "رَأْسٌ",  "عَيْنٌ",   "أُذُنٌ",  "قَلْبٌ",   "وَجْهٌ",   "لِسَانٌ",  "يَوْمٌ",   "لَيْلٌ",  "نَهَارٌ", "صَبَاحٌ",  "مَسَاءٌ",  "شَهْرٌ",
    "سَنَةٌ",  "صَلَاةٌ",  "صَوْمٌ",  "زَكَاةٌ",  "حَجٌّ",    "عِلْمٌ",   "عَمَلٌ",   "صَبْرٌ",  "شُكْرٌ",  "ذِكْرٌ",   "دُعَاءٌ",  "سُورَةٌ",
    "آيَةٌ",  "حَرْفٌ",   "كَلِمَةٌ", "جُمْلَةٌ",  "دَرْسٌ",   "فَصْلٌ",   "لَوْحٌ",   "وَرَقَةٌ", "دَفْتَرٌ", "حَقِيبَةٌ", "سَيَّارَةٌ", "طَرِيقٌ",
    "سُوقٌ",  "مَدِينَةٌ", "قَرْيَةٌ", "حَدِيقَةٌ", "زَهْرَةٌ",  "فَاكِهَةٌ", "تُفَّاحَةٌ", "عِنَبٌ",  "رُمَّانٌ", "أَسَدٌ",   "فِيلٌ",   "جَمَلٌ",
    "فَرَسٌ",  "كَلْبٌ",   "قِطٌّ",   "طَيْرٌ",   "سَمَكٌ",   "بَقَرَةٌ",  "غَنَمٌ",   "دِيكٌ",  "نَاقَةٌ", "ثَوْبٌ",   "قَمِيصٌ",  "حِذَاءٌ",
    "نَارٌ",  "نُورٌ",   "رِيحٌ",  "مَطَرٌ",   "ثَلْجٌ",   "سَحَابٌ",  "يَكْتُبُ",  "يَقْرَأُ", "يَذْهَبُ", "يَجْلِسُ",  "يَفْتَحُ",  "يَعْلَمُ",
    "يَسْمَعُ", "يَشْرَبُ",  "يَأْكُلُ", "يَنْظُرُ",  "يَخْرُجُ",  "يَدْخُلُ",  "يَرْجِعُ",  "يَعْبُدُ", "يَشْكُرُ", "يَذْكُرُ",  "يَحْمَدُ",  "يَصْبِرُ",
    "يَنْصُرُ", "يَحْفَظُ",  "يَلْعَبُ", "يَعْمَلُ",  "يَفْهَمُ",  "يَرْكَبُ",  "كَبِيرٌ",  "صَغِيرٌ", "جَمِيلٌ", "طَوِيلٌ",  "قَصِيرٌ",  "جَدِيدٌ",
    "قَدِيمٌ", "نَظِيفٌ",  "حَسَنٌ",  "كَرِيمٌ",  "مَنْ",    "مَا",    "هُوَ",    "هِيَ",   "أَنَا",  "نَحْنُ",   "أَنْتَ",   "هُمْ",
    "فِي",   "عَلَى",   "إِلَى",  "مِنْ",    "عَنْ",    "مَعَ",    "لَا",    "نَعَمْ",  "هَذَا",  "هَذِهِ",   "ذَلِكَ",   "تِلْكَ",
    "كَيْفَ",  "أَيْنَ",   "مَتَى",  "لِمَاذَا", "كَمْ",    "دَمٌ",    "فَمٌ",    "اِسْمٌ",  "اِبْنٌ",  "بِئْرٌ",   "دَلْوٌ",   "زَيْتٌ",
    "مِلْحٌ",  "رُزٌّ",    "بَيْضٌ",  "تِينٌ",   "ثُومٌ",   "لَوْنٌ",   "نَوْمٌ",   "قَوْلٌ",  "حَرٌّ",   "بَرْدٌ",   "صَيْفٌ",   "شِتَاءٌ",
    "رَبِيعٌ", "غَدًا",   "أَمْسِ",  "هُنَا",   "هُنَاكَ",  "لَيْسَ",   "كَانَ",   "قَدْ",   "لَنْ",   "لَمْ",    "بَلْ",    "أَوْ",
    "ثُمَّ",
};
// Unit 13 draws on this list alone before it turns to review words, so its length decides how soon
// that happens.
const char* const kDefiniteWords[] = {
    "اَلْقَمَرُ",   "اَلشَّمْسُ",   "اَلْكِتَابُ", "اَلْقَلَمُ",   "اَلْبَيْتُ", "اَلْمَسْجِدُ", "اَلنُّورُ",  "اَلرَّحْمَٰنُ", "اَلرَّحِيمُ", "اَلسَّمَاءُ",
    "اَلْأَرْضُ",   "اَلدِّينُ",   "اَلصَّلَاةُ", "اَلزَّكَاةُ",  "اَلْحَمْدُ", "اَلْعِلْمُ",  "اَلْجَنَّةُ",  "اَلنَّاسُ",  "اَلتَّمْرُ",  "اَلثَّمَرُ",
    "اَلذِّكْرُ",   "اَلطَّالِبُ",  "اَلظُّهْرُ",  "اَللَّيْلُ",   "اَلْيَوْمُ", "اَلْوَلَدُ",  "اَلْبَحْرُ",  "اَلْجَبَلُ",  "اَلْغَيْبُ",  "اَلْفَجْرُ",
    "اَلْعَصْرُ",   "اَلْمَغْرِبُ",  "اَلْعِشَاءُ", "اَلْخَيْرُ",   "اَلْهُدَى", "اَلصَّبْرُ",  "اَلشُّكْرُ",  "اَلضُّحَى",  "اَلدُّعَاءُ", "اَلسَّلَامُ",
    "اَلْبَابُ",   "اَلْمَاءُ",   "اَلنَّارُ",  "اَلرِّيحُ",   "اَلزَّيْتُ", "اَلسُّوقُ",  "اَلشَّجَرَةُ", "اَلصَّدِيقُ", "اَلطَّرِيقُ", "اَلتِّينُ",
    "اَلدَّرْسُ",   "اَلذَّهَبُ",   "اَلثَّوْبُ",  "اَلْقَلْبُ",   "اَلْعَيْنُ", "اَلْأُذُنُ",  "اَلْيَدُ",   "اَلرَّأْسُ",  "اَلْوَجْهُ",  "اَلْمُعَلِّمُ",
    "اَلْمَدْرَسَةُ", "اَلْحَدِيقَةُ", "اَلْوَرْدَةُ", "اَلْفِيلُ",   "اَلْأَسَدُ", "اَلْجَمَلُ",  "اَلْبَقَرَةُ", "اَلسَّمَكُ",  "اَلطَّيْرُ",  "اَلنَّجْمُ",
    "اَلْمَطَرُ",   "اَلنَّهْرُ",   "اَلْقَرْيَةُ", "اَلْمَدِينَةُ", "اَلصَّوْمُ", "اَلْحَجُّ",   "اَلْقُرْآنُ", "اَلسُّورَةُ", "اَلْآيَةُ",  "اَلْكَلِمَةُ",
    "اَلْحَرْفُ",   "اَلْخُبْزُ",   "اَللَّبَنُ",  "اَلْعَسَلُ",   "اَللَّحْمُ", "اَلرُّمَّانُ", "اَلْعِنَبُ",  "اَلتُّفَّاحُ", "اَلْكُرْسِيُّ", "اَلسَّرِيرُ",
    "اَلْمِفْتَاحُ", "اَلصَّبَاحُ",  "اَلْمَسَاءُ", "اَلشَّهْرُ",   "اَلسَّنَةُ", "اَلْأَبُ",   "اَلْأُمُّ",   "اَلْأَخُ",
};
// Single words and two-word phrases are mixed, and width sorts them out. The first phrase is
// estimated at 90.15 + 62.95 for its words plus 12 for the space, 166 rounded up, so it needs a
// hotspot at least 152 px wide: (152 - 4) * 36 / 32 = 166.5.
const char* const kPhraseWords[] = {
    "كِتَابُ اللَّهِ",  "بَيْتُ اللَّهِ",   "رَسُولُ اللَّهِ",  "بَابُ الْمَسْجِدِ", "قَلَمُ الطَّالِبِ", "نُورُ الْقَمَرِ",   "مَاءُ الْبَحْرِ",
    "يَوْمُ الْجُمُعَةِ", "شَهْرُ رَمَضَانَ",  "لَيْلَةُ الْقَدْرِ", "أَهْلُ الْبَيْتِ",  "بَابُ الْجَنَّةِ",  "مُسْلِمٌ",        "مُؤْمِنٌ",
    "مُسْلِمُونَ",     "مُؤْمِنُونَ",     "عَالِمٌ",       "عُلَمَاءُ",      "كُتُبٌ",        "أَقْلَامٌ",       "مَسَاجِدُ",
    "مَدَارِسُ",      "بُيُوتٌ",       "أَوْلَادٌ",      "رِجَالٌ",       "نِسَاءٌ",       "أَشْجَارٌ",       "أَنْهَارٌ",
    "جِبَالٌ",       "نُجُومٌ",       "أَيَّامٌ",       "شُهُورٌ",       "صَلَوَاتٌ",      "كَلِمَاتٌ",       "آيَاتٌ",
    "حُرُوفٌ",       "دُرُوسٌ",       "أَصْدِقَاءُ",     "مُعَلِّمُونَ",     "طُلَّابٌ",       "مَكْتُوبٌ",       "مَفْتُوحٌ",
    "مَعْلُومٌ",      "مَشْكُورٌ",      "مَحْمُودٌ",      "كَاتِبٌ",       "قَارِئٌ",       "حَافِظٌ",        "عَابِدٌ",
    "شَاكِرٌ",       "ذَاكِرٌ",       "صَابِرٌ",       "نَاصِرٌ",       "جَالِسٌ",       "ذَاهِبٌ",        "رَاجِعٌ",
    "خَارِجٌ",       "دَاخِلٌ",       "سَامِعٌ",       "نَاظِرٌ",       "عِبَادَةٌ",      "تِلَاوَةٌ",       "قِرَاءَةٌ",
    "كِتَابَةٌ",      "مَغْفِرَةٌ",      "رَحْمَةٌ",       "نِعْمَةٌ",       "بَرَكَةٌ",       "هِدَايَةٌ",       "مَعْرِفَةٌ",
    "ذِكْرُ اللَّهِ",   "حَمْدُ اللَّهِ",   "نِعْمَةُ اللَّهِ",  "رَحْمَةُ اللَّهِ",  "بَيْتُ الْمُعَلِّمِ", "كِتَابُ الطَّالِبِ", "يَوْمُ الْقِيَامَةِ",
    "يَوْمٌ جَمِيلٌ",   "وَلَدٌ صَغِيرٌ",   "بَيْتٌ كَبِيرٌ",   "قَلَمٌ جَدِيدٌ",   "كِتَابٌ قَدِيمٌ",  "مَسْجِدٌ نَظِيفٌ",   "طَالِبٌ مُجْتَهِدٌ",
    "رَجُلٌ كَرِيمٌ",   "شَجَرَةٌ طَوِيلَةٌ", "مَاءٌ بَارِدٌ",   "لَيْلٌ طَوِيلٌ",   "سَمَاءٌ صَافِيَةٌ", "مُسْلِمَةٌ",       "مُؤْمِنَةٌ",
    "طَالِبَةٌ",      "مُعَلِّمَةٌ",      "صَادِقٌ",       "أَمِينٌ",       "عَادِلٌ",       "رَحِيمٌ",        "مُبَارَكٌ",
    "مَشْهُورٌ",      "مَنْصُورٌ",      "مَسْرُورٌ",      "مَحْبُوبٌ",      "مَقْبُولٌ",      "مَحْفُوظٌ",       "مُسْتَقِيمٌ",
    "مُجْتَهِدٌ",      "مُنِيرٌ",       "قُلُوبٌ",       "أَبْوَابٌ",      "أَسْمَاءٌ",      "أَلْوَانٌ",       "أَنْوَارٌ",
    "أَعْمَالٌ",      "أَخْبَارٌ",
};
// Candidates of unit 15, from two short words up to whole sentences. Early entries go to the first
// clips with room for them, and long ones wait for a wide hotspot.
const char* const kPhrases[] = {
    "بِسْمِ اللَّهِ",
    "اَلْحَمْدُ لِلَّهِ",
    "سُبْحَانَ اللَّهِ",
    "اَللَّهُ أَكْبَرُ",
    "لَا إِلَٰهَ إِلَّا اللَّهُ",
    "إِنْ شَاءَ اللَّهُ",
    "مَا شَاءَ اللَّهُ",
    "جَزَاكَ اللَّهُ خَيْرًا",
    "اَلسَّلَامُ عَلَيْكُمْ",
    "وَعَلَيْكُمُ السَّلَامُ",
    "أَسْتَغْفِرُ اللَّهَ",
    "بَارَكَ اللَّهُ فِيكَ",
    "حَسْبُنَا اللَّهُ",
    "تَوَكَّلْتُ عَلَى اللَّهِ",
    "هَذَا كِتَابٌ",
    "هَذَا قَلَمٌ",
    "هَذِهِ شَجَرَةٌ",
    "ذَلِكَ بَيْتٌ",
    "تِلْكَ مَدْرَسَةٌ",
    "اَلْوَلَدُ يَقْرَأُ",
    "اَلْبِنْتُ تَكْتُبُ",
    "اَلْمُعَلِّمُ فِي الْفَصْلِ",
    "اَلْكِتَابُ عَلَى الْمَكْتَبِ",
    "اَلْقَلَمُ فِي الْحَقِيبَةِ",
    "اَلْمَاءُ بَارِدٌ",
    "اَلشَّمْسُ طَالِعَةٌ",
    "اَلْقَمَرُ مُنِيرٌ",
    "اَلسَّمَاءُ صَافِيَةٌ",
    "اَلْبَابُ مَفْتُوحٌ",
    "اَلْبَيْتُ كَبِيرٌ",
    "اَلطَّالِبُ مُجْتَهِدٌ",
    "اَلْمَسْجِدُ قَرِيبٌ",
    "ذَهَبَ الْوَلَدُ إِلَى الْمَسْجِدِ",
    "جَلَسَ الطَّالِبُ",
    "فَتَحَ الْبَابَ",
    "كَتَبَ الدَّرْسَ",
    "قَرَأَ الْقُرْآنَ",
    "شَرِبَ الْمَاءَ",
    "أَكَلَ الْخُبْزَ",
    "سَمِعَ الْأَذَانَ",
    "رَجَعَ إِلَى الْبَيْتِ",
    "خَرَجَ مِنَ الْمَسْجِدِ",
    "صَلَّى الْفَجْرَ",
    "حَفِظَ السُّورَةَ",
    "صَدَقَ اللَّهُ",
    "رَبِّ زِدْنِي عِلْمًا",
    "رَبِّ اغْفِرْ لِي",
    "اَللَّهُمَّ ارْحَمْنَا",
    "رَبَّنَا تَقَبَّلْ مِنَّا",
    "صَبَاحُ الْخَيْرِ",
    "مَسَاءُ الْخَيْرِ",
    "أَهْلًا وَسَهْلًا",
    "شُكْرًا جَزِيلًا",
    "فِي أَمَانِ اللَّهِ",
    "عَلَى بَرَكَةِ اللَّهِ",
    "اَلْعِلْمُ نُورٌ",
    "اَلصَّبْرُ جَمِيلٌ",
    "اَلدِّينُ النَّصِيحَةُ",
    "اَلنَّظَافَةُ مِنَ الْإِيمَانِ",
    "طَلَبُ الْعِلْمِ فَرِيضَةٌ",
    "خَيْرُ النَّاسِ أَنْفَعُهُمْ",
    "اَلْكَلِمَةُ الطَّيِّبَةُ صَدَقَةٌ",
    "اَلْحَمْدُ لِلَّهِ رَبِّ الْعَالَمِينَ",
    "لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِاللَّهِ",
    "سُبْحَانَ اللَّهِ وَبِحَمْدِهِ",
    "رَبَّنَا آتِنَا فِي الدُّنْيَا حَسَنَةً",
    "وَفِي الْآخِرَةِ حَسَنَةً",
    "وَقِنَا عَذَابَ النَّارِ",
    "اَللَّهُمَّ صَلِّ عَلَى مُحَمَّدٍ",
    "رَضِيتُ بِاللَّهِ رَبًّا",
    "وَبِالْإِسْلَامِ دِينًا",
    "وَبِمُحَمَّدٍ نَبِيًّا",
    "هَذَا بَيْتٌ",
    "هَذَا بَابٌ",
    "هَذِهِ وَرْدَةٌ",
    "ذَلِكَ قَمَرٌ",
    "أَنَا طَالِبٌ",
    "هُوَ مُعَلِّمٌ",
    "أَيْنَ الْكِتَابُ",
    "مَنْ أَنْتَ",
    "كَيْفَ حَالُكَ",
    "مَا اسْمُكَ",
    "أَنَا مُسْلِمٌ",
    "اَلْبَيْتُ نَظِيفٌ",
    "اَلْوَلَدُ صَغِيرٌ",
    "اَلْجَوُّ جَمِيلٌ",
    "اَلْبَحْرُ وَاسِعٌ",
    "اَلشَّجَرَةُ خَضْرَاءُ",
    "اَلْوَرْدَةُ حَمْرَاءُ",
    "اَلسَّمَاءُ زَرْقَاءُ",
    "هَذَا مَسْجِدٌ",
    "هَذِهِ مَدْرَسَةٌ",
    "ذَلِكَ جَبَلٌ",
    "هَذَا وَلَدٌ",
    "هَذِهِ بِنْتٌ",
    "هَذَا أَبِي",
    "هَذِهِ أُمِّي",
    "هَذَا أَخِي",
    "هَذِهِ أُخْتِي",
    "أَنَا تِلْمِيذٌ",
    "نَحْنُ طُلَّابٌ",
    "هُمْ مُسْلِمُونَ",
    "أَنْتَ صَدِيقِي",
    "فِي الْبَيْتِ",
    "فِي الْمَسْجِدِ",
    "عَلَى الْكُرْسِيِّ",
    "مِنَ الْمَدْرَسَةِ",
    "إِلَى السُّوقِ",
    "مَعَ الْمُعَلِّمِ",
    "تَحْتَ الشَّجَرَةِ",
    "فَوْقَ الْجَبَلِ",
    "أَمَامَ الْبَابِ",
    "بَعْدَ الصَّلَاةِ",
    "قَبْلَ الْفَجْرِ",
    "يَا رَبِّ",
    "يَا اللَّهُ",
    "وَاللَّهِ",
    "بِاللَّهِ",
};
// Single words come first and longer passages last. A wide hotspot still gets a passage, because
// the first search refuses texts that fill less than half of its room.
const char* const kQuranWords[] = {
    "اَلْحَمْدُ",
    "لِلَّهِ",
    "رَبِّ",
    "الْعَالَمِينَ",
    "اَلرَّحْمَٰنِ",
    "الرَّحِيمِ",
    "مَالِكِ",
    "يَوْمِ",
    "الدِّينِ",
    "إِيَّاكَ",
    "نَعْبُدُ",
    "نَسْتَعِينُ",
    "اِهْدِنَا",
    "الصِّرَاطَ",
    "الْمُسْتَقِيمَ",
    "صِرَاطَ",
    "الَّذِينَ",
    "أَنْعَمْتَ",
    "عَلَيْهِمْ",
    "غَيْرِ",
    "الْمَغْضُوبِ",
    "وَلَا",
    "الضَّالِّينَ",
    "قُلْ",
    "هُوَ",
    "اللَّهُ",
    "أَحَدٌ",
    "الصَّمَدُ",
    "لَمْ",
    "يَلِدْ",
    "وَلَمْ",
    "يُولَدْ",
    "يَكُنْ",
    "لَهُ",
    "كُفُوًا",
    "أَعُوذُ",
    "بِرَبِّ",
    "الْفَلَقِ",
    "شَرِّ",
    "خَلَقَ",
    "غَاسِقٍ",
    "إِذَا",
    "وَقَبَ",
    "النَّفَّاثَاتِ",
    "الْعُقَدِ",
    "حَاسِدٍ",
    "حَسَدَ",
    "النَّاسِ",
    "مَلِكِ",
    "إِلَٰهِ",
    "الْوَسْوَاسِ",
    "الْخَنَّاسِ",
    "يُوَسْوِسُ",
    "صُدُورِ",
    "الْجِنَّةِ",
    "إِنَّا",
    "أَعْطَيْنَاكَ",
    "الْكَوْثَرَ",
    "فَصَلِّ",
    "لِرَبِّكَ",
    "وَانْحَرْ",
    "شَانِئَكَ",
    "الْأَبْتَرُ",
    "رَبِّ الْعَالَمِينَ",
    "يَوْمِ الدِّينِ",
    "اَلصِّرَاطَ الْمُسْتَقِيمَ",
    "قُلْ أَعُوذُ بِرَبِّ النَّاسِ",
    "مَلِكِ النَّاسِ",
    "إِلَٰهِ النَّاسِ",
    "مِنَ الْجِنَّةِ وَالنَّاسِ",
    "اَللَّهُ الصَّمَدُ",
    "إِنَّا أَعْطَيْنَاكَ الْكَوْثَرَ",
    "فَصَلِّ لِرَبِّكَ وَانْحَرْ",
    "إِنَّ شَانِئَكَ هُوَ الْأَبْتَرُ",
};
// Single words, then phrases, then single words again. pool() falls back on this list for any unit
// without a case of its own, so it must not be empty.
const char* const kPrayers[] = {
    "رَبِّ",
    "زِدْنِي",
    "عِلْمًا",
    "اِغْفِرْ",
    "لِي",
    "رَبَّنَا",
    "آتِنَا",
    "فِي",
    "الدُّنْيَا",
    "حَسَنَةً",
    "وَقِنَا",
    "عَذَابَ",
    "النَّارِ",
    "اَللَّهُمَّ",
    "اِرْحَمْنَا",
    "اِهْدِنِي",
    "وَارْزُقْنِي",
    "تَقَبَّلْ",
    "مِنَّا",
    "إِنَّكَ",
    "أَنْتَ",
    "السَّمِيعُ",
    "الْعَلِيمُ",
    "سُبْحَانَكَ",
    "وَبِحَمْدِكَ",
    "تُبْ",
    "عَلَيْنَا",
    "التَّوَّابُ",
    "الرَّحِيمُ",
    "آمِينَ",
    "رَبِّ زِدْنِي عِلْمًا",
    "رَبِّ اغْفِرْ لِي",
    "اَللَّهُمَّ اهْدِنِي",
    "رَبَّنَا تَقَبَّلْ مِنَّا",
    "إِنَّكَ أَنْتَ السَّمِيعُ الْعَلِيمُ",
    "وَتُبْ عَلَيْنَا",
    "إِنَّكَ أَنْتَ التَّوَّابُ الرَّحِيمُ",
    "سُبْحَانَكَ اللَّهُمَّ وَبِحَمْدِكَ",
    "وَتَبَارَكَ اسْمُكَ",
    "وَتَعَالَى جَدُّكَ",
    "وَلَا إِلَٰهَ غَيْرُكَ",
    "رَبِّ اجْعَلْنِي مُقِيمَ الصَّلَاةِ",
    "وَمِنْ ذُرِّيَّتِي",
    "رَبَّنَا وَتَقَبَّلْ دُعَاءِ",
    "يَا رَبِّ",
    "رَحْمَةً",
    "هُدًى",
    "خَيْرًا",
    "عَفْوًا",
    "سَلَامًا",
    "أَمْنًا",
    "رِزْقًا",
    "شِفَاءً",
    "صَبْرًا",
    "نُورًا",
    "بَرَكَةً",
    "مَغْفِرَةً",
    "تَوْبَةً",
    "جَنَّةً",
    "رَبِّي",
    "يَا",
};
// Page 16.3: a verse beside each loudspeaker.
const char* const kVerses[] = {
    "أَعُوذُ بِاللَّهِ مِنَ الشَّيْطَانِ الرَّجِيمِ",
    "بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ",
    "اَلْحَمْدُ لِلَّهِ رَبِّ الْعَالَمِينَ",
    "اَلرَّحْمَٰنِ الرَّحِيمِ",
    "مَالِكِ يَوْمِ الدِّينِ",
    "إِيَّاكَ نَعْبُدُ وَإِيَّاكَ نَسْتَعِينُ",
    "اِهْدِنَا الصِّرَاطَ الْمُسْتَقِيمَ",
    "صِرَاطَ الَّذِينَ أَنْعَمْتَ عَلَيْهِمْ غَيْرِ الْمَغْضُوبِ عَلَيْهِمْ وَلَا الضَّالِّينَ",
    "قُلْ هُوَ اللَّهُ أَحَدٌ",
    "اَللَّهُ الصَّمَدُ",
    "لَمْ يَلِدْ وَلَمْ يُولَدْ",
    "وَلَمْ يَكُنْ لَهُ كُفُوًا أَحَدٌ",
    "صَدَقَ اللَّهُ الْعَظِيمُ",
};

// Takes the array by reference so that its length N is deduced, which spares the tables a
// terminator or a separate count. Entries are read as UTF-8 and keep their order, which the index
// cuts with mid() depend on.
template <std::size_t N> QStringList list(const char* const (&texts)[N])
{
    QStringList result;
    for (const char* t : texts)
        result.append(QString::fromUtf8(t));
    return result;
}

// A syllable of each letter with the given marks; alif carries them as hamza (above for fatha and
// damma, below for kasra).
QStringList syllables(const QString& marks, bool withAlif)
{
    QStringList result;
    // Only the first mark is looked at, so a kasra must lead if several marks are passed. Whatever
    // is neither kasra nor kasratan gets the hamza above.
    if (withAlif)
        result.append((marks.startsWith(QChar(kKasra)) || marks.startsWith(QChar(kKasratan))
                           ? QStringLiteral("إ")
                           : QStringLiteral("أ")) +
                      marks);
    // 27 letters, so the result has 28 entries with alif and 27 without.
    for (const QChar c : kConsonants)
        result.append(QString(c) + marks);
    return result;
}

// "بَ تَ" or "بَ تَ ثَ": neighbouring letters of the alphabet with one vowel, read together.
QStringList runs(char16_t vowel, int length)
{
    QStringList result;
    // Steps by whole groups, so no letter is in two runs, and an incomplete group at the end is
    // dropped. With 27 letters, length 2 gives 13 pairs and leaves out the last letter, while
    // length 3 gives 9 groups and uses them all.
    for (qsizetype i = 0; i + length <= kConsonants.size(); i += length) {
        QStringList run;
        for (int k = 0; k < length; ++k)
            run.append(QString(kConsonants[i + k]) + QChar(vowel));
        result.append(run.join(QLatin1Char(' ')));
    }
    return result;
}

// A closed syllable after a hamza: "أَبْ", "إِبْ", "أُبْ".
QStringList hamzaSyllables(const QString& tail)
{
    QStringList result;
    // Three entries a letter in the order fatha, kasra, damma, so letter k starts at index 3 * k.
    // fixedSequence() counts on this when it cuts the list for 08.2.
    for (const QChar c : kConsonants) {
        result.append(QStringLiteral("أ") + QChar(kFatha) + c + tail);
        result.append(QStringLiteral("إ") + QChar(kKasra) + c + tail);
        result.append(QStringLiteral("أ") + QChar(kDamma) + c + tail);
    }
    return result;
}

// A doubled letter after a hamza, with the hamza's vowel: "أَبَّ", "إِبِّ", "أُبُّ".
QStringList shaddaSyllables()
{
    QStringList result;
    // The shadda is written before the vowel, both after the letter they mark. 27 letters give 81
    // entries.
    for (const QChar c : kConsonants) {
        result.append(QStringLiteral("أ") + QChar(kFatha) + c + QChar(kShadda) + QChar(kFatha));
        result.append(QStringLiteral("إ") + QChar(kKasra) + c + QChar(kShadda) + QChar(kKasra));
        result.append(QStringLiteral("أ") + QChar(kDamma) + c + QChar(kShadda) + QChar(kDamma));
    }
    return result;
}

// Each letter with its three long vowels: fatha before alif, kasra before ya, damma before waw.
// The added letter has a width of its own, so unlike a plain syllable these are estimated as
// joined two-letter words.
QStringList maddSyllables()
{
    QStringList result;
    for (const QChar c : kConsonants) {
        result.append(QString(c) + QChar(kFatha) + QStringLiteral("ا"));
        result.append(QString(c) + QChar(kKasra) + QStringLiteral("ي"));
        result.append(QString(c) + QChar(kDamma) + QStringLiteral("و"));
    }
    return result;
}

// One item holds the same letter three times, with fatha, kasra and damma, parted by spaces. The
// spaces make estimatedWidth() treat them as three words: for the first letter 3 * 33 + 2 * 12 =
// 123.
QStringList vowelTriples()
{
    QStringList result;
    for (const QChar c : kConsonants)
        result.append(
            QStringList{QString(c) + QChar(kFatha), QString(c) + QChar(kKasra), QString(c) + QChar(kDamma)}
                .join(QLatin1Char(' ')));
    return result;
}

QStringList letterNamesInOrder()
{
    return list(kLetterNames);
}

// Items whose order the lesson fixes, whatever their width: the alphabet, the closed syllables and
// the verses.
QStringList fixedSequence(const QString& folder)
{
    // An empty result from this method means that the folder has no fixed order and itemTexts()
    // must choose by width, so a folder handled here has to return at least one text.
    const QStringList names = letterNamesInOrder();
    if (folder == u"01.1")
        return names.mid(0, 9);
    // Continues where 01.1 stops: names 9 to 26, then lam-alif and hamza, then the last letter, 21
    // texts in all.
    if (folder == u"01.2")
        return names.mid(9, 18) +
               QStringList{QString::fromUtf8(kLamAlif), QString::fromUtf8(kHamza), names.last()};
    if (folder == u"01.3")
        return list(kLookAlikes);
    // The 02 folders share one running sequence of 3 * 28 + 2 = 86 texts, and each folder starts
    // where the one before it ends.
    if (folder.startsWith(u"02.")) {
        const QStringList all =
            names + names + names + QStringList{QString::fromUtf8(kLamAlif), QString::fromUtf8(kHamza)};
        // Adds up the lengths of the folders before this one: 02.1 starts at 0, 02.2 at 24, 02.3
        // at 24 + 23 = 47, and 02.4 runs through the whole loop to 65, which leaves it 21 texts
        // with lam-alif and hamza at the end. The three lengths must match the numbers of clips in
        // those folders, or texts repeat or go missing at the joins.
        int offset = 0;
        for (const QString& f : {QStringLiteral("02.1"), QStringLiteral("02.2"), QStringLiteral("02.3")}) {
            if (f == folder)
                break;
            offset += f == u"02.1" ? 24 : f == u"02.2" ? 23 : 18;
        }
        // Has no end limit; itemTexts() reads just as many entries as the folder has clips.
        return all.mid(offset);
    }
    // Returns all 81 syllables, though the folder takes only as many from the front as it has
    // clips.
    if (folder == u"08.1")
        return hamzaSyllables(QChar(kSukun));
    // Skips 36 entries, which is 12 letters at three syllables each, and so begins with the 13th
    // letter. 45 syllables remain, and the three words bring the list to 48.
    if (folder == u"08.2")
        return (hamzaSyllables(QChar(kSukun)) +
                QStringList{QStringLiteral("مِنْ"), QStringLiteral("عَنْ"), QStringLiteral("قُلْ")})
            .mid(36);
    if (folder == u"17.3")
        return list(kVerses);
    // The signal to itemTexts() to use pool() and reviewPool() instead.
    return {};
}

// The texts a folder picks from by width.
QStringList pool(const QString& folder)
{
    // The two digits before the dot are the unit; the folders of a unit share one pool.
    const int unit = folder.left(2).toInt();
    switch (unit) {
    case 3:
        // Syllables come before pairs, triples and words, so the shortest kind that fills enough
        // of the hotspot is found first. Units 4 and 5 follow the same pattern with their own
        // vowel.
        return syllables(QChar(kFatha), true) + runs(kFatha, 2) + runs(kFatha, 3) + list(kFathaWords);
    case 4:
        return syllables(QChar(kKasra), true) + runs(kKasra, 2) + runs(kKasra, 3) + list(kKasraWords);
    case 5:
        return syllables(QChar(kDamma), true) + runs(kDamma, 2) + runs(kDamma, 3) + list(kDammaWords);
    case 6:
        // Borrows the later parts of two earlier lists, from index 24 and 18. Used texts are
        // remembered per unit, so nothing else would keep this unit from starting again with the
        // same words as units 3 and 4.
        return vowelTriples() + list(kMixedWords) + list(kFathaWords).mid(24) + list(kKasraWords).mid(18);
    case 7:
        // Here the order is fathatan, kasratan, dammatan: every syllable with one ending is tried
        // before the next ending begins.
        return syllables(QChar(kFathatan), true) + syllables(QChar(kKasratan), true) +
               syllables(QChar(kDammatan), true) + list(kTanwinWords);
    case 10:
        return maddSyllables() + list(kMaddWords);
    case 11:
        return shaddaSyllables() + list(kShaddaWords);
    case 12:
        return list(kWords);
    case 13:
        return list(kDefiniteWords);
    case 14:
        return list(kPhraseWords);
    case 15:
        return list(kPhrases);
    case 16:
        return list(kQuranWords);
    default:
        // Must stay non-empty for every unit that reaches it, since itemTexts() takes the
        // narrowest entry of the pool as its last resort.
        return list(kPrayers);
    }
}

// Words of the lessons so far, for items too narrow or too many for their own lesson's texts.
QStringList reviewPool(const QString& folder)
{
    // Up to unit 7 the review holds only words with short vowels. From unit 8 on the lists with
    // tanwin, long vowels and doubled letters come in as well.
    if (folder.left(2).toInt() <= 7)
        return list(kFathaWords) + list(kKasraWords) + list(kDammaWords) + list(kMixedWords);
    return list(kWords) + list(kTanwinWords) + list(kMaddWords) + list(kShaddaWords) + list(kMixedWords);
}

// Width of one character by itself. Vowel marks must come out as 0, because estimatedWidth() uses
// a width above 0 to tell letters from marks.
int letterWidth(QChar c)
{
    // Isolated forms at 36 px; estimatedWidth() shrinks them where letters join.
    static const QHash<QChar, int> widths = [] {
        // Filled once, on the first call, and only read afterwards.
        QHash<QChar, int> w;
        const auto set = [&w](const char* letters, int width) {
            for (const QChar c : QString::fromUtf8(letters))
                w.insert(c, width);
        };
        set("اأإآٱ", 9);
        set("بتثپ", 33);
        set("جحخ", 24);
        set("دذ", 16);
        set("رزوؤ", 14);
        set("سش", 36);
        set("صض", 44);
        set("طظ", 29);
        set("عغ", 19);
        set("ف", 35);
        set("ق", 25);
        set("ك", 24);
        set("ل", 22);
        set("م", 16);
        set("ن", 21);
        set("هة", 14);
        set("يىئ", 28);
        set("ء", 14);
        return w;
    }();
    // A character that is not in the table counts 0 if it is a nonspacing mark, such as a vowel
    // sign or shadda, and otherwise a middling 25, so an unlisted letter still takes up room.
    return widths.value(c, c.category() == QChar::Mark_NonSpacing ? 0 : 25);
}

} // namespace

// Estimates the width of a text at 36 px without any font, so the choice of texts does not depend
// on the fonts installed. Words are measured one by one and a fixed space is added between them.
// An empty text gives 0.
int estimatedWidth(const QString& text)
{
    constexpr int kSpace = 12;
    double total = 0;
    // Empty parts are skipped, so doubled or outer spaces add nothing to the width.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // letters counts the characters with a width, so a letter with its vowel mark is still one
        // letter and keeps its isolated form below.
        int sum = 0, letters = 0;
        for (const QChar c : word) {
            const int w = letterWidth(c);
            sum += w;
            letters += w > 0 ? 1 : 0;
        }
        // Joined letters are narrower than isolated ones, hence 85 percent of the sum, plus 6 for
        // the word as a whole. Letters of 24, 33 and 33 give 0.85 * 90 + 6 = 82.5, while a lone
        // letter keeps its full 33.
        total += letters == 1 ? sum : 0.85 * sum + 6;
    }
    // Without the lower bound of 0, a text with no words would come out at -12.
    total += kSpace * std::max<qsizetype>(0, words.size() - 1);
    // Rounds up, so the fraction is not lost when the result is held against the limit of a
    // hotspot.
    return int(std::ceil(total));
}

// First finds the room of every clip in the table, then goes through the folders in catalogue
// order and through the clip numbers upwards. Earlier clips claim their texts first, so a changed
// hotspot width or folder order can alter the choices for later clips of the same unit.
QList<QPair<QString, QString>> itemTexts(const HotspotTable& table)
{
    // The narrowest hotspot that shows each item; the loudspeakers' verses stand beside them.
    QHash<QString, int> room;
    for (const Hotspot& h : table.hotspots()) {
        // A loudspeaker sets no limit of its own: with INT_MAX, the width of any other hotspot of
        // the same clip wins the minimum below.
        const int width = h.kind == HotspotKind::Loudspeaker ? INT_MAX : h.region.width();
        const auto it = room.find(h.clip);
        // A clip may be shown by several hotspots, and its one text has to fit the narrowest.
        // Widths of 80 and 62 leave 62.
        if (it == room.end())
            room.insert(h.clip, width);
        else
            *it = std::min(*it, width);
    }

    QList<QPair<QString, QString>> items;
    // Keyed by unit and not by folder, so that 03.1 and 03.2, for example, do not repeat each
    // other's texts. Another unit may use the same text again.
    QHash<int, QSet<QString>> usedByUnit;
    for (const QString& folder : PageCatalogue::soundFolders()) {
        // The number is read from the last two characters of the clip id, so ids must end in two
        // digits. Only the maximum is kept, which makes the unordered walk through the hash
        // harmless. A folder without clips in the table stays at 0 and adds no items.
        int highest = 0;
        for (auto it = room.cbegin(); it != room.cend(); ++it) {
            if (it.key().startsWith(folder))
                highest = std::max(highest, it.key().right(2).toInt());
        }
        const QStringList fixed = fixedSequence(folder);
        // The candidate lists are built only for folders without a fixed order; the others leave
        // the loop below before they would need them.
        const QStringList candidates = fixed.isEmpty() ? pool(folder) : QStringList();
        const QStringList review = fixed.isEmpty() ? reviewPool(folder) : QStringList();
        // The reference stays valid because nothing is inserted into usedByUnit until the next
        // folder, which looks up its own set.
        QSet<QString>& used = usedByUnit[folder.left(2).toInt()];
        // Covers every number up to the highest, so a number that no hotspot shows still gets a
        // line in the result.
        for (int n = 1; n <= highest; ++n) {
            const QString clip = PageCatalogue::clipId(folder, n);
            if (!fixed.isEmpty()) {
                // value() gives an empty string when the sequence is shorter than the folder,
                // where plain indexing would run past the end. These texts are not put in the used
                // set.
                items.append({clip, fixed.value(n - 1)});
                continue;
            }
            // Fit at 32 px with a margin each side, and fill a fair part of the room at 36 px, so that
            // wide hotspots get words and narrow ones syllables. Within that, the lesson's order.
            const int width = room.value(clip, INT_MAX / 2);
            // Estimates are for 36 px, so the limit is scaled up by 36 / 32 instead of scaling
            // every text down. A width of 68 gives 64 * 1.125 = 72.
            const double limit = (width - 4) * 36.0 / 32.0;
            // Half of the room, measured at 36 px: 32 for a width of 68. In unit 3 alif with its
            // mark (9) is then passed over and the next syllable (33) is taken. At width 100 the
            // bounds are 48 and 108, so the single syllables are too narrow and the first pair, 78
            // wide, wins.
            const double fill = (width - 4) * 0.5;
            QString best;
            // Stores the first suitable text in best and reports success, so the chain of calls
            // below stops at the first search that finds something. With fresh set, texts already
            // used in the unit are passed over; least is the narrowest estimate accepted, and 0
            // drops that demand. For a clip no hotspot shows, the fill is far beyond any text, so
            // the searches with 0 decide.
            const auto pick = [&](const QStringList& texts, bool fresh, double least) {
                for (const QString& text : texts) {
                    const int w = estimatedWidth(text);
                    if (w <= limit && w >= least && !(fresh && used.contains(text))) {
                        best = text;
                        return true;
                    }
                }
                return false;
            };
            // Earlier lessons' words stand in when the lesson's own texts run out; a text comes twice
            // only when both do.
            pick(candidates, true, fill) || pick(candidates, true, 0) || pick(review, true, fill) ||
                pick(review, true, 0) || pick(candidates, false, 0);
            // Reached when no search succeeded, which means that even the narrowest candidate is
            // over the limit. It is taken all the same, so every clip gets a text, though this one
            // may be wider than its room. candidates must not be empty here, as the result of
            // min_element is dereferenced.
            if (best.isEmpty())
                best = *std::min_element(
                    candidates.begin(), candidates.end(),
                    [](const QString& a, const QString& b) { return estimatedWidth(a) < estimatedWidth(b); });
            // Also records repeats and last-resort texts, and must come before the next clip is
            // handled, or that clip could take the same text as fresh.
            used.insert(best);
            items.append({clip, best});
        }
    }
    return items;
}

// Writes a header line and then one line per item in the order given. Nothing is escaped, so
// neither clip ids nor texts may contain a tab or a line break; the tables above use plain spaces
// only.
QByteArray itemsTsv(const QList<QPair<QString, QString>>& items)
{
    QByteArray out = "clip\ttext\n";
    // Both columns are encoded as UTF-8, which keeps the Arabic marks. An item with an empty text
    // still gets its line, ending right after the tab.
    for (const auto& [clip, text] : items)
        out += clip.toUtf8() + '\t' + text.toUtf8() + '\n';
    return out;
}

} // namespace saboq::hotspotgen
