// Runs one document extractor on one file with the default limits and says
// what came out: the outcome, the parts, the text and the files. With
// bench/documents_bombs.sh, the time and memory the bombs take.
// Usage: dlpvalidate_documents_extract office|pdf|html|xml|email FILE
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "scan/sources/documents.h"

using namespace dlpv::scan::sources;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dlpvalidate_documents_extract office|pdf|html|xml|email FILE\n";
    return 2;
  }
  const std::string format = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 2;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();
  const DocumentLimits limits;
  Extracted extracted;
  if (format == "office") {
    extracted = extract_office(bytes, limits);
  } else if (format == "pdf") {
    extracted = extract_pdf(bytes, limits);
  } else if (format == "html" || format == "xml") {
    extracted = extract_markup(bytes, format == "html", limits);
  } else if (format == "email") {
    extracted = extract_email(bytes, limits);
  } else {
    std::cerr << "unknown format " << format << "\n";
    return 2;
  }
  constexpr const char* kOutcomes[] = {"complete", "limit", "encrypted", "damaged"};
  std::uint64_t text = 0;
  for (const TextPart& part : extracted.parts) text += part.text.size();
  std::cout << kOutcomes[static_cast<int>(extracted.outcome)]
            << (extracted.message.empty() ? "" : " (" + extracted.message + ")") << "; "
            << extracted.parts.size() << " parts, " << text << " bytes of text, "
            << extracted.files.size() << " files\n";
  return 0;
}
