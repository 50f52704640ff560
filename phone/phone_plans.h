// The telephone plans of the 25 countries that the area-code matcher serves,
// one per entity type code from 343 to 367: the national (trunk) prefix, the
// international prefix, the area codes and how many digits may directly follow
// an area code. Each area-code list is in increasing order, a line per block of
// codes with the same leading digits; {a, b} stands for every code from a to b.
#pragma once

#include <algorithm>
#include <array>

#include "phone/area_code_phone.h"

namespace dlpv {

// clang-format off
inline constexpr AreaCodeRange kAustriaAreaCodes[] = {
    1,
    316, 463, 512, 650, 660, 662, 664, 676, 680, 681, 688, 699, 732,
    2231, 2236, 2243, 2246, 2249, 2252, 2254, 2262, 2266, 2272, 2282,
    2572,
    2622, 2630, 2635, 2672, 2682,
    2732, 2742,
    2822,
    2952,
    3142, 3144, 3172, 3512, 3572, 3687, 3842, 3847, 3852, 3862,
    4212, 4242, 4274, 4276, 4352, 4358, 4762, 4852,
    5223, 5242, 5262, 5332, 5352, 5356, 5372, 5412, 5446, 5522, 5523, 5552, 5572, 5574, 5576, 5577,
    6132, 6133, 6212, 6245, 6412, 6456, 6462, 6542, 6582,
    7223, 7229, 7242, 7243, 7248, 7252, 7259, 7435, 7442, 7472, 7612, 7613, 7672, 7674, 7722, 7752,
};

// {2, 4} is the three one-digit codes 2, 3 and 4, not a set of leading digits. Codes of different
// lengths can therefore share a beginning: 4 is listed beside 47 to 49, and 9 beside 90.
inline constexpr AreaCodeRange kBelgiumAreaCodes[] = {
    {2, 4}, 9,
    {10, 16}, 19, {47, 61}, {63, 65}, {67, 71}, 77, 78, {80, 87}, 89, 90,
};

// Codes of one to four digits share this list, sorted by value and not as text, so 2 is the first
// entry while 2991, which begins with it, comes after all the three-digit codes.
inline constexpr AreaCodeRange kBulgariaAreaCodes[] = {
    2,
    32, 34, 38,
    {42, 44}, 46, 48,
    52, 54, 56, 58,
    62, 64, 66, 68,
    73, 76, 78,
    82, 84, {86, 89},
    92, 94, 96, 98,
    301, 308, 318, 331, {335, 337}, 339, 350, 357, 359, 361, 373, 379, 391,
    {416, 418}, 431, 453, 454, 457, 470, 478,
    518, 519, 537, 538, 550, 554, 558, 559, 570, 579, 596,
    601, 605, 608, 610, 618, 619, 631, 650, 658, 659, 670, {675, 678}, 697,
    701, 702, {720, 727}, {745, 748}, 751, 777,
    835, 855, 857, 898, 899,
    910, 915, 953, 971, 973,
    2991, 2993,
    3041, 3071, 3115, 3134, 3145, 3151, 3542, 3561, 3631, 3738, 3751, 3781,
    4761,
    5112, 5113, 5142, 5143, 5551, 5731, 5751,
    6151,
    7112, 7142, 7153, 7181, 7442, 7443,
    8121, 8341,
    9132, 9527,
};

// 97 is not a code by itself; of the longer codes that begin with it, 976, 977 and 979 are listed,
// and 978 is not.
inline constexpr AreaCodeRange kCroatiaAreaCodes[] = {
    1,
    {20, 23}, {31, 35}, 40, {42, 44}, {47, 49}, {51, 53}, 91, 92, 95, 98, 99,
    976, 977, 979,
};

// 99 is left out as a two-digit code because {990, 999} covers it with one more digit.
inline constexpr AreaCodeRange kCyprusAreaCodes[] = {
    {22, 27}, 96,
    976, 977, {990, 999},
};

inline constexpr AreaCodeRange kCzechRepublicAreaCodes[] = {
    2,
    35, 37, 38, 46, 47, 49, 53, 54, 58, 59, 72, 73, 77, 79, 93,
    {601, 608}, {961, 966},
};

// Every code has two digits. The gaps between the ranges count: 37, 67, 68, 70, 80, 83 to 85, 90,
// 94 and 95 are not codes, so ranges must not be joined across them.
inline constexpr AreaCodeRange kDenmarkAreaCodes[] = {
    {20, 36}, {38, 66}, 69, {71, 79}, 81, 82, {86, 89}, {91, 93}, {96, 99},
};

// Some three-digit codes are the beginning of four-digit ones: digits that start with 5005 fit
// both 500 from {500, 509} and 5005 from {5000, 5999}. Likewise 700 to 709 lie in {600, 799} and
// begin the codes 7000 to 7099.
inline constexpr AreaCodeRange kEstoniaAreaCodes[] = {
    {320, 339}, {350, 359}, {380, 399}, {430, 489}, {500, 509}, {600, 799}, {880, 889}, 900, 901,
    {4000, 4099}, {5000, 5999}, {7000, 7099}, {8100, 8499},
};

// 1 is absent on its own, so the codes 13 to 19 share no beginning with a one-digit code.
inline constexpr AreaCodeRange kFinlandAreaCodes[] = {
    2, 3, 5, 6, 8, 9,
    {13, 19},
};

// 21 is also the beginning of 214, the one such pair in this list.
inline constexpr AreaCodeRange kGreeceAreaCodes[] = {
    21,
    214,
    {222, 229},
    {231, 235}, {237, 239},
    {242, 249},
    {251, 259},
    {261, 269},
    {271, 279},
    {281, 289},
};

inline constexpr AreaCodeRange kHungaryAreaCodes[] = {
    1,
    {22, 29},
    {32, 34}, {36, 38},
    42, 46, 48,
    52, 53, 56, 57, 59,
    62, 63, 66, 68,
    72, 74, 76, 77, 79,
    {82, 84}, 88, 89,
    {92, 94}, 96, 99,
};

// The plan wants seven digits after any of these, so the length after the prefix depends on the
// code: 1 gives 8 digits, 21 gives 9 and 402 gives 10.
inline constexpr AreaCodeRange kIrelandAreaCodes[] = {
    1,
    {21, 29}, {41, 47}, 49, {51, 59}, {61, 69}, 71, 74, 82, 83, {85, 89},
    402, 404,
};

// 6 and 66 are both codes. With the plan's six following digits they differ in length: 6 makes 7
// digits in all, 66 makes 8.
inline constexpr AreaCodeRange kItalyAreaCodes[] = {
    2, 6,
    10, 11, 15, 19,
    30, 31, 35, {39, 41},
    45, {49, 51},
    55, 59,
    66,
    70, 71, 75, {79, 81},
    85, {89, 91},
    95, 99,
    {121, 125}, 131, {141, 144}, 161, 163, 165, 166, {171, 175}, {182, 185}, 187,
    {321, 324}, {330, 332}, {335, 337}, {341, 346}, {362, 365}, {371, 377}, {381, 386},
    {421, 429}, {431, 439}, 442, 444, 445, {461, 465}, {471, 474}, 481,
    {521, 525}, {532, 536}, {541, 547}, 549, {564, 566}, {571, 575}, 577, 578, {583, 588},
    721, 722, {731, 737}, {742, 744}, 746, 761, 763, 765, 771, {773, 776}, {781, 785}, 789,
    {823, 825}, 827, 828, {831, 833}, 835, 836, {861, 865}, {871, 875}, {881, 885},
    {921, 925}, {931, 935}, 941, 942, {961, 968}, {971, 976}, {981, 985},
};

// This is the one plan whose count of following digits is a real range, 5 to 7: code 7 gives 6 to
// 8 digits, code 200 gives 8 to 10.
inline constexpr AreaCodeRange kLatviaAreaCodes[] = {
    7,
    {30, 34}, {36, 48}, {50, 54}, 56, 57, 67,
    {200, 202}, 220, 221, {223, 225}, 228, 255, {258, 279}, {282, 284}, {286, 288}, {291, 299},
    {630, 634}, {636, 648}, {650, 654}, 656, 657,
};

// Shorter codes begin longer ones here: 5 and 528, 68 and {680, 689}, 69 and 698. Seven digits
// follow each, so 68 makes 9 digits in all and 680 makes 10.
inline constexpr AreaCodeRange kLithuaniaAreaCodes[] = {
    5,
    37, 40, 41, {60, 69}, 91,
    310, 313, 315, 318, 319, 340, 342, 343, {345, 347}, 349, {380, 383}, {385, 387}, 389,
    421, 422, {425, 428}, 440, 441, {443, 451}, {458, 460}, 469,
    528,
    {680, 689}, 698,
};

// 6 is skipped between the one-digit ranges since its numbers are listed with two digits, 60 to
// 69. Six digits follow, making 7 or 8 in all.
inline constexpr AreaCodeRange kLuxembourgAreaCodes[] = {
    {2, 5}, {7, 9},
    {60, 69},
};

// All codes have two digits and two more follow, so a number has four digits after the prefix.
inline constexpr AreaCodeRange kMaltaAreaCodes[] = {
    {22, 25}, {32, 34}, 37, 38, 41, 42, {44, 46}, 48, 49, 52, {55, 57}, {63, 69}, 80,
};

// No code is the beginning of another, so at most one code fits the leading digits. Adding, say,
// 11 would end that, because 111 is listed.
inline constexpr AreaCodeRange kNetherlandsAreaCodes[] = {
    10, 13, 15, 20, 23, 24, 26, 30, 33, 35, 36, 38, 40, 43, 45, 46, 50, 53, 55, 58, {70, 79},
    111, {113, 115}, 117, 118, 161, 162, {164, 168}, 172, 174, {180, 184}, 186, 187,
    {222, 224}, {226, 229}, 251, 252, 255, 294, 297, 299,
    {313, 318}, 320, 321, {341, 348},
    {411, 413}, 416, 418, 475, 478, 481, {485, 488}, 492, 493, 495, 497, 499,
    {511, 519},
    {521, 525}, {527, 529},
    541, {543, 548},
    561, 562, 566,
    {570, 573}, 575, 577, 578,
    {591, 599},
};

inline constexpr AreaCodeRange kPolandAreaCodes[] = {
    {12, 18},
    {22, 25}, 29,
    {32, 34},
    {41, 44}, 46, 48,
    52, {54, 56}, 58, 59,
    {61, 63}, 65, 67, 68,
    71, {74, 77},
    {81, 87}, 89,
    91, 94, 95,
};

inline constexpr AreaCodeRange kPortugalAreaCodes[] = {
    21, 22,
    {231, 236}, 238, 239,
    {241, 245}, 249,
    {251, 256}, 258, 259,
    {261, 263}, 265, 266, 268, 269,
    {271, 276}, 278, 279,
    {281, 286}, 288, 289,
    291, 292, 295, 296,
};

// A range may run over several leading digits as long as the length stays the same: {230, 269} is
// forty codes, from 230 through 240 and 250 up to 269.
inline constexpr AreaCodeRange kRomaniaAreaCodes[] = {
    21, 31,
    {230, 269}, {330, 369}, {721, 723}, 740, 744, 745, 766, 788,
};

inline constexpr AreaCodeRange kSlovakiaAreaCodes[] = {
    2,
    {31, 38}, {41, 48}, {51, 58},
};

// 3, 4, 5 and 7 are codes and also begin longer ones, such as 30, 40, 51 and 70. {68, 71} crosses
// from the sixties into the seventies and means 68, 69, 70 and 71.
inline constexpr AreaCodeRange kSloveniaAreaCodes[] = {
    {1, 5}, 7,
    30, 31, 40, 41, 51, 64, 65, {68, 71},
};

inline constexpr AreaCodeRange kSpainAreaCodes[] = {
    {71, 79},
    800, 803, 806, 807, 822, 824, 828, 843, 848, 856, 858, 868, {871, 873}, 876, 877, 881, 886,
    {900, 902}, 905, {907, 909}, {911, 918}, {920, 928}, {931, 938}, {940, 969}, {971, 988},
};

// 77 and 771, and 90 and 900, are listed together, so those digits fit a short and a long code.
// {498, 506} runs across the hundred and includes 499 and 500.
inline constexpr AreaCodeRange kSwedenAreaCodes[] = {
    8,
    10, 11, 13, 16, {18, 21},
    23, 26,
    31, 33, 35, 36,
    40, 42, 44, 46,
    54,
    60, 63,
    {70, 73}, {75, 79},
    90, 99,
    {120, 123}, 125, {140, 144}, {150, 152}, {155, 159}, 171, {173, 176},
    {220, 227},
    240, 241, 243, {246, 248},
    250, 251, 253, 258,
    270, 271, 278,
    280, 281,
    {290, 295}, 297,
    {300, 304}, {320, 322}, 325, 340, 345, 346, {370, 372}, {380, 383}, 390, 392, 393,
    410, 411, {413, 418},
    430, 431, 433, 435,
    451, {454, 457}, 459,
    {470, 472}, 474, {476, 481},
    485, 486,
    {490, 496}, {498, 506},
    {510, 515},
    {520, 526}, 528,
    {530, 534},
    {550, 555},
    560, {563, 565},
    570, 571, 573,
    {580, 587}, {589, 591},
    {611, 613},
    {620, 624},
    640, {642, 645}, 647,
    {650, 653}, 657,
    {660, 663},
    {670, 672},
    680, 682, 684, 687,
    {690, 693}, 695, 696,
    {740, 749}, 771,
    900,
    {910, 916}, 918,
    {920, 930},
    {932, 935}, {939, 944},
    {950, 954},
    960, 961,
    970, 971, 973, {975, 978},
    980, 981,
};

// A row's place is part of its meaning, as the check below ties index to type code. An empty
// national prefix, as for Denmark, means the country has none. A new country needs its row at the
// end, the next type code and a larger array size.
inline constexpr std::array<phone_plan, 25> kPhonePlans = {{
    // type, country, national prefix, international prefix, area codes,
    // least and greatest count of digits directly after the area code
    {343, "Austria", "0", "+43", kAustriaAreaCodes, 0, 0},
    {344, "Belgium", "0", "+32", kBelgiumAreaCodes, 0, 0},
    {345, "Bulgaria", "0", "+359", kBulgariaAreaCodes, 0, 0},
    {346, "Croatia", "0", "+385", kCroatiaAreaCodes, 0, 0},
    {347, "Cyprus", "0", "+357", kCyprusAreaCodes, 0, 0},
    {348, "Czech Republic", "0", "+420", kCzechRepublicAreaCodes, 0, 0},
    {349, "Denmark", "", "+45", kDenmarkAreaCodes, 0, 0},
    {350, "Estonia", "", "+372", kEstoniaAreaCodes, 0, 0},
    {351, "Finland", "0", "+358", kFinlandAreaCodes, 0, 0},
    {352, "Greece", "", "+30", kGreeceAreaCodes, 0, 0},
    {353, "Hungary", "0", "+36", kHungaryAreaCodes, 0, 0},
    {354, "Ireland", "0", "+353", kIrelandAreaCodes, 7, 7},
    {355, "Italy", "0", "+39", kItalyAreaCodes, 6, 6},
    {356, "Latvia", "", "+371", kLatviaAreaCodes, 5, 7},
    {357, "Lithuania", "0", "+370", kLithuaniaAreaCodes, 7, 7},
    {358, "Luxembourg", "0", "+352", kLuxembourgAreaCodes, 6, 6},
    {359, "Malta", "", "+356", kMaltaAreaCodes, 2, 2},
    {360, "Netherlands", "0", "+31", kNetherlandsAreaCodes, 7, 7},
    {361, "Poland", "", "+48", kPolandAreaCodes, 0, 0},
    {362, "Portugal", "", "+351", kPortugalAreaCodes, 0, 0},
    {363, "Romania", "0", "+40", kRomaniaAreaCodes, 0, 0},
    {364, "Slovakia", "0", "+421", kSlovakiaAreaCodes, 7, 7},
    {365, "Slovenia", "0", "+386", kSloveniaAreaCodes, 7, 7},
    {366, "Spain", "", "+34", kSpainAreaCodes, 0, 0},
    {367, "Sweden", "0", "+46", kSwedenAreaCodes, 0, 0},
}};

// clang-format on

constexpr bool phone_plans_follow_type_codes() {
  // Compares each row with the code its index calls for: row 0 must be 343 and row 24 must be 367.
  // A swapped, repeated or skipped code makes some row differ.
  for (std::size_t i = 0; i < kPhonePlans.size(); ++i)
    if (kPhonePlans[i].type != 343 + i) return false;
  return true;
}
// With this held, a plan can be found by subtraction instead of a search: type 355 is at 355 - 343
// = 12, which is Italy.
static_assert(phone_plans_follow_type_codes(), "plan i must serve type code 343 + i");

// Tests one plan at compile time, so a mistyped number stops the build instead of changing what is
// matched. It does not look at the order of the ranges or at overlaps between them; an edit has to
// keep the increasing order itself.
constexpr bool phone_plan_well_formed(const phone_plan& plan) {
  // Three comparisons bound both ends: first is at least 1, last is not below first, and last is
  // under the limit, which keeps first under it too. A reversed pair such as {89, 86} fails. An
  // empty list would pass, as all_of is true for no elements.
  const bool codes_fit = std::ranges::all_of(plan.area_codes, [](const AreaCodeRange& range) {
    return range.first >= 1 && range.first <= range.last && range.last < kAreaCodeLimit;
  });
  // Since the least count is not negative and the greatest is not below it, both are zero or more.
  // The last comparison is strict: the longest area code, the greatest following count and one
  // more must stay below the run limit, so raising a count in the table can fail here.
  return codes_fit && plan.min_following_digits >= 0 &&
         plan.min_following_digits <= plan.max_following_digits &&
         plan.max_following_digits + kAreaCodeMaxDigits + 1 < kDigitRunLimit;
}
// Applies the test to every row. The message gives the rules but not the row that broke them, so
// look first at the plan edited last.
static_assert(std::ranges::all_of(kPhonePlans, phone_plan_well_formed),
              "area codes are positive with at most four digits; following digits min <= max, "
              "and few enough for the matcher's count of a run of digits");

// The matcher tells the forms apart by the leading '+' and reads the
// international prefix as one word of four bytes.
constexpr bool phone_plan_prefixes_fit(const phone_plan& plan) {
  // A view gives the length and the first character without a copy, and works in a constant
  // expression.
  const std::string_view national = plan.national_prefix;
  const std::string_view international = plan.international_prefix;
  // An empty national prefix passes, since starts_with is false for it. The international bounds
  // allow a plus sign with two or three digits: "+45" has 3 bytes and "+359" has 4, while a plus
  // with one digit or with four is refused.
  return national.size() <= 1 && !national.starts_with('+') && international.size() >= 3 &&
         international.size() <= 4 && international.starts_with('+');
}
// The lengths are checked in the build because the prefixes are plain text in the table, where a
// lost plus sign or an added space would otherwise still compile.
static_assert(std::ranges::all_of(kPhonePlans, phone_plan_prefixes_fit),
              "national prefixes of one byte at most, not '+'; international ones of three or "
              "four bytes, beginning with '+'");

}  // namespace dlpv
