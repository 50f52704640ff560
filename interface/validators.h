// Every validator that the dispatch table can select. Each takes the candidate
// as unsigned bytes; the two that write into the candidate (codes 123 and 125)
// take a writable pointer. Definitions live in the family files named beside
// each group.
#pragma once

#include <cstdint>

namespace dlpv {

using Text = const unsigned char*;
using MutableText = unsigned char*;

// identity/western_europe.cpp
int validate_Alnum14OddEvenCheck(Text text, std::int32_t text_len);    // 101
int validate_FranceNIR(Text text, std::int32_t text_len);              // 107
int validate_SpainDNI(Text text);                                      // 108, length 10
int validate_IrelandPPSN(Text text, std::int32_t text_len);            // 109
int validate_BelgiumNationalNumber(Text text, std::int32_t text_len);  // 302
int validate_ItalyFiscalCode(Text text, std::int32_t text_len);        // 308

// identity/poland_finland_estonia_turkey.cpp
int validate_PolandPESEL(Text text, std::int32_t text_len);           // 110
int validate_FinlandHETU(Text text);                                  // 111, length 11
int validate_TurkeyIdentityNumber(Text text, std::int32_t text_len);  // 117
int validate_PolandIDCard(Text text, std::int32_t text_len);          // 120
int validate_EstoniaPersonalCode(Text text, std::int32_t text_len);   // 305

// identity/bulgaria_and_date_codes.cpp
int validate_Letters4Digits8Date(Text text, std::int32_t text_len);  // 113
int validate_BulgariaEGN(Text text, std::int32_t text_len);          // 303
int validate_Digits10DateMod11(Text text, std::int32_t text_len);    // 304
int validate_Digits11DateMod11(Text text, std::int32_t text_len);    // 307

// identity/weighted_codes.cpp
int validate_Digits11Luhn(Text text, std::int32_t text_len);             // 116
int validate_Digits8Weighted1237(Text text, std::int32_t text_len);      // 118
int validate_Digits8Weighted7To1(Text text, std::int32_t text_len);      // 119
int validate_Digits14DualMod11(Text text, std::int32_t text_len);        // 124
int validate_Code7PowersOfTwo(MutableText text, std::int32_t text_len);  // 125, writes
int validate_Digits11Mod11(Text text, std::int32_t text_len);            // 126

// identity/baltic_sweden_luxembourg.cpp
int validate_LatviaPersonalCode(Text text, std::int32_t text_len);            // 309
int validate_EstoniaLithuaniaPersonalCode(Text text, std::int32_t text_len);  // 310
int validate_SwedenPersonnummer(Text text, std::int32_t text_len);            // 314
int validate_LuxembourgNationalID(Text text, std::int32_t text_len);          // 368

// identity/central_southeast_europe.cpp
int validate_RomaniaCNP(Text text, std::int32_t text_len);              // 311
int validate_CzechSlovakBirthNumber(Text text, std::int32_t text_len);  // 312
int validate_JMBG(Text text, std::int32_t text_len);                    // 313, 325..329
int validate_CroatiaOIB(Text text, std::int32_t text_len);              // 323

// identity/australia_new_zealand_japan.cpp
int validate_AustraliaTFN(Text text, std::int32_t text_len);          // 315
int validate_NewZealandNHI(Text text, std::int32_t text_len);         // 316
int validate_NewZealandIRD(Text text, std::int32_t text_len);         // 317
int validate_JapanMyNumber(Text text, std::int32_t text_len);         // 335
int validate_JapanCorporateNumber(Text text, std::int32_t text_len);  // 336

// identity/weighted_and_prefix_rules.cpp
int validate_Alnum9Mod11(Text text, std::int32_t text_len);             // 319
int validate_Digits10UnitsMod10(Text text, std::int32_t text_len);      // 338
int validate_Digits11UnitsMod10(Text text, std::int32_t text_len);      // 339
int validate_Digits12Mod11(Text text, std::int32_t text_len);           // 341
int validate_DescendingWeightsMod11(Text text, std::int32_t text_len);  // 369
int validate_LeadingDigitCategory(Text text, std::int32_t text_len);    // 370

// identity/americas.cpp
int validate_USNPI(Text text, std::int32_t text_len);           // 103
int validate_USMedicareHICN(Text text, std::int32_t text_len);  // 104
int validate_MexicoRFCCURP(Text text, std::int32_t text_len);   // 121
int validate_BrazilCPF(Text text, std::int32_t text_len);       // 301
int validate_BrazilCNPJ(Text text, std::int32_t text_len);      // 334

// identity/africa_asia.cpp
int validate_SouthAfricaID(Text text, std::int32_t text_len);  // 122
int validate_SingaporeNRIC(Text text, std::int32_t text_len);  // 300
int validate_IndiaAadhaar(Text text, std::int32_t text_len);   // 320
int validate_ThailandID(Text text, std::int32_t text_len);     // 337

// financial/bank.cpp
int validate_IBAN(Text text, std::int32_t text_len);              // 102
int validate_BIC(Text text, std::int32_t text_len);               // 106
int validate_ChinaBankAccount(Text text, std::int32_t text_len);  // 333

// financial/cards.cpp
int validate_UnionPayCard(Text text, std::int32_t text_len);      // 318
int validate_CardIssuerPrefix(Text text, std::int32_t text_len);  // 340
int validate_Card19PrefixLuhn(Text text, std::int32_t text_len);  // 342

// phone/area_code_phone.cpp
int validate_AreaCodePhone(Text text, std::int32_t text_len, std::uint32_t code);  // 343..367

// phone/germany_phone.cpp
int validate_GermanyPhone(Text text, std::int32_t text_len);        // 306
int validate_PhoneDigitCount(Text text, std::int32_t text_len);     // 322
int validate_PhoneSeparatorForm(Text text, std::int32_t text_len);  // 324

// names/spanish_names.cpp
int validate_SpanishName(MutableText text, std::int32_t text_len);  // 123, writes

}  // namespace dlpv
