# Fails unless LIBRARY's dynamic symbol table defines exactly the three
# exported functions, and its SONAME is libdlpvalidate.so.1.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [TtDdBbRrWwVviI] [^\n]+" lines "${symbols}")
set(defined)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  string(REGEX REPLACE "@.*$" "" name "${name}")
  if(NOT name MATCHES "^(_init|_fini|_edata|_end|__bss_start)$")
    list(APPEND defined ${name})
  endif()
endforeach()
list(SORT defined)
set(expected validate_external_entity_free_res validate_external_entity_set_cfg_path
             validate_external_entity_value_impl)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "exports are [${defined}], expected [${expected}]")
endif()

execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "Library soname: \\[libdlpvalidate\\.so\\.1\\]")
  message(FATAL_ERROR "SONAME is not libdlpvalidate.so.1")
endif()

# DLOPEN_PROGRAM loads LIBRARY from a process of its own, with nothing
# preloaded, and validates a few candidates through the resolved functions.
if(DEFINED DLOPEN_PROGRAM)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_PRELOAD --unset=LD_LIBRARY_PATH
                          ${DLOPEN_PROGRAM} ${LIBRARY}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${DLOPEN_PROGRAM} failed (${rc}):\n${out}${err}")
  endif()
endif()
