/* Confirms two candidate dates, a Spanish name and a candidate of a code that
 * selects no validator, then releases the library's data. The directory of
 * the name file comes as the first argument. */
#include <dlpvalidate.h>
#include <stdio.h>
#include <string.h>

static int confirm(uint32_t code, char* candidate) {
  return validate_external_entity_value_impl(code, candidate, (int32_t)strlen(candidate));
}

int main(int argc, char** argv) {
  /* Writable arrays, not string literals: codes 123 and 125 write into the
   * candidate. */
  char leap_day[] = "2020-02-29";
  char no_such_day[] = "2019-02-29";
  char name[] = "José García";
  char anything[] = "anything";

  /* Where "spanish-name.txt" lies, ending with '/'; read on the first
   * code-123 call. */
  if (argc > 1) validate_external_entity_set_cfg_path(argv[1]);

  printf("%d %s -> %d\n", DLPV_CODE_DATE, leap_day, confirm(DLPV_CODE_DATE, leap_day));
  printf("%d %s -> %d\n", DLPV_CODE_DATE, no_such_day, confirm(DLPV_CODE_DATE, no_such_day));
  printf("%d %s -> %d\n", DLPV_CODE_SPANISH_NAME, name, confirm(DLPV_CODE_SPANISH_NAME, name));
  printf("999 %s -> %d\n", anything, confirm(999, anything));

  validate_external_entity_free_res();
  return 0;
}
