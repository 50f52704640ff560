// The detection profiles: for each code, how far its validator's answer can be
// trusted on text nobody has read, what a reader would check that the
// validator does not, and the words people write next to such an identifier.
// The judge (scan/judge.h) reads them; the table itself is data.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dlpv::scan {

// How many strings of the code's layout its rule lets through by chance.
enum class Strength : std::uint8_t {
  kByForm,  // the validator reads little more than the form: any number of that form may pass
  kWeak,    // a date, a telephone plan, a word of a given form, one check digit over plain digits
  kStrong,  // mod 97, a check letter, two check digits, a layout of its own with separators
};

// What a reader would check beyond the validator's answer.
enum class Plausibility : std::uint8_t {
  kNone,
  kIbanCountry,  // a country of the IBAN registry, with that country's length
  kBicCountry,   // the 5th and 6th characters name a country
  kBirthYear,    // a date whose year a living person may be born in: 1900 to 2029
  kCardIssuer,   // an issuer number that payment cards begin with: 2 to 6
  kNameCase,     // every word of a name capitalised, not the whole name in capitals
  kPhoneLength,  // at least 7 digits, as every subscriber's number has (short numbers are services)
  kFiscalCode,   // digit places hold digits or the letters for them, a month letter in place
};

// Words that several codes share.
enum class WordGroup : std::uint8_t {
  kNone,
  kTelephone,
  kBirth,
  kIdentity,  // the generic ways of labelling a personal number
  kTax,
  kCard,
};

struct Profile {
  std::uint32_t first_code;
  std::uint32_t last_code;
  Strength strength;
  Plausibility plausibility;
  WordGroup group;
  // The code's own context words, '|' between them, written as people write
  // them; the judge folds case and reads punctuation as a word break, so
  // "D.N.I." is the three words d n i.
  std::string_view words;
};

// Every row, in code order, one per code or range of codes.
std::span<const Profile> profile_rows();

// The row of a code, or null for a code that selects no validator.
const Profile* profile_of(std::uint32_t code);

// The words of a group, as a profile's own words are written.
std::string_view group_words(WordGroup group);

// The IBAN registry's length for a country, or 0 for a code not in it.
int iban_length(char first, char second);

// Whether two upper-case letters are an ISO 3166 country code (with XK).
bool is_country(char first, char second);

}  // namespace dlpv::scan
