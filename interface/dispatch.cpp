/*
 * Maps an entity type code to a checking function and runs that function on a candidate text.
 * Three hand-written tables (rows, names, layouts) are merged at compile time into kTable, one
 * slot per code from 101 to 370, so a lookup is a subtraction and a bounds check. dispatch() and
 * explain() follow the same path: find the slot, test its precondition, then call the entry or its
 * explaining twin. The two must stay in step, since they are meant to give the same answer. Static
 * assertions check the tables against each other, so a code added to one table alone stops the
 * build. Nothing here changes at run time except the caller's text, which some rows write into.
 */
#include "interface/dispatch.h"

#include <span>
#include <string_view>
#include <type_traits>

#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

// Adapts a validator, or its plain reading, to the table's uniform entry: it
// receives the text and length, the text only, or text, length and code, as
// its declaration asks.
template <auto Rule>
auto call(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  using F = decltype(Rule);
  // A function pointer carries no default arguments, so a rule matches just the branch with its
  // own number of parameters. The branches not taken are discarded at compile time, which matters
  // because a call with the wrong number of arguments would not compile. The return type is
  // deduced from the rule: it has to be exactly int to fit Entry, or exactly Verdict to fit
  // Explainer, as function pointers do not convert between return types.
  if constexpr (std::is_invocable_v<F, unsigned char*, std::int32_t, std::uint32_t>) {
    // The code comes first in an entry but last in a rule. Where one row covers several codes, as
    // 343 to 367 do, this argument is what can tell a rule which of them was asked for.
    return Rule(text, text_len, code);
  } else if constexpr (std::is_invocable_v<F, unsigned char*, std::int32_t>) {
    // A rule of this form cannot know which code selected it, so every code that shares it gets
    // the same judgement.
    return Rule(text, text_len);
  } else {
    // With the length dropped here, a rule that takes only the text must find the end of the
    // candidate by itself or rely on the row's precondition.
    return Rule(text);
  }
}

// Codes 114 and 115 test only the length at dispatch; a null text with a
// passing length is rejected rather than read.
int ddmmyy_leap_first_six(std::uint32_t, unsigned char* text, std::int32_t) {
  // The length parameter goes unused because the row's kLengthAtLeast6 has been tested before this
  // runs, so by the stated length the six characters are there. Characters from the seventh on do
  // not affect the answer.
  return text != nullptr && date_ok_ddmmyy_leap(text);
}
// Relies on the row's kLengthIs10: skipping 4 of exactly 10 characters leaves the 6 of the date,
// at offsets 4 to 9. With a looser precondition the date check could run past the end of the text.
int ddmmyy_leap_last_six_of_ten(std::uint32_t, unsigned char* text, std::int32_t) {
  // The null test has to come first, because adding 4 to a null pointer would give an address that
  // no longer compares equal to null.
  return text != nullptr && date_ok_ddmmyy_leap(text + 4);
}
// Needs no null test of its own, unlike the two above: its row carries kTextAndLengthIs14, which
// turns a null text away before the entry is called. Keep the two together if the row is ever
// changed.
int yymmdd_first_six(std::uint32_t, unsigned char* text, std::int32_t) {
  return date_ok_yymmdd(text);
}

// Has to accept exactly what ddmmyy_leap_first_six accepts, so a change to one belongs in the
// other as well.
Verdict explain_ddmmyy_leap_first_six(std::uint32_t, unsigned char* text, std::int32_t) {
  // The precondition of this row looks at the length alone, so a null text can get this far. The
  // fault carries -1 instead of the length passed in, which may well be a passing one such as 6
  // and would explain nothing.
  if (text == nullptr) return length_fault("no text", -1);
  // The first argument of date_fault is the offset at which the date starts in the candidate: 0
  // here, 4 in the function for code 115.
  return date_ok_ddmmyy_leap(text) ? kAccepted : date_fault(0, "DDMMYY date");
}
// Twin of ddmmyy_leap_last_six_of_ten, with the same null test before the same step of 4
// characters.
Verdict explain_ddmmyy_leap_last_six_of_ten(std::uint32_t, unsigned char* text, std::int32_t) {
  if (text == nullptr) return length_fault("no text", -1);
  // The 4 appears twice and must agree: once to reach the date, once to report where in the whole
  // candidate it starts.
  return date_ok_ddmmyy_leap(text + 4) ? kAccepted : date_fault(4, "DDMMYY date");
}
// Null is not tested, for the same reason as in yymmdd_first_six: explain() applies the row's
// precondition first and reports a null text itself.
Verdict explain_yymmdd_first_six(std::uint32_t, unsigned char* text, std::int32_t) {
  return date_ok_yymmdd(text) ? kAccepted : date_fault(0, "YYMMDD date");
}

// A run of codes that share one row. Both ends are included, so a single code has first equal to
// last, and {325, 329} stands for five codes.
struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
  Row row;
};

// The name is passed as null because build_table() fills it in later from kCodeNames. The layout
// is not mentioned at all and keeps its default until kCodeLayouts supplies it.
constexpr Row validator(Entry entry, Explainer explainer, const char* name, const char* description,
                        Precondition precondition = Precondition::kNone) {
  // The values are matched to Row's members by position. Several neighbouring members are all
  // const char*, so reordering them in Row would still compile here while putting the texts in the
  // wrong places.
  return {RowKind::kValidator, precondition, entry, explainer, name, nullptr, description};
}

// The row of a validator that writes into its candidate: 123 turns CR and LF
// into NUL, 125 upper-cases its first two characters.
constexpr Row writing(Row row) {
  // The row was received by value, so this marks the copy that is returned, and the call can be
  // wrapped around validator() inside the constant table.
  row.writes_candidate = true;
  return row;
}

// Unused once every validator is built; kept for the next code that is added.
using P = Precondition;

// clang-format off
constexpr CodeRange kRows[] = {
  {101, 101, validator(call<validate_Alnum14OddEvenCheck>, call<explain_Alnum14OddEvenCheck>, "validate_Alnum14OddEvenCheck", "14-character alphanumeric code with odd/even position check")},
  {102, 102, validator(call<validate_IBAN>, call<explain_IBAN>, "validate_IBAN", "International Bank Account Number (mod 97)")},
  {103, 103, validator(call<validate_USNPI>, call<explain_USNPI>, "validate_USNPI", "US National Provider Identifier (Luhn with prefix 80840)")},
  {104, 104, validator(call<validate_USMedicareHICN>, call<explain_USMedicareHICN>, "validate_USMedicareHICN", "US Medicare Health Insurance Claim Number")},
  {105, 105, validator(call<validate_Date>, call<explain_Date>, "validate_Date", "calendar date: YYYYMMDD, YYYY-M-D or YY-M-D")},
  {106, 106, validator(call<validate_BIC>, call<explain_BIC>, "validate_BIC", "Business Identifier Code (SWIFT/BIC)")},
  {107, 107, validator(call<validate_FranceNIR>, call<explain_FranceNIR>, "validate_FranceNIR", "French social security number (NIR)")},
  {108, 108, validator(call<validate_SpainDNI>, call<explain_SpainDNI>, "validate_SpainDNI", "Spanish national identity document number (DNI)", P::kLengthIs10)},
  {109, 109, validator(call<validate_IrelandPPSN>, call<explain_IrelandPPSN>, "validate_IrelandPPSN", "Irish Personal Public Service Number")},
  {110, 110, validator(call<validate_PolandPESEL>, call<explain_PolandPESEL>, "validate_PolandPESEL", "Polish personal identification number (PESEL)")},
  {111, 111, validator(call<validate_FinlandHETU>, call<explain_FinlandHETU>, "validate_FinlandHETU", "Finnish personal identity code (HETU)", P::kLengthIs11)},
  {113, 113, validator(call<validate_Letters4Digits8Date>, call<explain_Letters4Digits8Date>, "validate_Letters4Digits8Date", "four letters and an eight-digit date")},
  {114, 114, validator(ddmmyy_leap_first_six, explain_ddmmyy_leap_first_six, "date_ok_ddmmyy_leap", "DDMMYY date in characters 1 to 6", P::kLengthAtLeast6)},
  {115, 115, validator(ddmmyy_leap_last_six_of_ten, explain_ddmmyy_leap_last_six_of_ten, "date_ok_ddmmyy_leap", "DDMMYY date in characters 5 to 10 of ten", P::kLengthIs10)},
  {116, 116, validator(call<validate_Digits11Luhn>, call<explain_Digits11Luhn>, "validate_Digits11Luhn", "11-digit number with Luhn check")},
  {117, 117, validator(call<validate_TurkeyIdentityNumber>, call<explain_TurkeyIdentityNumber>, "validate_TurkeyIdentityNumber", "Turkish identity number (T.C. Kimlik No)")},
  {118, 118, validator(call<validate_Digits8Weighted1237>, call<explain_Digits8Weighted1237>, "validate_Digits8Weighted1237", "8-digit number, weights 1 2 3 7, complement check digit")},
  {119, 119, validator(call<validate_Digits8Weighted7To1>, call<explain_Digits8Weighted7To1>, "validate_Digits8Weighted7To1", "8-digit number, weights 7 to 1, remainder check digit")},
  {120, 120, validator(call<validate_PolandIDCard>, call<explain_PolandIDCard>, "validate_PolandIDCard", "Polish identity card number")},
  {121, 121, validator(call<validate_MexicoRFCCURP>, call<explain_MexicoRFCCURP>, "validate_MexicoRFCCURP", "Mexican taxpayer (RFC) or population registry (CURP) code")},
  {122, 122, validator(call<validate_SouthAfricaID>, call<explain_SouthAfricaID>, "validate_SouthAfricaID", "South African identity number")},
  {123, 123, writing(validator(call<validate_SpanishName>, call<explain_SpanishName>, "validate_SpanishName", "Spanish first name followed by a last name"))},
  {124, 124, validator(call<validate_Digits14DualMod11>, call<explain_Digits14DualMod11>, "validate_Digits14DualMod11", "14-digit number with two mod 11 checks")},
  {125, 125, writing(validator(call<validate_Code7PowersOfTwo>, call<explain_Code7PowersOfTwo>, "validate_Code7PowersOfTwo", "7-character code, powers-of-two weights mod 11"))},
  {126, 126, validator(call<validate_Digits11Mod11>, call<explain_Digits11Mod11>, "validate_Digits11Mod11", "11-digit number, weights 4 3 2 8 7 6 5 4 3 2, mod 11")},
  {300, 300, validator(call<validate_SingaporeNRIC>, call<explain_SingaporeNRIC>, "validate_SingaporeNRIC", "Singapore NRIC/FIN")},
  {301, 301, validator(call<validate_BrazilCPF>, call<explain_BrazilCPF>, "validate_BrazilCPF", "Brazilian individual taxpayer number (CPF)")},
  {302, 302, validator(call<validate_BelgiumNationalNumber>, call<explain_BelgiumNationalNumber>, "validate_BelgiumNationalNumber", "Belgian national register number")},
  {303, 303, validator(call<validate_BulgariaEGN>, call<explain_BulgariaEGN>, "validate_BulgariaEGN", "Bulgarian unified civil number (EGN)")},
  {304, 304, validator(call<validate_Digits10DateMod11>, call<explain_Digits10DateMod11>, "validate_Digits10DateMod11", "10-digit number with a date, divisible by 11")},
  {305, 305, validator(call<validate_EstoniaPersonalCode>, call<explain_EstoniaPersonalCode>, "validate_EstoniaPersonalCode", "Estonian personal identification code")},
  {306, 306, validator(call<validate_GermanyPhone>, call<explain_GermanyPhone>, "validate_GermanyPhone", "German telephone number")},
  {307, 307, validator(call<validate_Digits11DateMod11>, call<explain_Digits11DateMod11>, "validate_Digits11DateMod11", "11-digit number with a date, mod 11 check")},
  {308, 308, validator(call<validate_ItalyFiscalCode>, call<explain_ItalyFiscalCode>, "validate_ItalyFiscalCode", "Italian fiscal code (codice fiscale)")},
  {309, 309, validator(call<validate_LatviaPersonalCode>, call<explain_LatviaPersonalCode>, "validate_LatviaPersonalCode", "Latvian personal code")},
  {310, 310, validator(call<validate_EstoniaLithuaniaPersonalCode>, call<explain_EstoniaLithuaniaPersonalCode>, "validate_EstoniaLithuaniaPersonalCode", "Estonian or Lithuanian personal code")},
  {311, 311, validator(call<validate_RomaniaCNP>, call<explain_RomaniaCNP>, "validate_RomaniaCNP", "Romanian personal numeric code (CNP)")},
  {312, 312, validator(call<validate_CzechSlovakBirthNumber>, call<explain_CzechSlovakBirthNumber>, "validate_CzechSlovakBirthNumber", "Czech or Slovak birth number")},
  {313, 313, validator(call<validate_JMBG>, call<explain_JMBG>, "validate_JMBG", "unique master citizen number (JMBG)")},
  {314, 314, validator(call<validate_SwedenPersonnummer>, call<explain_SwedenPersonnummer>, "validate_SwedenPersonnummer", "Swedish personal identity number")},
  {315, 315, validator(call<validate_AustraliaTFN>, call<explain_AustraliaTFN>, "validate_AustraliaTFN", "Australian tax file number")},
  {316, 316, validator(call<validate_NewZealandNHI>, call<explain_NewZealandNHI>, "validate_NewZealandNHI", "New Zealand National Health Index number")},
  {317, 317, validator(call<validate_NewZealandIRD>, call<explain_NewZealandIRD>, "validate_NewZealandIRD", "New Zealand IRD number")},
  {318, 318, validator(call<validate_UnionPayCard>, call<explain_UnionPayCard>, "validate_UnionPayCard", "UnionPay card number (19 digits, Luhn)")},
  {319, 319, validator(call<validate_Alnum9Mod11>, call<explain_Alnum9Mod11>, "validate_Alnum9Mod11", "alphanumeric 8 or 9 characters, mod 11 check")},
  {320, 320, validator(call<validate_IndiaAadhaar>, call<explain_IndiaAadhaar>, "validate_IndiaAadhaar", "Indian Aadhaar number (Verhoeff)")},
  {321, 321, validator(yymmdd_first_six, explain_yymmdd_first_six, "date_ok_yymmdd", "14 characters starting with a YYMMDD date", P::kTextAndLengthIs14)},
  {322, 322, validator(call<validate_PhoneDigitCount>, call<explain_PhoneDigitCount>, "validate_PhoneDigitCount", "telephone number judged by its count of digits")},
  {323, 323, validator(call<validate_CroatiaOIB>, call<explain_CroatiaOIB>, "validate_CroatiaOIB", "Croatian personal identification number (OIB)")},
  {324, 324, validator(call<validate_PhoneSeparatorForm>, call<explain_PhoneSeparatorForm>, "validate_PhoneSeparatorForm", "telephone number judged by its separators")},
  {325, 329, validator(call<validate_JMBG>, call<explain_JMBG>, "validate_JMBG", "unique master citizen number (JMBG)")},
  {333, 333, validator(call<validate_ChinaBankAccount>, call<explain_ChinaBankAccount>, "validate_ChinaBankAccount", "Chinese bank account number prefix")},
  {334, 334, validator(call<validate_BrazilCNPJ>, call<explain_BrazilCNPJ>, "validate_BrazilCNPJ", "Brazilian company taxpayer number (CNPJ)")},
  {335, 335, validator(call<validate_JapanMyNumber>, call<explain_JapanMyNumber>, "validate_JapanMyNumber", "Japanese individual number (My Number)")},
  {336, 336, validator(call<validate_JapanCorporateNumber>, call<explain_JapanCorporateNumber>, "validate_JapanCorporateNumber", "Japanese corporate number")},
  {337, 337, validator(call<validate_ThailandID>, call<explain_ThailandID>, "validate_ThailandID", "Thai personal identification number")},
  {338, 338, validator(call<validate_Digits10UnitsMod10>, call<explain_Digits10UnitsMod10>, "validate_Digits10UnitsMod10", "10-digit number, units of weighted products, mod 10")},
  {339, 339, validator(call<validate_Digits11UnitsMod10>, call<explain_Digits11UnitsMod10>, "validate_Digits11UnitsMod10", "11-digit number, units of weighted products, mod 10")},
  {340, 340, validator(call<validate_CardIssuerPrefix>, call<explain_CardIssuerPrefix>, "validate_CardIssuerPrefix", "payment card issuer identification number")},
  {341, 341, validator(call<validate_Digits12Mod11>, call<explain_Digits12Mod11>, "validate_Digits12Mod11", "12-digit number, mod 11 check in the eleventh place")},
  {342, 342, validator(call<validate_Card19PrefixLuhn>, call<explain_Card19PrefixLuhn>, "validate_Card19PrefixLuhn", "19-digit card number with issuer prefix and Luhn")},
  {343, 367, validator(call<validate_AreaCodePhone>, call<explain_AreaCodePhone>, "validate_AreaCodePhone", "telephone number by national area codes (25 countries)")},
  {368, 368, validator(call<validate_LuxembourgNationalID>, call<explain_LuxembourgNationalID>, "validate_LuxembourgNationalID", "Luxembourg national identification number")},
  {369, 369, validator(call<validate_DescendingWeightsMod11>, call<explain_DescendingWeightsMod11>, "validate_DescendingWeightsMod11", "digits weighted by position from the length down, mod 11")},
  {370, 370, validator(call<validate_LeadingDigitCategory>, call<explain_LeadingDigitCategory>, "validate_LeadingDigitCategory", "number whose leading digit names a category", P::kText)},
};
// clang-format on

// A text of one code's row, in tables ordered by code.
struct CodeText {
  // Codes must rise strictly from one entry to the next; one_text_per_code() refuses the table
  // otherwise.
  std::uint32_t code;
  // Must not be null, since a null text counts as missing when the finished table is checked.
  const char* text;
};

// Each code's own name, as the header's constants, the tools and the
// bindings spell it (DLPV_CODE_IBAN, Code.IBAN).
constexpr CodeText kCodeNames[] = {
    {101, "ALNUM14_ODD_EVEN_CHECK"},
    {102, "IBAN"},
    {103, "US_NPI"},
    {104, "US_MEDICARE_HICN"},
    {105, "DATE"},
    {106, "BIC"},
    {107, "FRANCE_NIR"},
    {108, "SPAIN_DNI"},
    {109, "IRELAND_PPSN"},
    {110, "POLAND_PESEL"},
    {111, "FINLAND_HETU"},
    {113, "LETTERS4_DIGITS8_DATE"},
    {114, "DDMMYY_FIRST_SIX"},
    {115, "DDMMYY_LAST_SIX_OF_TEN"},
    {116, "DIGITS11_LUHN"},
    {117, "TURKEY_IDENTITY_NUMBER"},
    {118, "DIGITS8_WEIGHTED_1237"},
    {119, "DIGITS8_WEIGHTED_7_TO_1"},
    {120, "POLAND_ID_CARD"},
    {121, "MEXICO_RFC_CURP"},
    {122, "SOUTH_AFRICA_ID"},
    {123, "SPANISH_NAME"},
    {124, "DIGITS14_DUAL_MOD11"},
    {125, "CODE7_POWERS_OF_TWO"},
    {126, "DIGITS11_MOD11"},
    {300, "SINGAPORE_NRIC"},
    {301, "BRAZIL_CPF"},
    {302, "BELGIUM_NATIONAL_NUMBER"},
    {303, "BULGARIA_EGN"},
    {304, "DIGITS10_DATE_MOD11"},
    {305, "ESTONIA_PERSONAL_CODE"},
    {306, "GERMANY_PHONE"},
    {307, "DIGITS11_DATE_MOD11"},
    {308, "ITALY_FISCAL_CODE"},
    {309, "LATVIA_PERSONAL_CODE"},
    {310, "ESTONIA_LITHUANIA_PERSONAL_CODE"},
    {311, "ROMANIA_CNP"},
    {312, "CZECH_SLOVAK_BIRTH_NUMBER"},
    {313, "JMBG"},
    {314, "SWEDEN_PERSONNUMMER"},
    {315, "AUSTRALIA_TFN"},
    {316, "NEW_ZEALAND_NHI"},
    {317, "NEW_ZEALAND_IRD"},
    {318, "UNIONPAY_CARD"},
    {319, "ALNUM9_MOD11"},
    {320, "INDIA_AADHAAR"},
    {321, "YYMMDD_FIRST_SIX_OF_FOURTEEN"},
    {322, "PHONE_DIGIT_COUNT"},
    {323, "CROATIA_OIB"},
    {324, "PHONE_SEPARATOR_FORM"},
    {325, "JMBG_325"},
    {326, "JMBG_326"},
    {327, "JMBG_327"},
    {328, "JMBG_328"},
    {329, "JMBG_329"},
    {333, "CHINA_BANK_ACCOUNT"},
    {334, "BRAZIL_CNPJ"},
    {335, "JAPAN_MY_NUMBER"},
    {336, "JAPAN_CORPORATE_NUMBER"},
    {337, "THAILAND_ID"},
    {338, "DIGITS10_UNITS_MOD10"},
    {339, "DIGITS11_UNITS_MOD10"},
    {340, "CARD_ISSUER_PREFIX"},
    {341, "DIGITS12_MOD11"},
    {342, "CARD19_PREFIX_LUHN"},
    {343, "AUSTRIA_PHONE"},
    {344, "BELGIUM_PHONE"},
    {345, "BULGARIA_PHONE"},
    {346, "CROATIA_PHONE"},
    {347, "CYPRUS_PHONE"},
    {348, "CZECH_REPUBLIC_PHONE"},
    {349, "DENMARK_PHONE"},
    {350, "ESTONIA_PHONE"},
    {351, "FINLAND_PHONE"},
    {352, "GREECE_PHONE"},
    {353, "HUNGARY_PHONE"},
    {354, "IRELAND_PHONE"},
    {355, "ITALY_PHONE"},
    {356, "LATVIA_PHONE"},
    {357, "LITHUANIA_PHONE"},
    {358, "LUXEMBOURG_PHONE"},
    {359, "MALTA_PHONE"},
    {360, "NETHERLANDS_PHONE"},
    {361, "POLAND_PHONE"},
    {362, "PORTUGAL_PHONE"},
    {363, "ROMANIA_PHONE"},
    {364, "SLOVAKIA_PHONE"},
    {365, "SLOVENIA_PHONE"},
    {366, "SPAIN_PHONE"},
    {367, "SWEDEN_PHONE"},
    {368, "LUXEMBOURG_NATIONAL_ID"},
    {369, "DESCENDING_WEIGHTS_MOD11"},
    {370, "LEADING_DIGIT_CATEGORY"},
};

// Names a code was known by before its own, still taken wherever a name is:
// the telephone plans were named PHONE_COUNTRY beside GERMANY_PHONE.
constexpr CodeAlias kCodeAliases[] = {
    {343, "PHONE_AUSTRIA"},    {344, "PHONE_BELGIUM"},  {345, "PHONE_BULGARIA"},
    {346, "PHONE_CROATIA"},    {347, "PHONE_CYPRUS"},   {348, "PHONE_CZECH_REPUBLIC"},
    {349, "PHONE_DENMARK"},    {350, "PHONE_ESTONIA"},  {351, "PHONE_FINLAND"},
    {352, "PHONE_GREECE"},     {353, "PHONE_HUNGARY"},  {354, "PHONE_IRELAND"},
    {355, "PHONE_ITALY"},      {356, "PHONE_LATVIA"},   {357, "PHONE_LITHUANIA"},
    {358, "PHONE_LUXEMBOURG"}, {359, "PHONE_MALTA"},    {360, "PHONE_NETHERLANDS"},
    {361, "PHONE_POLAND"},     {362, "PHONE_PORTUGAL"}, {363, "PHONE_ROMANIA"},
    {364, "PHONE_SLOVAKIA"},   {365, "PHONE_SLOVENIA"}, {366, "PHONE_SPAIN"},
    {367, "PHONE_SWEDEN"},
};

// How each code's candidates are written: the characters, separators and
// lengths its validator accepts, for --list and docs/codes.md (D a digit, L a
// letter, X any character; YY, MM, DD a date's fields).
constexpr CodeText kCodeLayouts[] = {
    {101,
     "LLLLLLLLDDLDDL from the first character, either case; nothing but non-alphanumerics after"},
    {102, "up to 32 letters and digits, either case, any other bytes between them"},
    {103, "up to 10 digits, any other bytes between them"},
    {104, "DDD-DD-DDDD-L or DDD-DD-DDDD-LX, or the same without the hyphens"},
    {105, "YYYYMMDD, YYYY-M-D or YY-M-D; any one non-digit as separator, the same twice"},
    {106,
     "8 or 11 letters and digits, any other bytes between them; country (5th and 6th) upper case"},
    {107,
     "13 digits, then the 2-digit key, with or without one blank before it (digits between are "
     "ignored)"},
    {108, "DDDDDDDD-L: hyphen required, upper-case letter"},
    {109, "DDDDDDDL or DDDDDDDLW, upper case; from 10 characters on the rest is not read"},
    {110, "DDDDDDDDDDD: 11 digits, month coding the century"},
    {111, "DDMMYYCNNNX: C is +, - or A; 11 characters"},
    {113, "LLLLDDDDDDDD, 12 to 15 characters; blanks, tabs, CR, LF, FF, ':', '.', '-' anywhere"},
    {114, "DDMMYY, then anything: at least 6 characters"},
    {115, "any 4 characters, then DDMMYY: exactly 10 characters"},
    {116, "11 digits, blanks and hyphens anywhere; 11 to 13 characters"},
    {117, "11 digits; blanks and hyphens skipped, missing digits count 0; 11 characters"},
    {118, "8 digits; blanks and hyphens skipped, missing digits count 0; 8 characters"},
    {119, "8 digits; blanks and hyphens skipped; at most 10 characters"},
    {120, "LLLDDDDDD: 3 upper-case letters, 6 digits"},
    {121, "LLLLYYMMDD, LLLYYMMDDXXX, LLLLYYMMDDXXX or LLLLYYMMDDXXXXXXXX; either case"},
    {122, "YYMMDDSSSSCAZ: 13 digits"},
    {123, "a first name, a blank, a last name of one or more words; any case, accents folded"},
    {124, "14 digits, any other bytes between them"},
    {125, "DDDDDDD, or two letters and DDDDD; 7 characters"},
    {126, "DDDDDDDDDDD: 11 digits, not all zero"},
    {300, "LDDDDDDDL: S, T, F or G, 7 digits, upper-case check letter"},
    {301, "DDD.DDD.DDD-DD: 14 characters; any 2 non-digits among the first 11, then '-'"},
    {302,
     "YYMMDD NNN CC: 11 digits and 2 separators (blank, tab, CR, LF, FF, ':', '.', '-') anywhere"},
    {303, "YYMMDDNNNC: 10 digits, month +20 for the 1800s, +40 for the 2000s"},
    {304, "YYMMDD/NNNC: 11 characters, 10 digits and 1 non-digit anywhere"},
    {305, "GYYMMDDSSSC: 11 digits, G from 1 to 6"},
    {306,
     "0 or +CC, then 10 or 11 digits; (0...) or a short number such as 112; other bytes anywhere"},
    {307, "NYYMMDDSSSC: 11 digits, N from 1 to 8"},
    {308, "16 letters and digits, upper-case check letter; any other bytes between them"},
    {309, "DDMMYY-NNNNN: 12 characters, 1 non-digit anywhere after the date"},
    {310, "GYYMMDDSSSC: 11 digits, the last character the check digit"},
    {311, "SYYMMDDJJNNNC: 13 digits, county JJ 01 to 52 or 99"},
    {312, "YYMMDD/NNNC: 10 digits, any other bytes between them, month +50"},
    {313, "DDMMYYYRRBBBK: 13 digits"},
    {314, "YYMMDD-NNNC or YYYYMMDD-NNNC; the separator any non-digit after the date"},
    {315, "8 or 9 digits"},
    {316, "LLLDDDD: 3 upper-case letters other than I and O, 4 digits"},
    {317, "8 or 9 digits, from 10000000 to 150000000"},
    {318, "19 digits from 622126 to 622925; blanks and tabs between them"},
    {319, "8 or 9 upper-case letters and digits; the check character last, A for 10"},
    {320, "12 digits"},
    {321, "YYMMDD, then any 8 characters: exactly 14 characters"},
    {322, "6 or + with 10 or 11 digits, or 0 with 9 or 10 digits; other bytes anywhere"},
    {323, "11 digits, or a 2-character prefix and 11 digits"},
    {324, "0 with 11 digits and '-' as first separator; + with 12 digits and one separator kind"},
    {325, "DDMMYYYRRBBBK: 13 digits"},
    {326, "DDMMYYYRRBBBK: 13 digits"},
    {327, "DDMMYYYRRBBBK: 13 digits"},
    {328, "DDMMYYYRRBBBK: 13 digits"},
    {329, "DDMMYYYRRBBBK: 13 digits"},
    {333, "15 to 19 characters; the first 6 digits in the listed bank ranges"},
    {334, "DD.DDD.DDD/DDDD-DD exactly"},
    {335, "12 digits, any other bytes between them; digits after the 12th not read"},
    {336, "13 digits, the check digit first; any other bytes between them"},
    {337, "13 digits"},
    {338, "10 digits, any other bytes between them"},
    {339, "11 digits, any other bytes between them"},
    {340, "6-digit issuer number, first digit not 0; other bytes skipped"},
    {341, "12 characters: 10 digits, the check digit, any last character"},
    {342,
     "19 digits from 506100-506199, 507865-507964 or 650000-659999; any other bytes between them"},
    {343, "0 or +43, an area code, then a non-digit or the end"},
    {344, "0 or +32, an area code, then a non-digit or the end"},
    {345, "0 or +359, an area code, then a non-digit or the end"},
    {346, "0 or +385, an area code, then a non-digit or the end"},
    {347, "0 or +357, an area code, then a non-digit or the end"},
    {348, "0 or +420, an area code, then a non-digit or the end"},
    {349, "an area code, or +45 and one; then a non-digit or the end"},
    {350, "an area code, or +372 and one; then a non-digit or the end"},
    {351, "0 or +358, an area code, then a non-digit or the end"},
    {352, "an area code, or +30 and one; then a non-digit or the end"},
    {353, "0 or +36, an area code, then a non-digit or the end"},
    {354, "0 or +353, an area code, then a blank, '-' or exactly 7 digits"},
    {355, "0 or +39, an area code, then a blank, '-' or exactly 6 digits"},
    {356, "an area code, or +371 and one; then a blank, '-' or 5 to 7 digits"},
    {357, "0 or +370, an area code, then a blank, '-' or exactly 7 digits"},
    {358, "0 or +352, an area code, then a blank, '-' or exactly 6 digits"},
    {359, "an area code, or +356 and one; then a blank, '-' or exactly 2 digits"},
    {360, "0 or +31, an area code, then a blank, '-' or exactly 7 digits"},
    {361, "an area code, or +48 and one; then a non-digit or the end"},
    {362, "an area code, or +351 and one; then a non-digit or the end"},
    {363, "0 or +40, an area code, then a non-digit or the end"},
    {364, "0 or +421, an area code, then a blank, '-' or exactly 7 digits"},
    {365, "0 or +386, an area code, then a blank, '-' or exactly 7 digits"},
    {366, "an area code, or +34 and one; then a non-digit or the end"},
    {367, "0 or +46, an area code, then a non-digit or the end"},
    {368, "YYYYMMDDSSSCC: 13 digits; other bytes after the date skipped"},
    {369, "digits, the last one the check digit"},
    {370, "starting with 1, 2, 3, 5, 6, 45, 70 to 72, 90, 91, 98 or 99"},
};

// Spreads the ranges over one slot per code, then adds the texts. The rows have to be copied
// first: each assignment replaces a whole Row, so names or layouts written earlier would be wiped
// out. As this runs at compile time, a code that fell outside the array would be a build error and
// not a stray write.
constexpr std::array<Row, kRowCount> build_table() {
  // The empty braces give each slot Row's default values. Slots that no range covers, such as the
  // one for code 112, therefore stay at kNoValidator with null pointers, which is what the lookups
  // below test for.
  std::array<Row, kRowCount> table{};
  // The range 343 to 367, for example, copies its row into the 25 slots 242 to 266.
  for (const CodeRange& range : kRows)
    for (std::uint32_t code = range.first; code <= range.last; ++code)
      table[code - kFirstCode] = range.row;
  // Names are kept out of kRows because codes that share a row still have names of their own: 325
  // to 329 run one validator but are called JMBG_325 to JMBG_329.
  for (const CodeText& named : kCodeNames) table[named.code - kFirstCode].name = named.text;
  for (const CodeText& written : kCodeLayouts)
    table[written.code - kFirstCode].layout = written.text;
  return table;
}

// Checks the hand-written ranges before anything is built on them. Comparing each row with the one
// before it is enough to rule out any overlap, because no range is reversed and the order carries
// over from row to row.
constexpr bool rows_ordered_without_overlap() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // Testing first against the lower limit and last against the upper one covers the whole range,
    // given that the next line makes sure first does not exceed last.
    if (kRows[i].first < kFirstCode || kRows[i].last > kLastCode) return false;
    // A reversed range would fill no slots in build_table(), and its unsigned difference would
    // spoil the sum in codes_with_rows().
    if (kRows[i].first > kRows[i].last) return false;
    // Equality is refused too, since a code listed twice would silently take the later row. Gaps
    // are allowed: 333 after a range ending at 329 passes.
    if (i > 0 && kRows[i].first <= kRows[i - 1].last) return false;
  }
  return true;
}
static_assert(rows_ordered_without_overlap(), "a code has two rows, or rows are out of order");

// Counts codes and not table lines, so a range adds its full width: 325 to 329 adds 329 - 325 + 1
// = 5.
constexpr std::size_t codes_with_rows() {
  std::size_t n = 0;
  for (const CodeRange& range : kRows) n += range.last - range.first + 1;
  return n;
}
// The number is written out on purpose as a second count: 25 codes from 101 to 126 without 112, 30
// from 300 to 329, and 38 from 333 to 370. Adding a code means raising it along with adding the
// row, the name and the layout.
static_assert(codes_with_rows() == 93, "the table must hold the 93 codes that select a validator");

// Constant and of static lifetime, so the pointers that row_of() hands out stay valid for the
// whole run and can be read from several threads at once.
constexpr std::array<Row, kRowCount> kTable = build_table();

// Whether a table of texts holds one for each code with a row, in order,
// and none other: the rows that select a validator, and only those, have
// the text in `field`.
template <std::size_t N>
constexpr bool one_text_per_code(const CodeText (&texts)[N], const char* Row::*field) {
  // The comparison works in both directions: it fails for a row that selects a validator but has
  // no text, and for a text given to a code that has no row. Passing the member as a pointer lets
  // one function check both names and layouts.
  for (const Row& row : kTable)
    if ((row.kind == RowKind::kValidator) != (row.*field != nullptr)) return false;
  // Strict order also catches a code listed twice. The loop above cannot see that, because the
  // second text would simply have replaced the first in the finished table.
  for (std::size_t i = 1; i < N; ++i)
    if (texts[i].code <= texts[i - 1].code) return false;
  return N == codes_with_rows();
}
static_assert(one_text_per_code(kCodeNames, &Row::name),
              "every code with a row has one name, and only those");
static_assert(one_text_per_code(kCodeLayouts, &Row::layout),
              "every code with a row has one layout, and only those");

// Every alias names a code with a row, by a name no code has as its own.
constexpr bool aliases_name_codes() {
  // Runs over the finished kTable, after the names have been checked, so a null name can be taken
  // to mean that the code has no row.
  for (const CodeAlias& alias : kCodeAliases) {
    // The bounds come before the lookup on the next line, since a code below 101 would wrap round
    // to a huge index.
    if (alias.code < kFirstCode || alias.code > kLastCode) return false;
    if (kTable[alias.code - kFirstCode].name == nullptr) return false;
    // An alias is compared with the names of all codes, its own included, so that a name looked up
    // among both kinds cannot lead to two codes. The null test must precede string_view, which may
    // not be built from a null pointer; wrapping the name also makes the comparison one of
    // characters and not of addresses.
    for (const Row& row : kTable)
      if (row.name != nullptr && std::string_view(row.name) == alias.name) return false;
  }
  return true;
}
static_assert(aliases_name_codes(), "an alias names no code, or is a code's own name");

// Shared by dispatch() and explain(), so that both turn away the same candidates. The three tests
// that look only at the length let a null text through when the length fits, and the functions
// behind those rows have to deal with it. A negative length fails every test on length.
bool precondition_holds(Precondition precondition, const unsigned char* text,
                        std::int32_t text_len) {
  switch (precondition) {
    // Null texts and lengths of any value go straight to the validator, which has to judge them
    // itself.
    case Precondition::kNone:
      return true;
    case Precondition::kLengthIs10:
      return text_len == 10;
    case Precondition::kLengthIs11:
      return text_len == 11;
    case Precondition::kLengthAtLeast6:
      return text_len >= 6;
    // Text and length are tested together because yymmdd_first_six passes the pointer on without
    // looking at it.
    case Precondition::kTextAndLengthIs14:
      return text != nullptr && text_len == 14;
    // The length is left alone here, so even zero or a negative value reaches the validator.
    case Precondition::kText:
      return text != nullptr;
  }
  // Reached only by a value that is none of the enumerators, which is then refused. Without a
  // default label, compilers that warn about unhandled enumerators can point here when a new one
  // is added.
  return false;
}

}  // namespace

// Returns a row for every code from 101 to 370, including codes that select nothing: 112 gives a
// row of kind kNoValidator, not nullptr. Callers have to check the kind or the pointers inside as
// well.
const Row* row_of(std::uint32_t code) {
  // The subtraction is unsigned, so a code below 101 wraps to a very large index and one
  // comparison covers both ends. Code 0 becomes 4294967195, far above the 270 slots, and code 370
  // becomes 269, the last one.
  const std::uint32_t index = code - kFirstCode;
  return index < kRowCount ? &kTable[index] : nullptr;
}

// Takes the same steps in the same order as dispatch(), but answers with a Verdict that can carry
// the reason.
Verdict explain(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  const Row* row = row_of(code);
  // Covers a code outside the table and a gap inside it, matching the 1 that dispatch() returns
  // for both. It must come before the row is used, as row may be null.
  if (row == nullptr || row->explain == nullptr) return kAccepted;
  if (!precondition_holds(row->precondition, text, text_len)) {
    // Turns the failed test into a fault that says what was expected. For code 108 and a text of 9
    // characters this gives "10 characters" with the actual length 9. Each case returns, so the
    // explainer is not reached after a failed test.
    switch (row->precondition) {
      case Precondition::kLengthIs10:
        return length_fault("10 characters", text_len);
      case Precondition::kLengthIs11:
        return length_fault("11 characters", text_len);
      case Precondition::kLengthAtLeast6:
        return length_fault("at least 6 characters", text_len);
      case Precondition::kTextAndLengthIs14:
        // Null is looked at first because the length may be a correct 14 even then, and reporting
        // it would hide the real cause.
        return text == nullptr ? length_fault("a text", -1)
                               : length_fault("14 characters", text_len);
      // This test can fail only on a null text, so the fault carries -1 and ignores the length
      // passed in.
      case Precondition::kText:
      // kNone cannot fail and so does not get here; it is listed so that the switch names every
      // enumerator.
      case Precondition::kNone:
        return length_fault("a text", -1);
    }
  }
  // The text is handed over as writable, and for codes 123 and 125 it may be changed just as in
  // dispatch(). A caller who wants both answers for the same original text needs a fresh copy for
  // the second call.
  return row->explain(code, text, text_len);
}

// The span refers directly to the static table, with no copy, so it stays valid for the whole run.
// Its order is simply that of kCodeAliases, so a new alias belongs at the place its code gives it.
std::span<const CodeAlias> code_aliases() { return kCodeAliases; }

// Tells a real acceptance apart from the one given to codes that select nothing, which dispatch()
// and explain() also accept. Both tests are needed: code 400 has no row, while code 112 has one of
// kind kNoValidator.
bool has_validator(std::uint32_t code) {
  const Row* row = row_of(code);
  return row != nullptr && row->kind == RowKind::kValidator;
}

std::size_t code_count() { return codes_with_rows(); }

// Counts the rows whose validator name has not appeared in an earlier row. Of the 65 rows, three
// apply a date check directly and the one for 325 to 329 repeats the validator of 313, which
// leaves 61.
std::size_t validator_count() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // Starting with seen set to true leaves a row out of the count. The date checks are recognised
    // by the start of their name alone, so a full validator whose name began with date_ok_ would
    // be left out too.
    bool seen = kRows[i].row.validator == nullptr ||
                std::string_view(kRows[i].row.validator).starts_with("date_ok_");
    // Only earlier rows are searched, so the first use of a validator is counted and later ones
    // are not. The search is skipped or stopped as soon as seen is true.
    for (std::size_t j = 0; j < i && !seen; ++j)
      seen = std::string_view(kRows[j].row.validator) == kRows[i].row.validator;
    if (!seen) ++n;
  }
  return n;
}

// The answer is 1 for accepted and 0 for a failed precondition; beyond that it is whatever the
// entry returns. Codes that select nothing are accepted before the text is looked at, so code 112
// gives 1 even for a null text, while code 111 with 10 characters gives 0 without its validator
// being called.
int dispatch(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  const std::uint32_t index = code - kFirstCode;
  // Uses the same wrap-around as row_of(), so codes below 101 end here as well.
  if (index >= kRowCount) return 1;
  const Row& row = kTable[index];
  // A gap in the table has no entry. This must be tested before the call below, which would
  // otherwise go through a null pointer.
  if (row.entry == nullptr) return 1;
  // Has to run before the entry, because some entries read fixed positions and depend on the
  // length or the non-null text that this guarantees.
  if (!precondition_holds(row.precondition, text, text_len)) return 0;
  // The text must be writable memory for codes 123 and 125, whose rows are marked
  // writes_candidate.
  return row.entry(code, text, text_len);
}

}  // namespace dlpv
