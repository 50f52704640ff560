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
install(FILES data/spanish-name.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/dlpvalidate OPTIONAL)

install(EXPORT dlpvalidateTargets NAMESPACE dlpvalidate:: DESTINATION ${DLPV_CMAKE_PACKAGE_DIR})
configure_package_config_file(cmake/dlpvalidateConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfig.cmake INSTALL_DESTINATION ${DLPV_CMAKE_PACKAGE_DIR})
# The exported functions are kept within a major version (the SONAME's).
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidateConfigVersion.cmake
  DESTINATION ${DLPV_CMAKE_PACKAGE_DIR})

# pkg-config: absolute paths, so that pkg-config drops the system directories
# (an explicit -I/usr/include breaks C++ standard headers). The prefix is the
# one in force at install time, which `cmake --install --prefix` may change.
foreach(dir IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(DLPV_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(DLPV_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
set(DLPV_PC_PREFIX "@DLPV_PC_PREFIX@")  # kept for the install step to fill in
configure_file(cmake/dlpvalidate.pc.in ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc.in @ONLY)
install(CODE "
  set(DLPV_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc\" @ONLY)")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dlpvalidate.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
