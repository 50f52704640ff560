/* Uses the public header from C99 and calls all three exported functions. */
#include <stdio.h>
#include <string.h>

#include "dlpvalidate.h"

/* Counted instead of stopping at the first mismatch, so one run reports them all; main turns the
   count into the exit status. */
static int failures = 0;

static void expect(int got, int want, const char* what) {
  if (got != want) {
    fprintf(stderr, "%s: got %d, want %d\n", what, got, want);
    ++failures;
  }
}

int main(void) {
  char date[] = "2020-02-29";
  char bad_date[] = "2019-02-29";
  char long_path[2000];
  const char* stored;

  /* 29 February exists in 2020 but not in 2019. */
  expect(validate_external_entity_value_impl(DLPV_CODE_DATE, date, (int32_t)strlen(date)), 1,
         "date");
  expect(validate_external_entity_value_impl(105, bad_date, (int32_t)strlen(bad_date)), 0,
         "bad date");
  /* With no validator for the code, even a null text with a negative length gets 1. */
  expect(validate_external_entity_value_impl(0, NULL, -1), 1, "code without validator");
  expect(validate_external_entity_value_impl(4294967295u, NULL, 5), 1, "largest code");

  memset(long_path, 'a', sizeof long_path - 1);
  /* The terminator leaves 1999 characters, well over the 1023 kept. */
  long_path[sizeof long_path - 1] = '\0';
  stored = validate_external_entity_set_cfg_path(long_path);
  expect((int)strlen(stored), 1023, "long path cut");
  stored = validate_external_entity_set_cfg_path("/tmp/");
  expect(strcmp(stored, "/tmp/") == 0, 1, "short path replaces long one");

  validate_external_entity_free_res();
  /* The second call finds the resources already released and must do no harm. */
  validate_external_entity_free_res();

  if (failures == 0) printf("c_api: all passed\n");
  return failures == 0 ? 0 : 1;
}
