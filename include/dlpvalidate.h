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
 * Stores the directory that holds "spanish-name.txt" (at most 1023 bytes are
 * kept; the file name is appended directly, so end the path with a
 * separator). A null `dir_path` is ignored. Returns the stored copy.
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
