# What `cmake --install` puts where (GNUInstallDirs): libzemvora.so with its
# SONAME, the C header and its version header, the command-line tools, a
# pkg-config file and the CMake package Zemvora::zemvora.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(zemvora PROPERTIES EXPORT_NAME zemvora
  PUBLIC_HEADER "${PROJECT_SOURCE_DIR}/include/zemvora.h;${PROJECT_BINARY_DIR}/include/zemvora_version.h")
target_include_directories(zemvora INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS zemvora EXPORT ZemvoraTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zemvreport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(ZEMV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Zemvora)
install(EXPORT ZemvoraTargets NAMESPACE Zemvora:: DESTINATION ${ZEMV_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZemvoraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZemvoraConfig.cmake INSTALL_DESTINATION ${ZEMV_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZemvoraConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZemvoraConfig.cmake ${PROJECT_BINARY_DIR}/ZemvoraConfigVersion.cmake
  DESTINATION ${ZEMV_CMAKE_DIR})

# The .pc file finds the prefix from its own folder, so a tree installed with
# --prefix anywhere stays usable.
file(RELATIVE_PATH ZEMV_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/zemvora.pc.in ${PROJECT_BINARY_DIR}/zemvora.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zemvora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The demo base folder builder and its reports, for trying the library out.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/demo/make_demo.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/zemvora/demo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/reports DESTINATION ${CMAKE_INSTALL_DATADIR}/zemvora/demo)

# The user manual, the same pages the windows' Help shows, for a browser.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/manual/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zemvora/manual
  FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png")

# What a Debian administrator expects beside the programs: man pages in
# section 1, bash completion for zemvreport, zemvsetup's desktop entry and
# icon (the mail service's unit is installed by apps/zemvmailer).
install(FILES ${PROJECT_SOURCE_DIR}/doc/man/zemvreport.1 ${PROJECT_SOURCE_DIR}/doc/man/zemvmailer.1
              ${PROJECT_SOURCE_DIR}/doc/man/zemvsetup.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/apps/zemvreport/zemvreport.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zemvreport)
install(FILES ${PROJECT_SOURCE_DIR}/apps/zemvsetup/zemvsetup.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/apps/zemvsetup/zemvsetup.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
