# What `cmake --install` puts into a prefix: the exchange library as a CMake
# package (static libraries, public headers, GaibuExchangeConfig.cmake) and the
# Python package for tool authors, and the programs.
include(CMakePackageConfigHelpers)

set(GAIBU_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/GaibuExchange)

install(TARGETS gaibu_platform gaibu_util gaibu_exchange
  EXPORT GaibuExchangeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
# The public headers are the include trees of the layers and of the C
# interface, whole; gaibu/version.h is made at configure time.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/ ${PROJECT_SOURCE_DIR}/util/include/
                  ${PROJECT_SOURCE_DIR}/exchange/include/ ${PROJECT_SOURCE_DIR}/capi/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development FILES_MATCHING PATTERN "*.h")
install(FILES ${GAIBU_GENERATED_INCLUDE_DIR}/gaibu/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/gaibu COMPONENT Development)

# The C interface: the shared library (libgaibu.so.1 with its link name, or
# gaibu.dll in bin with its import library gaibu.lib in lib); its header is
# in the include trees above.
install(TARGETS gaibu_c
  EXPORT GaibuExchangeTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
# The Python package, whole (every module, py.typed), with the shared library
# it loads copied into it under the name it looks for, so that PYTHONPATH alone
# makes it importable. lib/python is the folder Python's own home scheme
# installs into: it is the same for every Python version, and it is under lib,
# not share, because the package holds a binary of this build's platform.
set(GAIBU_INSTALL_PYTHONDIR lib/python CACHE STRING
    "Where install puts the Python package gaibu, relative to the prefix")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/python/gaibu
  DESTINATION ${GAIBU_INSTALL_PYTHONDIR} COMPONENT Runtime
  PATTERN __pycache__ EXCLUDE PATTERN *.pyc EXCLUDE)
# (PROGRAMS: executable, as a shared library is installed.)
if(WIN32)
  install(PROGRAMS $<TARGET_FILE:gaibu_c> DESTINATION ${GAIBU_INSTALL_PYTHONDIR}/gaibu COMPONENT Runtime)
else()
  # The real file under its soname, which the package loads: no link to follow.
  install(PROGRAMS $<TARGET_FILE:gaibu_c> DESTINATION ${GAIBU_INSTALL_PYTHONDIR}/gaibu
    RENAME $<TARGET_SONAME_FILE_NAME:gaibu_c> COMPONENT Runtime)
endif()

# The toolchain file that builds a tool for Windows against a prefix of the
# Windows build, beside the package that names it.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
  DESTINATION ${GAIBU_CMAKE_DIR} COMPONENT Development)

install(EXPORT GaibuExchangeTargets
  NAMESPACE GaibuExchange::
  DESTINATION ${GAIBU_CMAKE_DIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/GaibuExchangeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/GaibuExchangeConfig.cmake
  INSTALL_DESTINATION ${GAIBU_CMAKE_DIR})
# A package 1.x is taken by a project that asks for 1.y with y <= x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/GaibuExchangeConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/GaibuExchangeConfig.cmake
              ${PROJECT_BINARY_DIR}/GaibuExchangeConfigVersion.cmake
  DESTINATION ${GAIBU_CMAKE_DIR} COMPONENT Development)

# The programs, for a prefix install; the Windows package lays them out itself.
set(GAIBU_PROGRAMS parabola_cli)
if(TARGET parabola)
  list(APPEND GAIBU_PROGRAMS parabola)
endif()
if(GAIBU_TOOLS)
  list(APPEND GAIBU_PROGRAMS exchange_dump exchange_reemit exchange_svg)
endif()
install(TARGETS ${GAIBU_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
