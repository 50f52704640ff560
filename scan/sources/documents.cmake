# The document extractors: office packages (libarchive, libxml2), PDF
# (poppler), markup (libxml2), e-mail (GMime). They need no pattern engine,
# and are built where all four libraries are found; under add_subdirectory
# only when asked for, and only then are the libraries looked for.
if(NOT WIN32 AND (PROJECT_IS_TOP_LEVEL OR DLPV_BUILD_DOCUMENTS))
  find_package(PkgConfig QUIET)
endif()
if(PkgConfig_FOUND AND NOT WIN32 AND (PROJECT_IS_TOP_LEVEL OR DLPV_BUILD_DOCUMENTS))
  pkg_check_modules(DLPV_ARCHIVE QUIET IMPORTED_TARGET libarchive)
  pkg_check_modules(DLPV_XML QUIET IMPORTED_TARGET libxml-2.0)
  pkg_check_modules(DLPV_POPPLER QUIET IMPORTED_TARGET poppler-cpp)
  pkg_check_modules(DLPV_GMIME QUIET IMPORTED_TARGET gmime-3.0)
endif()
set(DLPV_DOCUMENTS_MISSING "")
foreach(dependency ARCHIVE:libarchive-dev XML:libxml2-dev POPPLER:libpoppler-cpp-dev
                   GMIME:libgmime-3.0-dev)
  string(REPLACE ":" ";" pair ${dependency})
  list(GET pair 0 prefix)
  list(GET pair 1 package)
  if(NOT DLPV_${prefix}_FOUND)
    list(APPEND DLPV_DOCUMENTS_MISSING ${package})
  endif()
endforeach()
# Added to another project with add_subdirectory, only when turned on.
if(DLPV_DOCUMENTS_MISSING OR NOT PROJECT_IS_TOP_LEVEL)
  set(DLPV_DOCUMENTS_DEFAULT OFF)
else()
  set(DLPV_DOCUMENTS_DEFAULT ON)
endif()
option(DLPV_BUILD_DOCUMENTS "Build the document extractors (needs libarchive, libxml2, poppler, GMime)"
       ${DLPV_DOCUMENTS_DEFAULT})
if(DLPV_BUILD_DOCUMENTS AND DLPV_DOCUMENTS_MISSING)
  list(JOIN DLPV_DOCUMENTS_MISSING " " missing)
  message(FATAL_ERROR "DLPV_BUILD_DOCUMENTS needs ${missing} (Debian packages; scripts/install-deps)")
elseif(NOT DLPV_BUILD_DOCUMENTS)
  if(DLPV_DOCUMENTS_MISSING AND PROJECT_IS_TOP_LEVEL)
    list(JOIN DLPV_DOCUMENTS_MISSING " " missing)
    message(STATUS "Document extractors not built: missing ${missing} (Debian packages)")
  endif()
  return()
endif()

add_library(dlpvalidate_documents STATIC
  ${CMAKE_CURRENT_LIST_DIR}/documents_text.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_xml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents_office.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_pdf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documents_markup.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_email.cpp)
target_include_directories(dlpvalidate_documents PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
target_link_libraries(dlpvalidate_documents PRIVATE PkgConfig::DLPV_ARCHIVE PkgConfig::DLPV_XML
                      PkgConfig::DLPV_POPPLER PkgConfig::DLPV_GMIME)
target_compile_options(dlpvalidate_documents PRIVATE ${DLPV_WARNINGS})
if(DLPV_BUILD_FUZZ)
  # Coverage feedback for the document fuzzer from the extractors' own code.
  target_compile_options(dlpvalidate_documents PRIVATE -fsanitize=fuzzer-no-link)
endif()
