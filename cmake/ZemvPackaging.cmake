# The Debian package: `cpack -G DEB` in the build folder (or the `package`
# target) packs whatever the install() rules of the folders put in place:
# the report library with its header, pkg-config and CMake files, the
# command-line tools, zemvsetup, zemvmailer with its unit template, the demo.
include(GNUInstallDirs)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zemvora")
set(CPACK_PACKAGE_VENDOR "Zemvora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Zemvora maintainers <zemvora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reporting component with its mail sender")
set(CPACK_PACKAGE_DESCRIPTION
  "Zemvora is a band report engine loaded by host applications through a C interface,\n\
with report windows, the zemvreport command line, zemvsetup (mail account and\n\
service) and zemvmailer, which sends the queued report mail over SMTP.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "libs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Library dependencies come from the binaries themselves (dpkg-shlibdeps);
# the Qt plug-ins are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-mysql, libqt6sql6-psql, libqt6sql6-odbc, sqlite3, systemd, \
fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkg-config")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_CURRENT_LIST_DIR}/debian/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)

include(CPack)
