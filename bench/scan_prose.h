// Ordinary English prose with candidates planted between its words, for the
// scanner's tests and its benchmark: the same bytes on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dlpv::bench {

// Builds text word by word from one random stream, which picks the words, the sentence and
// paragraph lengths and the punctuation. The counters outlive a call of append, so the next call
// goes on with the sentence where the last one stopped, even if the caller has put something else
// in between. The text depends on the seed and on the order of all draws: an extra call of
// below(), by a caller too, changes everything after it.
class Prose {
 public:
  explicit Prose(std::uint64_t seed) : state_(seed) {}

  // Appends words until out has grown by about n bytes, ending after a word.
  void append(std::string& out, std::size_t n) {
    // Measured from the present end of out, so earlier content does not count. The last word may
    // overshoot the target by its own length and a punctuation mark.
    const std::size_t target = out.size() + n;
    while (out.size() < target) {
      if (words_left_ == 0) {
        // The counter holds the sentences still to come in the paragraph. After a draw of 2, two
        // sentences follow with a blank before them, taking it to 1 and 0; the next one sees 0,
        // starts a new paragraph and leaves -1, which calls for a new draw. Draws of 2 to 7 thus
        // give 3 to 8 sentences. With an empty out there is no separator and nothing is counted.
        if (!out.empty()) out += sentences_left_-- == 0 ? "\n\n" : " ";
        if (sentences_left_ < 0) sentences_left_ = static_cast<int>(below(6)) + 2;
        // A sentence has 6 to 19 words, the capitalised first one included.
        words_left_ = static_cast<int>(below(14)) + 6;
        std::string word(next_word());
        // Holds only because every word in the table begins with a lower-case ASCII letter.
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
        out += word;
      } else {
        out += ' ';
        out += next_word();
      }
      // The last word of a sentence gets a question mark one time in five, else a full stop; any
      // other word gets a comma one time in twelve.
      if (--words_left_ == 0)
        out += below(5) == 0 ? "?" : ".";
      else if (below(12) == 0)
        out += ',';
    }
  }

  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must not be 0. The remainder favours small values slightly, which does not matter for the
  // small n used here.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

 private:
  std::string_view next_word() {
    static constexpr std::string_view kWords[] = {
        "the",     "of",       "and",     "to",       "in",      "is",      "was",     "that",
        "for",     "it",       "with",    "as",       "his",     "on",      "be",      "at",
        "by",      "had",      "are",     "but",      "from",    "or",      "have",    "an",
        "they",    "which",    "one",     "you",      "were",    "her",     "all",     "she",
        "there",   "would",    "their",   "we",       "him",     "been",    "has",     "when",
        "who",     "will",     "more",    "no",       "if",      "out",     "so",      "said",
        "what",    "up",       "its",     "about",    "into",    "than",    "them",    "can",
        "only",    "other",    "new",     "some",     "could",   "time",    "these",   "two",
        "may",     "then",     "do",      "first",    "any",     "my",      "now",     "such",
        "like",    "our",      "over",    "man",      "me",      "even",    "most",    "made",
        "after",   "also",     "did",     "many",     "before",  "must",    "through", "back",
        "years",   "where",    "much",    "your",     "way",     "well",    "down",    "should",
        "because", "each",     "just",    "those",    "people",  "how",     "too",     "little",
        "state",   "good",     "very",    "make",     "world",   "still",   "own",     "see",
        "men",     "work",     "long",    "get",      "here",    "between", "both",    "life",
        "being",   "under",    "never",   "day",      "same",    "another", "know",    "while",
        "last",    "might",    "us",      "great",    "old",     "year",    "off",     "come",
        "since",   "against",  "go",      "came",     "right",   "used",    "take",    "three",
        "account", "number",   "payment", "customer", "invoice", "office",  "letter",  "statement",
        "record",  "transfer", "holder",  "address",  "report",  "review",
    };
    // The size comes from the table, so a word can be added freely, but that changes the text
    // every seed gives.
    return kWords[below(sizeof kWords / sizeof kWords[0])];
  }

  std::uint64_t state_;
  int words_left_ = 0;
  // Below zero means that no paragraph has begun, so the first sentence draws a length.
  int sentences_left_ = -1;
};

}  // namespace dlpv::bench
