/*
 * dlpvalidate: confirmation of candidate sensitive-data matches for a DLP
 * content-inspection engine.
 *
 * The engine hands over an entity type code and the bytes it matched; the
 * library answers 1 (accept) or 0 (reject). Codes that select no validator
 * are answered 1 without looking at the text.
 *
 * Usable from C (C99 and later) and C++.
 */
#ifndef DLPVALIDATE_H
#define DLPVALIDATE_H

#include <stdint.h>

/* The library's version: this header belongs to that release. */
#define DLPVALIDATE_VERSION_MAJOR 1
#define DLPVALIDATE_VERSION_MINOR 0
#define DLPVALIDATE_VERSION_PATCH 0
#define DLPVALIDATE_VERSION "1.0.0"

/*
 * The entity type codes that select a validator, by name (docs/codes.md says
 * what each accepts). Every other code is accepted without a look at the text.
 */
/* clang-format off */
#define DLPV_CODE_ALNUM14_ODD_EVEN_CHECK          101
#define DLPV_CODE_IBAN                            102
#define DLPV_CODE_US_NPI                          103
#define DLPV_CODE_US_MEDICARE_HICN                104
#define DLPV_CODE_DATE                            105
#define DLPV_CODE_BIC                             106
#define DLPV_CODE_FRANCE_NIR                      107
#define DLPV_CODE_SPAIN_DNI                       108
#define DLPV_CODE_IRELAND_PPSN                    109
#define DLPV_CODE_POLAND_PESEL                    110
#define DLPV_CODE_FINLAND_HETU                    111
#define DLPV_CODE_LETTERS4_DIGITS8_DATE           113
#define DLPV_CODE_DDMMYY_FIRST_SIX                114
#define DLPV_CODE_DDMMYY_LAST_SIX_OF_TEN          115
#define DLPV_CODE_DIGITS11_LUHN                   116
#define DLPV_CODE_TURKEY_IDENTITY_NUMBER          117
#define DLPV_CODE_DIGITS8_WEIGHTED_1237           118
#define DLPV_CODE_DIGITS8_WEIGHTED_7_TO_1         119
#define DLPV_CODE_POLAND_ID_CARD                  120
#define DLPV_CODE_MEXICO_RFC_CURP                 121
#define DLPV_CODE_SOUTH_AFRICA_ID                 122
#define DLPV_CODE_SPANISH_NAME                    123
#define DLPV_CODE_DIGITS14_DUAL_MOD11             124
#define DLPV_CODE_CODE7_POWERS_OF_TWO             125
#define DLPV_CODE_DIGITS11_MOD11                  126
#define DLPV_CODE_SINGAPORE_NRIC                  300
#define DLPV_CODE_BRAZIL_CPF                      301
#define DLPV_CODE_BELGIUM_NATIONAL_NUMBER         302
#define DLPV_CODE_BULGARIA_EGN                    303
#define DLPV_CODE_DIGITS10_DATE_MOD11             304
#define DLPV_CODE_ESTONIA_PERSONAL_CODE           305
#define DLPV_CODE_GERMANY_PHONE                   306
#define DLPV_CODE_DIGITS11_DATE_MOD11             307
#define DLPV_CODE_ITALY_FISCAL_CODE               308
#define DLPV_CODE_LATVIA_PERSONAL_CODE            309
#define DLPV_CODE_ESTONIA_LITHUANIA_PERSONAL_CODE 310
#define DLPV_CODE_ROMANIA_CNP                     311
#define DLPV_CODE_CZECH_SLOVAK_BIRTH_NUMBER       312
#define DLPV_CODE_JMBG                            313
#define DLPV_CODE_SWEDEN_PERSONNUMMER             314
#define DLPV_CODE_AUSTRALIA_TFN                   315
#define DLPV_CODE_NEW_ZEALAND_NHI                 316
#define DLPV_CODE_NEW_ZEALAND_IRD                 317
#define DLPV_CODE_UNIONPAY_CARD                   318
#define DLPV_CODE_ALNUM9_MOD11                    319
#define DLPV_CODE_INDIA_AADHAAR                   320
#define DLPV_CODE_YYMMDD_FIRST_SIX_OF_FOURTEEN    321
#define DLPV_CODE_PHONE_DIGIT_COUNT               322
#define DLPV_CODE_CROATIA_OIB                     323
#define DLPV_CODE_PHONE_SEPARATOR_FORM            324
#define DLPV_CODE_JMBG_325                        325
#define DLPV_CODE_JMBG_326                        326
#define DLPV_CODE_JMBG_327                        327
#define DLPV_CODE_JMBG_328                        328
#define DLPV_CODE_JMBG_329                        329
#define DLPV_CODE_CHINA_BANK_ACCOUNT              333
#define DLPV_CODE_BRAZIL_CNPJ                     334
#define DLPV_CODE_JAPAN_MY_NUMBER                 335
#define DLPV_CODE_JAPAN_CORPORATE_NUMBER          336
#define DLPV_CODE_THAILAND_ID                     337
#define DLPV_CODE_DIGITS10_UNITS_MOD10            338
#define DLPV_CODE_DIGITS11_UNITS_MOD10            339
#define DLPV_CODE_CARD_ISSUER_PREFIX              340
#define DLPV_CODE_DIGITS12_MOD11                  341
#define DLPV_CODE_CARD19_PREFIX_LUHN              342
#define DLPV_CODE_AUSTRIA_PHONE                   343
#define DLPV_CODE_BELGIUM_PHONE                   344
#define DLPV_CODE_BULGARIA_PHONE                  345
#define DLPV_CODE_CROATIA_PHONE                   346
#define DLPV_CODE_CYPRUS_PHONE                    347
#define DLPV_CODE_CZECH_REPUBLIC_PHONE            348
#define DLPV_CODE_DENMARK_PHONE                   349
#define DLPV_CODE_ESTONIA_PHONE                   350
#define DLPV_CODE_FINLAND_PHONE                   351
#define DLPV_CODE_GREECE_PHONE                    352
#define DLPV_CODE_HUNGARY_PHONE                   353
#define DLPV_CODE_IRELAND_PHONE                   354
#define DLPV_CODE_ITALY_PHONE                     355
#define DLPV_CODE_LATVIA_PHONE                    356
#define DLPV_CODE_LITHUANIA_PHONE                 357
#define DLPV_CODE_LUXEMBOURG_PHONE                358
#define DLPV_CODE_MALTA_PHONE                     359
#define DLPV_CODE_NETHERLANDS_PHONE               360
#define DLPV_CODE_POLAND_PHONE                    361
#define DLPV_CODE_PORTUGAL_PHONE                  362
#define DLPV_CODE_ROMANIA_PHONE                   363
#define DLPV_CODE_SLOVAKIA_PHONE                  364
#define DLPV_CODE_SLOVENIA_PHONE                  365
#define DLPV_CODE_SPAIN_PHONE                     366
#define DLPV_CODE_SWEDEN_PHONE                    367
#define DLPV_CODE_LUXEMBOURG_NATIONAL_ID          368
#define DLPV_CODE_DESCENDING_WEIGHTS_MOD11        369
#define DLPV_CODE_LEADING_DIGIT_CATEGORY          370
/* The names of an earlier naming, kept for the programs that use them. */
#define DLPV_CODE_PHONE_AUSTRIA                   343
#define DLPV_CODE_PHONE_BELGIUM                   344
#define DLPV_CODE_PHONE_BULGARIA                  345
#define DLPV_CODE_PHONE_CROATIA                   346
#define DLPV_CODE_PHONE_CYPRUS                    347
#define DLPV_CODE_PHONE_CZECH_REPUBLIC            348
#define DLPV_CODE_PHONE_DENMARK                   349
#define DLPV_CODE_PHONE_ESTONIA                   350
#define DLPV_CODE_PHONE_FINLAND                   351
#define DLPV_CODE_PHONE_GREECE                    352
#define DLPV_CODE_PHONE_HUNGARY                   353
#define DLPV_CODE_PHONE_IRELAND                   354
#define DLPV_CODE_PHONE_ITALY                     355
#define DLPV_CODE_PHONE_LATVIA                    356
#define DLPV_CODE_PHONE_LITHUANIA                 357
#define DLPV_CODE_PHONE_LUXEMBOURG                358
#define DLPV_CODE_PHONE_MALTA                     359
#define DLPV_CODE_PHONE_NETHERLANDS               360
#define DLPV_CODE_PHONE_POLAND                    361
#define DLPV_CODE_PHONE_PORTUGAL                  362
#define DLPV_CODE_PHONE_ROMANIA                   363
#define DLPV_CODE_PHONE_SLOVAKIA                  364
#define DLPV_CODE_PHONE_SLOVENIA                  365
#define DLPV_CODE_PHONE_SPAIN                     366
#define DLPV_CODE_PHONE_SWEDEN                    367
/* clang-format on */

#if defined(_WIN32)
#if defined(DLPVALIDATE_BUILDING)
#define DLPVALIDATE_API __declspec(dllexport)
#else
#define DLPVALIDATE_API __declspec(dllimport)
#endif
#define DLPVALIDATE_CALL __cdecl
#else
#define DLPVALIDATE_API __attribute__((visibility("default")))
#define DLPVALIDATE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#define DLPVALIDATE_NOEXCEPT noexcept
#else
#define DLPVALIDATE_NOEXCEPT
#endif

/*
 * Judges one candidate. `text` may be null; `text_len` is the byte count
 * (negative counts are rejected by every validator that reads the text).
 * Returns 1 to accept, 0 to reject.
 *
 * The buffer is writable: code 123 (Spanish names) turns CR and LF bytes of
 * the candidate into NUL, and code 125 upper-cases its first two characters.
 * No other code writes.
 */
DLPVALIDATE_API int DLPVALIDATE_CALL validate_external_entity_value_impl(
    uint32_t entity_type, char* text, int32_t text_len) DLPVALIDATE_NOEXCEPT;

/*
 * Stores the directory that holds "spanish-name.txt"; the file name is
 * appended directly, so end the path with a separator. At most 1023 bytes are
 * kept, but the file is found only when the path has at most 1007: with a
 * longer one every code-123 candidate is rejected, as with a missing file.
 * A null `dir_path` is ignored. Returns the stored copy.
 */
DLPVALIDATE_API char* DLPVALIDATE_CALL validate_external_entity_set_cfg_path(const char* dir_path)
    DLPVALIDATE_NOEXCEPT;

/*
 * Releases the name lists. Once the lists have been loaded, releasing them is
 * final: later code-123 candidates are rejected.
 */
DLPVALIDATE_API void DLPVALIDATE_CALL validate_external_entity_free_res(void) DLPVALIDATE_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* DLPVALIDATE_H */
