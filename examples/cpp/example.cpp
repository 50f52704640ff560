// Confirms candidates from C++: the library takes a writable buffer, so each
// candidate is passed as a std::string copy of its own.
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
  for (const char* candidate : {"20200229", "20190229", "99-12-31"})
    std::cout << "105 " << candidate << " -> " << (confirm(105, candidate) ? "accept" : "reject")
              << '\n';
  validate_external_entity_free_res();
}
