// The three exported C functions. Nothing throws across them: every path
// below is exception-free.
#include "dlpvalidate.h"

#include "interface/dispatch.h"
#include "interface/state.h"

extern "C" {

DLPVALIDATE_API int DLPVALIDATE_CALL
validate_external_entity_value_impl(uint32_t entity_type, char* text, int32_t text_len) noexcept {
  return dlpv::dispatch(entity_type, reinterpret_cast<unsigned char*>(text), text_len);
}

DLPVALIDATE_API char* DLPVALIDATE_CALL
validate_external_entity_set_cfg_path(const char* dir_path) noexcept {
  return dlpv::set_cfg_path(dir_path);
}

DLPVALIDATE_API void DLPVALIDATE_CALL validate_external_entity_free_res(void) noexcept {
  dlpv::release_name_lists();
}

}  // extern "C"
