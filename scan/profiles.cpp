// The detection profiles, one row per code (a range for codes that share one
// rule), beside the pattern table. How to read a row: strength, then what a
// reader checks beyond the validator, then the shared words and the code's
// own. What each level takes is in docs/scan.md ("Likelihood").
#include "scan/profiles.h"

#include <algorithm>
#include <array>

#include "interface/dispatch.h"

namespace dlpv::scan {
namespace {

// Short aliases keep each table row in narrow columns. They sit in the unnamed namespace, so such
// brief names cannot clash with other sources.
constexpr auto S = Strength::kStrong;
constexpr auto W = Strength::kWeak;
constexpr auto F = Strength::kByForm;
// The empty value of the plausibility column, not to be mixed up with kNone below, which is the
// empty value of the word group column. Row 103 has both, so its own words are the only ones it
// brings.
constexpr auto kNo = Plausibility::kNone;
// Apart from kNo and kDigits7, each of these checks serves a single row: kIban 102, kBic 106,
// kYear 105, kIssuer 340, kName 123 and kFiscal 308. A change to one of them touches one code.
constexpr auto kIban = Plausibility::kIbanCountry;
constexpr auto kBic = Plausibility::kBicCountry;
constexpr auto kYear = Plausibility::kBirthYear;
constexpr auto kIssuer = Plausibility::kCardIssuer;
constexpr auto kName = Plausibility::kNameCase;
// Stands for kPhoneLength and goes with kTel in each row that uses it: 306, 322, 324 and the plans
// 343 to 367.
constexpr auto kDigits7 = Plausibility::kPhoneLength;
constexpr auto kFiscal = Plausibility::kFiscalCode;
constexpr auto kTel = WordGroup::kTelephone;
constexpr auto kBirth = WordGroup::kBirth;
constexpr auto kId = WordGroup::kIdentity;
constexpr auto kTax = WordGroup::kTax;
constexpr auto kCard = WordGroup::kCard;
// Rows with this value take no shared words, so their own list has to be complete: 102, 103, 104,
// 106, 107 and 123.
constexpr auto kNone = WordGroup::kNone;

// clang-format off
constexpr Profile kProfiles[] = {
    {101, 101, S, kNo,     kId,    ""},
    {102, 102, S, kIban,   kNone,  "IBAN|account number|bank account|account no|cuenta|número de cuenta|cuenta bancaria|"
                                   "Kontonummer|Konto|Bankverbindung|compte|numéro de compte|RIB|conto|conto corrente|"
                                   "rachunek|numer rachunku|nr rachunku|bankkonto|kontonr|tilinumero|rekeningnummer|"
                                   "rekening|conta|NIB"},
    {103, 103, W, kNo,     kNone,  "NPI|national provider identifier|provider number|provider ID"},
    {104, 104, W, kNo,     kNone,  "Medicare|HICN|Medicare number|claim number|health insurance claim number"},
    {105, 105, W, kYear,   kBirth, ""},
    {106, 106, W, kBic,    kNone,  "BIC|SWIFT|SWIFT code|BIC code|bank identifier code|código BIC|código SWIFT"},
    {107, 107, S, kNo,     kNone,  "NIR|numéro de sécurité sociale|sécurité sociale|securite sociale|INSEE|numéro INSEE|"
                                   "social security number|NSS|carte vitale"},
    {108, 108, S, kNo,     kId,    "DNI|NIF|NIE|D.N.I.|N.I.F.|documento nacional de identidad|documento de identidad|"
                                   "identity card|ID card"},
    {109, 109, S, kNo,     kId,    "PPSN|PPS|PPS number|PPS no|personal public service number"},
    {110, 110, W, kNo,     kId,    "PESEL|numer PESEL|nr PESEL"},
    {111, 111, S, kNo,     kId,    "HETU|henkilötunnus|henkilotunnus|personal identity code|sotu|personbeteckning"},
    {113, 113, F, kNo,     kId,    ""},
    {114, 115, F, kNo,     kId,    ""},
    {116, 116, W, kNo,     kId,    ""},
    {117, 117, W, kNo,     kId,    "TC Kimlik|T.C. Kimlik No|Kimlik No|kimlik numarasi|TCKN|TC no|Turkish identity number"},
    {118, 119, F, kNo,     kId,    ""},
    {120, 120, W, kNo,     kId,    "dowód osobisty|dowod osobisty|numer dowodu|nr dowodu|seria i numer"},
    {121, 121, W, kNo,     kTax,   "RFC|CURP|registro federal de contribuyentes|clave única de registro de población"},
    {122, 122, W, kNo,     kId,    "South African ID|SA ID|RSA ID|ID no"},
    {123, 123, S, kName,   kNone,  "name|full name|nombre|nombre completo|apellidos|apellido|nombre y apellidos|Sr|Sra|"
                                   "Srta|Don|Doña|señor|señora|Mr|Mrs|Ms|Dr|Dra|contacto|contact|titular|paciente|"
                                   "cliente|firmado|firma|autor|author"},
    {124, 126, W, kNo,     kId,    ""},
    {300, 300, S, kNo,     kId,    "NRIC|FIN|NRIC no|NRIC/FIN|IC number|IC no"},
    {301, 301, S, kNo,     kTax,   "CPF|CPF/MF|cadastro de pessoas físicas"},
    {302, 302, S, kNo,     kId,    "rijksregisternummer|rijksregister|numéro national|numéro de registre national|"
                                   "registre national|national number|INSZ|NISS"},
    {303, 303, W, kNo,     kId,    "EGN|unified civil number"},
    {304, 304, W, kNo,     kId,    ""},
    {305, 305, W, kNo,     kId,    "isikukood"},
    {306, 306, W, kDigits7, kTel,   ""},
    {307, 307, W, kNo,     kId,    ""},
    {308, 308, S, kFiscal, kTax,   "codice fiscale|cod. fisc.|cod fisc|C.F.|CF|fiscal code|tax code"},
    {309, 309, W, kNo,     kId,    "personas kods"},
    {310, 310, W, kNo,     kId,    "isikukood|asmens kodas"},
    {311, 311, W, kNo,     kId,    "CNP|cod numeric personal"},
    {312, 312, W, kNo,     kId,    "rodné číslo|rodne cislo|rodné|birth number|RČ"},
    {313, 313, W, kNo,     kId,    "JMBG|EMŠO|EMSO|matični broj|maticni broj|unique master citizen number"},
    {314, 314, W, kNo,     kId,    "personnummer|personnr|samordningsnummer"},
    {315, 315, W, kNo,     kTax,   "TFN|tax file number|tax file no"},
    {316, 316, W, kNo,     kId,    "NHI|NHI number|national health index"},
    {317, 317, W, kNo,     kTax,   "IRD|IRD number|IRD no|inland revenue"},
    {318, 318, S, kNo,     kCard,  "UnionPay"},
    {319, 319, F, kNo,     kId,    ""},
    {320, 320, W, kNo,     kId,    "Aadhaar|Aadhar|UIDAI|Aadhaar number|Aadhaar no"},
    {321, 321, F, kNo,     kId,    ""},
    {322, 322, F, kDigits7, kTel,   ""},
    {323, 323, W, kNo,     kTax,   "OIB|osobni identifikacijski broj"},
    {324, 324, F, kDigits7, kTel,   ""},
    {325, 329, W, kNo,     kId,    "JMBG|EMŠO|EMSO|matični broj|maticni broj|unique master citizen number"},
    {333, 333, W, kNo,     kCard,  "bank account|account number|account no|UnionPay"},
    {334, 334, S, kNo,     kTax,   "CNPJ|cadastro nacional da pessoa jurídica"},
    {335, 335, W, kNo,     kTax,   "My Number|individual number|kojin bango"},
    {336, 336, W, kNo,     kTax,   "corporate number|hojin bango"},
    {337, 337, W, kNo,     kId,    "Thai ID|Thai national ID"},
    {338, 339, W, kNo,     kId,    ""},
    {340, 340, F, kIssuer, kCard,  "IIN|issuer identification number|bank identification number"},
    {341, 341, W, kNo,     kId,    ""},
    {342, 342, S, kNo,     kCard,  ""},
    {343, 367, W, kDigits7, kTel,   ""},
    {368, 368, S, kNo,     kId,    "matricule|numéro d'identification|identifiant national|"
                                   "national identification number|Sozialversicherungsnummer|CNS"},
    {369, 370, F, kNo,     kId,    ""},
};

// Shared words, in English and the languages of the countries concerned.
constexpr std::string_view kTelephoneWords =
    "tel|tel.|tél.|telephone|phone|phone number|mobile|cell phone|cellphone|fax|teléfono|telefono|tfno|telf|móvil|"
    "movil|Telefon|Telefonnummer|Rufnummer|Handy|Mobil|téléphone|telefone|telemóvel|"
    "celular|puhelin|tlf|telefonnr|numer telefonu|tel. kom|telefoonnummer|mobiel|GSM|call us|call me|"
    "ring us|llámenos|llámanos|llame al|rufen Sie|appelez-nous|appelez le|chiamateci|chiamare il|"
    "zadzwoń|ligue para";
// Entries are parted by '|', and adjacent literals are joined with nothing between them, so each
// line but the last must end in '|'. Without it, "née" and "data di nascita" would run together
// into one entry that no text contains. Row 105 has no words of its own and depends on this list
// entirely.
constexpr std::string_view kBirthWords =
    "date of birth|birth date|birthdate|born|DOB|D.O.B.|birthday|fecha de nacimiento|"
    "nacimiento|nacido|nacida|F. nac.|Geburtsdatum|geboren|geb.|date de naissance|né|née|"
    "data di nascita|nato|nata|data de nascimento|nascido|nascida|födelsedatum|född|"
    "fødselsdato|født|syntymäaika|data urodzenia|urodzony|urodzona|geboortedatum|"
    "datum narození|dátum narodenia";
// A word added here counts for every row with kId, the largest group. Some entries are also in a
// row's own list, such as "personnummer" in 314 and "henkilötunnus" in 111, so both sources
// together can name a word twice.
constexpr std::string_view kIdentityWords =
    "identification number|identity number|ID number|ID no|ID nr|ID card|identity card|personal number|personal code|"
    "personal identification number|national ID|national identity number|"
    "número de identificación|número de identidad|numéro d'identification|"
    "Identifikationsnummer|Personalausweis|Ausweisnummer|numero identificativo|"
    "numer identyfikacyjny|personnummer|henkilötunnus";
// Shared by nine rows: 121, 301, 308, 315, 317, 323, 334, 335 and 336. "NIF" is also in the own
// words of 108, because that row takes the identity group and would not get it from here.
constexpr std::string_view kTaxWords =
    "tax ID|tax number|tax identification number|taxpayer|TIN|VAT|VAT number|NIF|Steuernummer|"
    "Steuer-ID|Steueridentifikationsnummer|numéro fiscal|numero fiscale|partita IVA|NIP|"
    "número de contribuinte";
// Serves rows 318, 333, 340 and 342. Words for bank accounts are left to row 333's own list, so
// they do not count for the other three.
constexpr std::string_view kCardWords =
    "card|card number|credit card|debit card|tarjeta|número de tarjeta|tarjeta de crédito|Karte|"
    "Kartennummer|Kreditkarte|carte|numéro de carte|carte bancaire|carta|numero di carta|"
    "carta di credito|karta|numer karty|kort|kortnummer|cartão|número do cartão";

// The IBAN registry: country and length.
struct IbanCountry {
  // Two letters and the terminator that the string literal brings; iban_length compares the
  // letters alone.
  char code[3];
  // Counts the whole IBAN without blanks, country letters and check digits included: Norway's 15
  // are 2 letters, 2 check digits and 11 characters of account.
  int length;
};
// iban_length reads the rows from the top and takes the first that fits, so the order is free, but
// a second row for a country would have no effect.
constexpr IbanCountry kIbanCountries[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
    {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27},
    {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20},
    {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20}, {"MR", 27},
    {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24}, {"PL", 28},
    {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31},
    {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

// ISO 3166-1 alpha-2, and XK, which banks use for Kosovo.
constexpr std::string_view kCountries =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ "
    "BR BS BT BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM "
    "DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS "
    "GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN "
    "KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ "
    "MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
    "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV "
    "SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI "
    "VN VU WF WS XK YE YT ZA ZM ZW";
// clang-format on

constexpr bool rows_in_order() {
  // The lowest code the next row may start at. Gaps are allowed: after row 111 it is 112, and the
  // row for 113 passes, while another row starting at 111 would fail.
  std::uint32_t next = 0;
  for (const Profile& p : kProfiles) {
    // The second test refuses a range written backwards. Such a row would also set the lower limit
    // back, and later rows could then overlap earlier ones unnoticed.
    if (p.first_code < next || p.last_code < p.first_code) return false;
    next = p.last_code + 1;
  }
  return true;
}
// Checked while compiling, so a misplaced row stops the build. Otherwise an overlap would pass
// silently, and profile_of would return the later of the two rows.
static_assert(rows_in_order(), "profile rows ascend and do not overlap");

}  // namespace

// A view of the static table, not a copy, so it stays valid for the life of the process.
std::span<const Profile> profile_rows() { return kProfiles; }

// Null has two causes: the code lies outside kFirstCode to kLastCode, or it has no row, as with
// 112. Callers must test for it. A result points into the static table and is not to be freed.
const Profile* profile_of(std::uint32_t code) {
  // Built once, on the first call, and read from then on. The language makes this initialisation
  // safe when several threads call at the same time, so no lock is needed.
  static const auto index = [] {
    // The braces set every entry to null, which is what the codes in the table's gaps keep.
    // kRowCount has to cover kFirstCode to kLastCode, both included.
    std::array<const Profile*, kRowCount> out{};
    // A row for a range is entered under each of its codes, so 325 to 329 all point to the same
    // profile. The bounds test keeps a row outside the known codes from writing past the array.
    for (const Profile& p : kProfiles)
      for (std::uint32_t c = p.first_code; c <= p.last_code; ++c)
        if (c >= kFirstCode && c <= kLastCode) out[c - kFirstCode] = &p;
    return out;
  }();
  // The bounds are tested before the subtraction, because the code is unsigned: one below
  // kFirstCode would wrap round to a huge index.
  return code >= kFirstCode && code <= kLastCode ? index[code - kFirstCode] : nullptr;
}

// The view refers to string constants and stays valid. With no default branch, a compiler can warn
// when a new group is added to the enum but not here.
std::string_view group_words(WordGroup group) {
  switch (group) {
    case WordGroup::kTelephone:
      return kTelephoneWords;
    case WordGroup::kBirth:
      return kBirthWords;
    case WordGroup::kIdentity:
      return kIdentityWords;
    case WordGroup::kTax:
      return kTaxWords;
    case WordGroup::kCard:
      return kCardWords;
    // Leaves the switch for the empty view below, so a caller can split the result of any group
    // without treating this one apart.
    case WordGroup::kNone:
      break;
  }
  return {};
}

// Returns 0 for a country that is not in the table, which no real length can be. The comparison is
// exact and the table is in capitals, while the pattern for 102 also takes small letters, so a
// caller has to raise them first: 'd' and 'e' give 0, 'D' and 'E' give 22.
int iban_length(char first, char second) {
  for (const IbanCountry& c : kIbanCountries)
    if (c.code[0] == first && c.code[1] == second) return c.length;
  return 0;
}

bool is_country(char first, char second) {
  // Each entry takes three bytes, two letters and a blank, so entry n starts at 3n. A line of the
  // list that lost its closing blank would shift all entries after it off this step. The last
  // entry has no blank, and the test on i + 1 still lets it be read without passing the end.
  for (std::size_t i = 0; i + 1 < kCountries.size(); i += 3)
    if (kCountries[i] == first && kCountries[i + 1] == second) return true;
  return false;
}

}  // namespace dlpv::scan
