# The DLL's export table, and on 32-bit x86 its calling convention, read with
# the target's objdump: no program of the target needs to run.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(DLPV_CHECK_CDECL ON)
else()
  set(DLPV_CHECK_CDECL OFF)
endif()
add_test(NAME dll_exports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:dlpvalidate>
          -DCDECL=${DLPV_CHECK_CDECL} -P ${CMAKE_CURRENT_LIST_DIR}/check_dll.cmake)
