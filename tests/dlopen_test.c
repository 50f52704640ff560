/*
 * Loads the shared library the way a host engine does: a process that is not
 * linked against it opens it with dlopen(), resolves the three exported
 * functions by name and validates a few candidates.
 *
 * Usage: dlopen_test PATH_TO_LIBRARY
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Opens the library at run time, looks up its three exported functions, calls them through
   pointers and closes it again. The pointer types must match the exported signatures, since
   neither compiler nor linker can check them here. Mismatches add to a shared counter that decides
   the exit status. */
typedef int (*value_impl_fn)(uint32_t, char*, int32_t);
typedef char* (*set_cfg_path_fn)(const char*);
typedef void (*free_res_fn)(void);

static int failures = 0;

static void expect(int got, int want, const char* what) {
  if (got != want) {
    fprintf(stderr, "%s: got %d, want %d\n", what, got, want);
    ++failures;
  }
}

/* Counts a missing symbol and still returns, so that one run reports all missing names; main()
   must check the counter before calling anything. */
static void* resolve(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == NULL) {
    fprintf(stderr, "dlsym(%s): %s\n", name, dlerror());
    ++failures;
  }
  return symbol;
}

int main(int argc, char** argv) {
  void* library;
  void* symbol;
  value_impl_fn value_impl;
  set_cfg_path_fn set_cfg_path;
  free_res_fn free_res;
  /* The entry takes a non-const char pointer, so the candidates are writable arrays rather than
     string literals. */
  char leap_day[] = "2020-02-29";
  char no_leap_day[] = "2019-02-29";
  char compact[] = "20000229";
  char window[] = "ABCD311299";
  char anything[] = "anything";
  const char* stored;

  if (argc != 2) {
    fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return 2;
  }
  /* RTLD_NOLOAD yields a handle only if the library is already in the process, so this test has to
     come before the real dlopen(). */
  if (dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD) != NULL) {
    fprintf(stderr, "the library was loaded before dlopen()\n");
    return 1;
  }
  /* RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
     library's names out of the global scope. */
  library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  /* ISO C has no conversion from a data to a function pointer: copy the bytes. */
  symbol = resolve(library, "validate_external_entity_value_impl");
  memcpy(&value_impl, &symbol, sizeof symbol);
  symbol = resolve(library, "validate_external_entity_set_cfg_path");
  memcpy(&set_cfg_path, &symbol, sizeof symbol);
  symbol = resolve(library, "validate_external_entity_free_res");
  memcpy(&free_res, &symbol, sizeof symbol);
  if (dlsym(library, "dispatch") != NULL || dlsym(library, "validate_Date") != NULL) {
    fprintf(stderr, "an internal name is visible\n");
    ++failures;
  }
  /* Stops before a null function pointer could be called. */
  if (failures > 0) return 1;

  expect(value_impl(105, leap_day, (int32_t)strlen(leap_day)), 1, "105 leap day");
  expect(value_impl(105, no_leap_day, (int32_t)strlen(no_leap_day)), 0, "105 29 February 2019");
  expect(value_impl(105, compact, (int32_t)strlen(compact)), 1, "105 YYYYMMDD");
  expect(value_impl(105, NULL, 10), 0, "105 null text");
  /* Characters five to ten, 311299, are read as 31 December 99. */
  expect(value_impl(115, window, (int32_t)strlen(window)), 1, "115 date window");
  expect(value_impl(112, anything, (int32_t)strlen(anything)), 1, "112 selects no validator");
  expect(value_impl(4294967295u, NULL, -1), 1, "largest code");
  stored = set_cfg_path("/nonexistent/");
  expect(stored != NULL && strcmp(stored, "/nonexistent/") == 0, 1, "path stored");
  /* Released twice on purpose: a repeated call must do no harm. */
  free_res();
  free_res();

  if (dlclose(library) != 0) {
    fprintf(stderr, "dlclose: %s\n", dlerror());
    ++failures;
  }
  if (failures == 0) printf("dlopen: all passed\n");
  return failures == 0 ? 0 : 1;
}
