// Confirms candidates from C++: the library takes a writable buffer, so each
// candidate is passed as a std::string copy of its own. The build defines
// NAMES_DIR, the directory of the installed name file.
#include <dlpvalidate.h>

#include <cstdint>
#include <iostream>
#include <string>

namespace {

bool confirm(std::uint32_t code, std::string candidate) {
  return validate_external_entity_value_impl(code, candidate.data(),
                                             static_cast<std::int32_t>(candidate.size())) == 1;
}

}  // namespace

int main() {
  std::cout << "dlpvalidate " << DLPVALIDATE_VERSION << '\n';
  validate_external_entity_set_cfg_path(NAMES_DIR);
  for (const char* candidate : {"20200229", "20190229", "99-12-31"})
    std::cout << DLPV_CODE_DATE << ' ' << candidate << " -> "
              << (confirm(DLPV_CODE_DATE, candidate) ? "accept" : "reject") << '\n';
  // The first code-123 call reads the name file.
  const bool known = confirm(DLPV_CODE_SPANISH_NAME, "MARÍA DE LA FUENTE");
  std::cout << "123 MARÍA DE LA FUENTE -> " << (known ? "accept" : "reject") << '\n';
  validate_external_entity_free_res();
}
