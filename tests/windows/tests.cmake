# The Windows build's test programs: the unit tests, the C program over the
# DLL, and the DLL's answers on the sample file against those of the Linux
# build. Under Wine every program runs in the build tree's own prefix, which
# the first test creates.

set(DLPV_WINDOWS_TESTS unit_tests c_api)

# All unit tests in one run: starting Wine once per test case would cost more
# than the tests.
add_test(NAME unit_tests COMMAND dlpvalidate_tests)

# Batch lines answered over the DLL, for the comparison below.
add_executable(dlpvalidate_batch ${CMAKE_CURRENT_LIST_DIR}/batch_tool.cpp)
target_link_libraries(dlpvalidate_batch PRIVATE dlpvalidate)
target_include_directories(dlpvalidate_batch PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(dlpvalidate_batch PRIVATE ${DLPV_WARNINGS})

set(DLPV_REFERENCE_CLI "" CACHE FILEPATH
    "The Linux build's dlpvalidate tool, whose answers on examples/candidates.tsv the DLL's must equal")
if(DLPV_REFERENCE_CLI AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME same_answers_as_linux
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/same_answers.sh ${DLPV_REFERENCE_CLI} ${PROJECT_SOURCE_DIR}
            $<TARGET_FILE:dlpvalidate_batch> ${CMAKE_CROSSCOMPILING_EMULATOR})
  list(APPEND DLPV_WINDOWS_TESTS same_answers_as_linux)
else()
  message(WARNING "The comparison of the DLL's answers with the Linux build's is left out: it needs "
                  "Wine and -DDLPV_REFERENCE_CLI=<Linux build>/cli/dlpvalidate")
endif()

if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(${DLPV_WINDOWS_TESTS} PROPERTIES FIXTURES_REQUIRED wine)
endif()
