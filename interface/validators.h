// Every validator that the dispatch table can select, each beside its plain
// reading (explain_...), which says why a candidate is rejected. Each takes the candidate
// as unsigned bytes; the two that write into the candidate (codes 123 and 125)
// take a writable pointer. Definitions live in the family files named beside
// each group.
#pragma once

#include <cstdint>

#include "checks/verdict.h"

namespace dlpv {

using Text = const unsigned char*;
using MutableText = unsigned char*;

// identity/western_europe.cpp
int validate_FranceNIR(Text text, std::int32_t text_len);  // 107
// The verdict goes to fault_detail with the same text and length. Its position is a byte index
// counted from 0, so in a candidate of 10 bytes the last one is at position 9.
Verdict explain_FranceNIR(Text text, std::int32_t text_len);
// With no length parameter the function cannot be told where the candidate ends, so the length of
// 10 has to be settled before the call.
int validate_SpainDNI(Text text);  // 108, length 10
// The caller supplies the 10 itself when it turns this verdict into words: with 9 passed to
// fault_detail, a format fault at position 9 would lose both its place and the byte found.
Verdict explain_SpainDNI(Text text);
int validate_IrelandPPSN(Text text, std::int32_t text_len);  // 109
Verdict explain_IrelandPPSN(Text text, std::int32_t text_len);
int validate_BelgiumNationalNumber(Text text, std::int32_t text_len);  // 302
// A length of zero or less passed on to fault_detail never places a fault, since no position from
// 0 up lies below it.
Verdict explain_BelgiumNationalNumber(Text text, std::int32_t text_len);
int validate_ItalyFiscalCode(Text text, std::int32_t text_len);  // 308
Verdict explain_ItalyFiscalCode(Text text, std::int32_t text_len);

// identity/poland_finland_turkey.cpp
int validate_PolandPESEL(Text text, std::int32_t text_len);  // 110
Verdict explain_PolandPESEL(Text text, std::int32_t text_len);
// The length of 11 must be settled before the call, as for validate_SpainDNI. These two differ in
// type from the validators that take a length, so a table with a single function pointer type
// needs an adapter for them.
int validate_FinlandHETU(Text text);  // 111, length 11
Verdict explain_FinlandHETU(Text text);
int validate_TurkeyIdentityNumber(Text text, std::int32_t text_len);  // 117
Verdict explain_TurkeyIdentityNumber(Text text, std::int32_t text_len);
int validate_PolandIDCard(Text text, std::int32_t text_len);  // 120
Verdict explain_PolandIDCard(Text text, std::int32_t text_len);

// identity/bulgaria.cpp
int validate_BulgariaEGN(Text text, std::int32_t text_len);  // 303
Verdict explain_BulgariaEGN(Text text, std::int32_t text_len);

// identity/numbers_by_form_with_dates.cpp
int validate_Letters4Digits8Date(Text text, std::int32_t text_len);  // 113
Verdict explain_Letters4Digits8Date(Text text, std::int32_t text_len);
int validate_Digits10DateMod11(Text text, std::int32_t text_len);  // 304
Verdict explain_Digits10DateMod11(Text text, std::int32_t text_len);
// validate_Digits11Mod11, code 126, has a nearly identical name and the same signature. The
// compiler accepts either in place of the other, so a mix-up of 307 and 126 would show only at run
// time.
int validate_Digits11DateMod11(Text text, std::int32_t text_len);  // 307
Verdict explain_Digits11DateMod11(Text text, std::int32_t text_len);

// identity/numbers_by_form.cpp
int validate_Alnum14OddEvenCheck(Text text, std::int32_t text_len);  // 101
Verdict explain_Alnum14OddEvenCheck(Text text, std::int32_t text_len);
int validate_Digits11Luhn(Text text, std::int32_t text_len);  // 116
Verdict explain_Digits11Luhn(Text text, std::int32_t text_len);
int validate_Digits8Weighted1237(Text text, std::int32_t text_len);  // 118
Verdict explain_Digits8Weighted1237(Text text, std::int32_t text_len);
// Shares its signature with validate_Digits8Weighted1237, so swapping the entries for 118 and 119
// would still compile.
int validate_Digits8Weighted7To1(Text text, std::int32_t text_len);  // 119
Verdict explain_Digits8Weighted7To1(Text text, std::int32_t text_len);
int validate_Digits14DualMod11(Text text, std::int32_t text_len);  // 124
Verdict explain_Digits14DualMod11(Text text, std::int32_t text_len);
// The pointer is not to const because the candidate is changed in place. A string literal must not
// be passed, and a caller that needs the original bytes afterwards has to copy them first.
int validate_Code7PowersOfTwo(MutableText text, std::int32_t text_len);  // 125, writes
// Takes the writable pointer too. Run after validate_Code7PowersOfTwo on the same buffer, it reads
// whatever that call left there; a fresh copy for each lets both start from the same bytes.
Verdict explain_Code7PowersOfTwo(MutableText text, std::int32_t text_len);
int validate_Digits11Mod11(Text text, std::int32_t text_len);  // 126
Verdict explain_Digits11Mod11(Text text, std::int32_t text_len);
int validate_Alnum9Mod11(Text text, std::int32_t text_len);  // 319
Verdict explain_Alnum9Mod11(Text text, std::int32_t text_len);
int validate_Digits10UnitsMod10(Text text, std::int32_t text_len);  // 338
Verdict explain_Digits10UnitsMod10(Text text, std::int32_t text_len);
int validate_Digits11UnitsMod10(Text text, std::int32_t text_len);  // 339
Verdict explain_Digits11UnitsMod10(Text text, std::int32_t text_len);
// 341 falls between the codes 340 and 342 of the card family, so the number of a code does not
// tell which family file holds its validator.
int validate_Digits12Mod11(Text text, std::int32_t text_len);  // 341
Verdict explain_Digits12Mod11(Text text, std::int32_t text_len);
int validate_DescendingWeightsMod11(Text text, std::int32_t text_len);  // 369
Verdict explain_DescendingWeightsMod11(Text text, std::int32_t text_len);
int validate_LeadingDigitCategory(Text text, std::int32_t text_len);  // 370
Verdict explain_LeadingDigitCategory(Text text, std::int32_t text_len);

// identity/baltic_sweden_luxembourg.cpp
int validate_LatviaPersonalCode(Text text, std::int32_t text_len);  // 309
Verdict explain_LatviaPersonalCode(Text text, std::int32_t text_len);
int validate_EstoniaPersonalCode(Text text, std::int32_t text_len);  // 305
Verdict explain_EstoniaPersonalCode(Text text, std::int32_t text_len);
// Estonia is named in two entries: 305 selects validate_EstoniaPersonalCode and 310 selects this
// function, so the two codes must not be merged.
int validate_EstoniaLithuaniaPersonalCode(Text text, std::int32_t text_len);  // 310
Verdict explain_EstoniaLithuaniaPersonalCode(Text text, std::int32_t text_len);
int validate_SwedenPersonnummer(Text text, std::int32_t text_len);  // 314
Verdict explain_SwedenPersonnummer(Text text, std::int32_t text_len);
int validate_LuxembourgNationalID(Text text, std::int32_t text_len);  // 368
Verdict explain_LuxembourgNationalID(Text text, std::int32_t text_len);

// identity/central_southeast_europe.cpp
int validate_RomaniaCNP(Text text, std::int32_t text_len);  // 311
Verdict explain_RomaniaCNP(Text text, std::int32_t text_len);
int validate_CzechSlovakBirthNumber(Text text, std::int32_t text_len);  // 312
Verdict explain_CzechSlovakBirthNumber(Text text, std::int32_t text_len);
// Six codes share this one function: 313 and the five from 325 to 329. It takes no code parameter,
// so it is not told which of them selected it.
int validate_JMBG(Text text, std::int32_t text_len);  // 313, 325..329
Verdict explain_JMBG(Text text, std::int32_t text_len);
int validate_CroatiaOIB(Text text, std::int32_t text_len);  // 323
Verdict explain_CroatiaOIB(Text text, std::int32_t text_len);

// identity/australia_new_zealand_japan.cpp
int validate_AustraliaTFN(Text text, std::int32_t text_len);  // 315
Verdict explain_AustraliaTFN(Text text, std::int32_t text_len);
int validate_NewZealandNHI(Text text, std::int32_t text_len);  // 316
Verdict explain_NewZealandNHI(Text text, std::int32_t text_len);
int validate_NewZealandIRD(Text text, std::int32_t text_len);  // 317
Verdict explain_NewZealandIRD(Text text, std::int32_t text_len);
int validate_JapanMyNumber(Text text, std::int32_t text_len);  // 335
Verdict explain_JapanMyNumber(Text text, std::int32_t text_len);
int validate_JapanCorporateNumber(Text text, std::int32_t text_len);  // 336
Verdict explain_JapanCorporateNumber(Text text, std::int32_t text_len);

// identity/americas.cpp
int validate_USNPI(Text text, std::int32_t text_len);  // 103
Verdict explain_USNPI(Text text, std::int32_t text_len);
int validate_USMedicareHICN(Text text, std::int32_t text_len);  // 104
Verdict explain_USMedicareHICN(Text text, std::int32_t text_len);
int validate_MexicoRFCCURP(Text text, std::int32_t text_len);  // 121
Verdict explain_MexicoRFCCURP(Text text, std::int32_t text_len);
int validate_BrazilCPF(Text text, std::int32_t text_len);  // 301
Verdict explain_BrazilCPF(Text text, std::int32_t text_len);
int validate_BrazilCNPJ(Text text, std::int32_t text_len);  // 334
Verdict explain_BrazilCNPJ(Text text, std::int32_t text_len);

// identity/africa_asia.cpp
int validate_SouthAfricaID(Text text, std::int32_t text_len);  // 122
Verdict explain_SouthAfricaID(Text text, std::int32_t text_len);
// The exported function casts the host's char pointer to unsigned bytes, so a byte of 0xE0
// compares as 224, and not as a negative number where char is signed.
int validate_SingaporeNRIC(Text text, std::int32_t text_len);  // 300
Verdict explain_SingaporeNRIC(Text text, std::int32_t text_len);
int validate_IndiaAadhaar(Text text, std::int32_t text_len);  // 320
Verdict explain_IndiaAadhaar(Text text, std::int32_t text_len);
int validate_ThailandID(Text text, std::int32_t text_len);  // 337
Verdict explain_ThailandID(Text text, std::int32_t text_len);

// financial/bank.cpp
int validate_IBAN(Text text, std::int32_t text_len);  // 102
// A verdict holds one fault and one position, so the explanation gives a single reason even for a
// candidate that breaks several rules.
Verdict explain_IBAN(Text text, std::int32_t text_len);
int validate_BIC(Text text, std::int32_t text_len);  // 106
Verdict explain_BIC(Text text, std::int32_t text_len);
int validate_ChinaBankAccount(Text text, std::int32_t text_len);  // 333
Verdict explain_ChinaBankAccount(Text text, std::int32_t text_len);

// financial/cards.cpp
int validate_UnionPayCard(Text text, std::int32_t text_len);  // 318
Verdict explain_UnionPayCard(Text text, std::int32_t text_len);
int validate_CardIssuerPrefix(Text text, std::int32_t text_len);  // 340
Verdict explain_CardIssuerPrefix(Text text, std::int32_t text_len);
int validate_Card19PrefixLuhn(Text text, std::int32_t text_len);  // 342
Verdict explain_Card19PrefixLuhn(Text text, std::int32_t text_len);

// phone/area_code_phone.cpp
int validate_AreaCodePhone(Text text, std::int32_t text_len, std::uint32_t code);  // 343..367
// One function serves the 25 codes from 343 to 367, and the code is passed in to tell them apart.
// Give this reading the same code as the validator, or the reason may belong to another code's
// rules.
Verdict explain_AreaCodePhone(Text text, std::int32_t text_len, std::uint32_t code);

// phone/germany_phone.cpp
int validate_GermanyPhone(Text text, std::int32_t text_len);  // 306
Verdict explain_GermanyPhone(Text text, std::int32_t text_len);
int validate_PhoneDigitCount(Text text, std::int32_t text_len);  // 322
// In a length fault, fault_detail prints the verdict's count when it is 0 or more, so 0 reads as
// ", found 0"; a negative count leaves that part out.
Verdict explain_PhoneDigitCount(Text text, std::int32_t text_len);
int validate_PhoneSeparatorForm(Text text, std::int32_t text_len);  // 324
Verdict explain_PhoneSeparatorForm(Text text, std::int32_t text_len);

// names/spanish_names.cpp
int validate_SpanishName(MutableText text, std::int32_t text_len);  // 123, writes
// Needs a writable candidate, like the validator. fault_detail quotes the byte as it stands when
// it is called, so a candidate altered here is quoted as altered. Positions count bytes, so a
// letter encoded in two bytes moves what follows it by two.
Verdict explain_SpanishName(MutableText text, std::int32_t text_len);

}  // namespace dlpv
