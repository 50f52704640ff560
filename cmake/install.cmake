# Installation: the shared library with its SONAME links, the header, the
# default name file, a CMake package (find_package(dlpvalidate) gives
# dlpvalidate::dlpvalidate) and a pkg-config file.

include(CMakePackageConfigHelpers)

# The same name for projects that add this tree with add_subdirectory.
add_library(dlpvalidate::dlpvalidate ALIAS dlpvalidate)

set(DLPV_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dlpvalidate)

install(TARGETS dlpvalidate EXPORT dlpvalidateTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The name file's directory, which the CMake package (DLPVALIDATE_NAMES_DIR)
# and pkg-config (namesdir) give to consumers.
set(DLPV_NAMES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/dlpvalidate)
install(FILES data/spanish-name.txt DESTINATION ${DLPV_NAMES_INSTALL_DIR} OPTIONAL)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT dlpvalidateTargets NAMESPACE dlpvalidate:: DESTINATION ${DLPV_CMAKE_PACKAGE_DIR})
configure_package_config_file(cmake/dlpvalidateConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfig.cmake INSTALL_DESTINATION ${DLPV_CMAKE_PACKAGE_DIR}
  PATH_VARS DLPV_NAMES_INSTALL_DIR)
# The exported functions are kept within a major version (the SONAME's).
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfigVersion.cmake
  DESTINATION ${DLPV_CMAKE_PACKAGE_DIR})

# pkg-config: absolute paths, so that pkg-config drops the system directories
# (an explicit -I/usr/include breaks C++ standard headers). The prefix is the
# one in force at install time, which `cmake --install --prefix` may change.
foreach(dir IN ITEMS LIBDIR INCLUDEDIR NAMESDIR)
  if(dir STREQUAL "NAMESDIR")
    set(relative "${DLPV_NAMES_INSTALL_DIR}")
  else()
    set(relative "${CMAKE_INSTALL_${dir}}")
  endif()
  if(IS_ABSOLUTE "${relative}")
    set(DLPV_PC_${dir} "${relative}")
  else()
    set(DLPV_PC_${dir} "\${prefix}/${relative}")
  endif()
endforeach()
set(DLPV_PC_PREFIX "@DLPV_PC_PREFIX@")  # kept for the install step to fill in
configure_file(cmake/dlpvalidate.pc.in ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc.in @ONLY)
install(CODE "
  set(DLPV_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc\" @ONLY)")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# `cmake --build BUILD --target uninstall` removes what the last
# `cmake --install BUILD` put in place, as its install_manifest.txt lists it.
if(PROJECT_IS_TOP_LEVEL AND NOT TARGET uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing the files of the last install" VERBATIM)
endif()
