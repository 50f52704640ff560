# Fails unless the README or a page of docs/ quotes every file of the usage
# examples verbatim, so that the examples the install and Python tests run are
# the ones readers copy.
file(READ ${SOURCE_DIR}/README.md pages)
file(GLOB docs ${SOURCE_DIR}/docs/*.md)
foreach(doc IN LISTS docs)
  file(READ ${doc} text)
  string(APPEND pages "${text}")
endforeach()
file(GLOB_RECURSE examples RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/examples/c/* ${SOURCE_DIR}/examples/cpp/* ${SOURCE_DIR}/examples/cli/*
  ${SOURCE_DIR}/examples/python/* ${SOURCE_DIR}/examples/scan/*)
# A document such as letter.docx is made by the script beside it, which is
# quoted in its place.
list(FILTER examples EXCLUDE REGEX "\\.docx$")
if(NOT examples)
  message(FATAL_ERROR "no examples found under ${SOURCE_DIR}/examples")
endif()
set(missing)
foreach(example IN LISTS examples)
  file(READ ${SOURCE_DIR}/${example} text)
  string(FIND "${pages}" "${text}" at)
  if(at EQUAL -1)
    list(APPEND missing ${example})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "neither README.md nor docs/*.md quotes: ${missing}")
endif()
