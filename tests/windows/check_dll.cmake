# Fails unless the DLL exports exactly the three functions under their plain
# names, imports nothing but the system's DLLs (it ships alone), and, with
# CDECL set (32-bit x86), none of the three removes its own arguments from
# the stack on return, as a __stdcall function would.
# Arguments: -DOBJDUMP=... -DDLL=... [-DCDECL=ON]
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${DLL}")
endif()

set(expected validate_external_entity_free_res validate_external_entity_set_cfg_path
             validate_external_entity_value_impl)

# The name table, and the address table's size: an export by ordinal only
# would appear in the latter.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[ *[0-9]+\\] [^\n]+\n)*)" table
       "${headers}")
# (Brackets would upset CMake's lists: they go first.)
string(REGEX REPLACE "[ \t]+\\[ *[0-9]+\\] ([^\n]*)\n" "\\1;" names "${CMAKE_MATCH_1}")
string(REGEX REPLACE ";$" "" names "${names}")
list(SORT names)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${DLL} exports [${names}], expected [${expected}]")
endif()
if(NOT headers MATCHES "Export Address Table[ \t]+0+3\n")
  message(FATAL_ERROR "${DLL}: the export address table does not hold exactly three entries")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" import "${import}")
  string(TOLOWER "${import}" lower)
  if(NOT lower MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")
    message(FATAL_ERROR "${DLL} imports ${import}: it must need nothing but the system's DLLs")
  endif()
endforeach()

if(CDECL)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${DLL} OUTPUT_VARIABLE code
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -d failed on ${DLL}")
  endif()
  foreach(function IN LISTS expected)
    # The function's own code, and any part the compiler moved out of it
    # (.cold, .part); each block runs to the next blank line.
    string(REGEX MATCHALL "<_${function}(\\.[a-z0-9.]+)?>:\n[^\n]+(\n[^\n]+)*" blocks "${code}")
    if(NOT blocks)
      message(FATAL_ERROR "${DLL}: no code found for _${function}")
    endif()
    string(REGEX MATCHALL "\tret[ \t]*\n" plain "${blocks}\n")
    string(REGEX MATCH "\tret[ \t]+\\$[^\n]*" callee_pops "${blocks}")
    if(callee_pops)
      message(FATAL_ERROR "${function} returns with '${callee_pops}': not cdecl")
    endif()
    # A function that ends in a tail call returns through the callee, a C++
    # function of the library and so cdecl too.
    string(REGEX MATCH "\tjmp[ \t]+[0-9a-f]+ <__ZN4dlpv[^\n]*" tail_call "${blocks}")
    if(NOT plain AND NOT tail_call)
      message(FATAL_ERROR "${function}: no return found in its code")
    endif()
  endforeach()
endif()
message(STATUS "${DLL}: exports [${names}]")
