#include "interface/dispatch.h"

#include <type_traits>

#include "dates/dates.h"
#include "interface/validators.h"

namespace dlpv {

namespace {

// Adapts a validator to the table's uniform entry: it receives the text and
// length, the text only, or text, length and code, as its declaration asks.
template <auto Validator>
int call(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  using F = decltype(Validator);
  if constexpr (std::is_invocable_v<F, unsigned char*, std::int32_t, std::uint32_t>) {
    return Validator(text, text_len, code);
  } else if constexpr (std::is_invocable_v<F, unsigned char*, std::int32_t>) {
    return Validator(text, text_len);
  } else {
    return Validator(text);
  }
}

// Codes 114 and 115 test only the length at dispatch; a null text with a
// passing length is rejected rather than read.
int ddmmyy_leap_first_six(std::uint32_t, unsigned char* text, std::int32_t) {
  return text != nullptr && date_ok_ddmmyy_leap(text);
}
int ddmmyy_leap_last_six_of_ten(std::uint32_t, unsigned char* text, std::int32_t) {
  return text != nullptr && date_ok_ddmmyy_leap(text + 4);
}
int yymmdd_first_six(std::uint32_t, unsigned char* text, std::int32_t) {
  return date_ok_yymmdd(text);
}

struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
  Row row;
};

constexpr Row validator(Entry entry, const char* name, const char* description,
                        Precondition precondition = Precondition::kNone) {
  return {RowKind::kValidator, precondition, entry, name, description};
}

// Unused once every validator is built; kept for the next code that is added.
using P = Precondition;

// clang-format off
constexpr CodeRange kRows[] = {
  {101, 101, validator(call<validate_Alnum14OddEvenCheck>, "validate_Alnum14OddEvenCheck", "14-character alphanumeric code with odd/even position check")},
  {102, 102, validator(call<validate_IBAN>, "validate_IBAN", "International Bank Account Number (mod 97)")},
  {103, 103, validator(call<validate_USNPI>, "validate_USNPI", "US National Provider Identifier (Luhn with prefix 80840)")},
  {104, 104, validator(call<validate_USMedicareHICN>, "validate_USMedicareHICN", "US Medicare Health Insurance Claim Number")},
  {105, 105, validator(call<validate_Date>, "validate_Date", "calendar date: YYYYMMDD, YYYY-M-D or YY-M-D")},
  {106, 106, validator(call<validate_BIC>, "validate_BIC", "Business Identifier Code (SWIFT/BIC)")},
  {107, 107, validator(call<validate_FranceNIR>, "validate_FranceNIR", "French social security number (NIR)")},
  {108, 108, validator(call<validate_SpainDNI>, "validate_SpainDNI", "Spanish national identity document number (DNI)", P::kLengthIs10)},
  {109, 109, validator(call<validate_IrelandPPSN>, "validate_IrelandPPSN", "Irish Personal Public Service Number")},
  {110, 110, validator(call<validate_PolandPESEL>, "validate_PolandPESEL", "Polish personal identification number (PESEL)")},
  {111, 111, validator(call<validate_FinlandHETU>, "validate_FinlandHETU", "Finnish personal identity code (HETU)", P::kLengthIs11)},
  {113, 113, validator(call<validate_Letters4Digits8Date>, "validate_Letters4Digits8Date", "four letters and an eight-digit date")},
  {114, 114, validator(ddmmyy_leap_first_six, "date_ok_ddmmyy_leap", "DDMMYY date in characters 1 to 6", P::kLengthAtLeast6)},
  {115, 115, validator(ddmmyy_leap_last_six_of_ten, "date_ok_ddmmyy_leap", "DDMMYY date in characters 5 to 10 of ten", P::kLengthIs10)},
  {116, 116, validator(call<validate_Digits11Luhn>, "validate_Digits11Luhn", "11-digit number with Luhn check")},
  {117, 117, validator(call<validate_TurkeyIdentityNumber>, "validate_TurkeyIdentityNumber", "Turkish identity number (T.C. Kimlik No)")},
  {118, 118, validator(call<validate_Digits8Weighted1237>, "validate_Digits8Weighted1237", "8-digit number, weights 1 2 3 7, complement check digit")},
  {119, 119, validator(call<validate_Digits8Weighted7To1>, "validate_Digits8Weighted7To1", "8-digit number, weights 7 to 1, remainder check digit")},
  {120, 120, validator(call<validate_PolandIDCard>, "validate_PolandIDCard", "Polish identity card number")},
  {121, 121, validator(call<validate_MexicoRFCCURP>, "validate_MexicoRFCCURP", "Mexican taxpayer (RFC) or population registry (CURP) code")},
  {122, 122, validator(call<validate_SouthAfricaID>, "validate_SouthAfricaID", "South African identity number")},
  {123, 123, validator(call<validate_SpanishName>, "validate_SpanishName", "Spanish first name followed by a last name")},
  {124, 124, validator(call<validate_Digits14DualMod11>, "validate_Digits14DualMod11", "14-digit number with two mod 11 checks")},
  {125, 125, validator(call<validate_Code7PowersOfTwo>, "validate_Code7PowersOfTwo", "7-character code, powers-of-two weights mod 11")},
  {126, 126, validator(call<validate_Digits11Mod11>, "validate_Digits11Mod11", "11-digit number, weights 4 3 2 8 7 6 5 4 3 2, mod 11")},
  {300, 300, validator(call<validate_SingaporeNRIC>, "validate_SingaporeNRIC", "Singapore NRIC/FIN")},
  {301, 301, validator(call<validate_BrazilCPF>, "validate_BrazilCPF", "Brazilian individual taxpayer number (CPF)")},
  {302, 302, validator(call<validate_BelgiumNationalNumber>, "validate_BelgiumNationalNumber", "Belgian national register number")},
  {303, 303, validator(call<validate_BulgariaEGN>, "validate_BulgariaEGN", "Bulgarian unified civil number (EGN)")},
  {304, 304, validator(call<validate_Digits10DateMod11>, "validate_Digits10DateMod11", "10-digit number with a date, divisible by 11")},
  {305, 305, validator(call<validate_EstoniaPersonalCode>, "validate_EstoniaPersonalCode", "Estonian personal identification code")},
  {306, 306, validator(call<validate_GermanyPhone>, "validate_GermanyPhone", "German telephone number")},
  {307, 307, validator(call<validate_Digits11DateMod11>, "validate_Digits11DateMod11", "11-digit number with a date, mod 11 check")},
  {308, 308, validator(call<validate_ItalyFiscalCode>, "validate_ItalyFiscalCode", "Italian fiscal code (codice fiscale)")},
  {309, 309, validator(call<validate_LatviaPersonalCode>, "validate_LatviaPersonalCode", "Latvian personal code")},
  {310, 310, validator(call<validate_EstoniaLithuaniaPersonalCode>, "validate_EstoniaLithuaniaPersonalCode", "Estonian or Lithuanian personal code")},
  {311, 311, validator(call<validate_RomaniaCNP>, "validate_RomaniaCNP", "Romanian personal numeric code (CNP)")},
  {312, 312, validator(call<validate_CzechSlovakBirthNumber>, "validate_CzechSlovakBirthNumber", "Czech or Slovak birth number")},
  {313, 313, validator(call<validate_JMBG>, "validate_JMBG", "unique master citizen number (JMBG)")},
  {314, 314, validator(call<validate_SwedenPersonnummer>, "validate_SwedenPersonnummer", "Swedish personal identity number")},
  {315, 315, validator(call<validate_AustraliaTFN>, "validate_AustraliaTFN", "Australian tax file number")},
  {316, 316, validator(call<validate_NewZealandNHI>, "validate_NewZealandNHI", "New Zealand National Health Index number")},
  {317, 317, validator(call<validate_NewZealandIRD>, "validate_NewZealandIRD", "New Zealand IRD number")},
  {318, 318, validator(call<validate_UnionPayCard>, "validate_UnionPayCard", "UnionPay card number (19 digits, Luhn)")},
  {319, 319, validator(call<validate_Alnum9Mod11>, "validate_Alnum9Mod11", "alphanumeric 8 or 9 characters, mod 11 check")},
  {320, 320, validator(call<validate_IndiaAadhaar>, "validate_IndiaAadhaar", "Indian Aadhaar number (Verhoeff)")},
  {321, 321, validator(yymmdd_first_six, "date_ok_yymmdd", "14 characters starting with a YYMMDD date", P::kTextAndLengthIs14)},
  {322, 322, validator(call<validate_PhoneDigitCount>, "validate_PhoneDigitCount", "telephone number judged by its count of digits")},
  {323, 323, validator(call<validate_CroatiaOIB>, "validate_CroatiaOIB", "Croatian personal identification number (OIB)")},
  {324, 324, validator(call<validate_PhoneSeparatorForm>, "validate_PhoneSeparatorForm", "telephone number judged by its separators")},
  {325, 329, validator(call<validate_JMBG>, "validate_JMBG", "unique master citizen number (JMBG)")},
  {333, 333, validator(call<validate_ChinaBankAccount>, "validate_ChinaBankAccount", "Chinese bank account number prefix")},
  {334, 334, validator(call<validate_BrazilCNPJ>, "validate_BrazilCNPJ", "Brazilian company taxpayer number (CNPJ)")},
  {335, 335, validator(call<validate_JapanMyNumber>, "validate_JapanMyNumber", "Japanese individual number (My Number)")},
  {336, 336, validator(call<validate_JapanCorporateNumber>, "validate_JapanCorporateNumber", "Japanese corporate number")},
  {337, 337, validator(call<validate_ThailandID>, "validate_ThailandID", "Thai personal identification number")},
  {338, 338, validator(call<validate_Digits10UnitsMod10>, "validate_Digits10UnitsMod10", "10-digit number, units of weighted products, mod 10")},
  {339, 339, validator(call<validate_Digits11UnitsMod10>, "validate_Digits11UnitsMod10", "11-digit number, units of weighted products, mod 10")},
  {340, 340, validator(call<validate_CardIssuerPrefix>, "validate_CardIssuerPrefix", "payment card issuer identification number")},
  {341, 341, validator(call<validate_Digits12Mod11>, "validate_Digits12Mod11", "12-digit number, mod 11 check in the eleventh place")},
  {342, 342, validator(call<validate_Card19PrefixLuhn>, "validate_Card19PrefixLuhn", "19-digit card number with issuer prefix and Luhn")},
  {343, 367, validator(call<validate_AreaCodePhone>, "validate_AreaCodePhone", "telephone number by national area codes (25 countries)")},
  {368, 368, validator(call<validate_LuxembourgNationalID>, "validate_LuxembourgNationalID", "Luxembourg national identification number")},
  {369, 369, validator(call<validate_DescendingWeightsMod11>, "validate_DescendingWeightsMod11", "digits weighted by position from the length down, mod 11")},
  {370, 370, validator(call<validate_LeadingDigitCategory>, "validate_LeadingDigitCategory", "number whose leading digit names a category", P::kText)},
};
// clang-format on

constexpr std::array<Row, kRowCount> build_table() {
  std::array<Row, kRowCount> table{};
  for (const CodeRange& range : kRows)
    for (std::uint32_t code = range.first; code <= range.last; ++code)
      table[code - kFirstCode] = range.row;
  return table;
}

constexpr bool rows_ordered_without_overlap() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (kRows[i].first < kFirstCode || kRows[i].last > kLastCode) return false;
    if (kRows[i].first > kRows[i].last) return false;
    if (i > 0 && kRows[i].first <= kRows[i - 1].last) return false;
  }
  return true;
}
static_assert(rows_ordered_without_overlap(), "a code has two rows, or rows are out of order");

constexpr std::size_t codes_with_rows() {
  std::size_t n = 0;
  for (const CodeRange& range : kRows) n += range.last - range.first + 1;
  return n;
}
static_assert(codes_with_rows() == 93, "the table must hold the 93 codes that select a validator");

constexpr std::array<Row, kRowCount> kTable = build_table();

bool precondition_holds(Precondition precondition, const unsigned char* text,
                        std::int32_t text_len) {
  switch (precondition) {
    case Precondition::kNone:
      return true;
    case Precondition::kLengthIs10:
      return text_len == 10;
    case Precondition::kLengthIs11:
      return text_len == 11;
    case Precondition::kLengthAtLeast6:
      return text_len >= 6;
    case Precondition::kTextAndLengthIs14:
      return text != nullptr && text_len == 14;
    case Precondition::kText:
      return text != nullptr;
  }
  return false;
}

}  // namespace

const Row* row_of(std::uint32_t code) {
  const std::uint32_t index = code - kFirstCode;
  return index < kRowCount ? &kTable[index] : nullptr;
}

int dispatch(std::uint32_t code, unsigned char* text, std::int32_t text_len) {
  const std::uint32_t index = code - kFirstCode;
  if (index >= kRowCount) return 1;
  const Row& row = kTable[index];
  if (row.entry == nullptr) return 1;
  if (!precondition_holds(row.precondition, text, text_len)) return 0;
  return row.entry(code, text, text_len);
}

}  // namespace dlpv
