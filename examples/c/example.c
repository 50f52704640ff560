/* Confirms two candidate dates (entity type code 105) and a candidate of a
 * code that selects no validator, then releases the library's data. */
#include <dlpvalidate.h>
#include <stdio.h>
#include <string.h>

static int confirm(uint32_t code, char* candidate) {
  return validate_external_entity_value_impl(code, candidate, (int32_t)strlen(candidate));
}

int main(void) {
  /* Writable arrays, not string literals: codes 123 and 125 write into the
   * candidate. */
  char leap_day[] = "2020-02-29";
  char no_such_day[] = "2019-02-29";
  char anything[] = "anything";

  /* Where "spanish-name.txt" lies; read on the first code-123 call. */
  validate_external_entity_set_cfg_path("/usr/share/dlpvalidate/");

  printf("105 %s -> %d\n", leap_day, confirm(105, leap_day));
  printf("105 %s -> %d\n", no_such_day, confirm(105, no_such_day));
  printf("999 %s -> %d\n", anything, confirm(999, anything));

  validate_external_entity_free_res();
  return 0;
}
