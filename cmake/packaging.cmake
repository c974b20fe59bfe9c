# A Debian package of the whole set, made from the install rules: `cpack -G DEB` in the
# build folder gives helixor_VERSION_ARCH.deb. The run-time dependencies are worked out
# from the programs' libraries (dpkg-shlibdeps), so nothing for building is pulled in.
# Debian wants a name and an address. The one who makes the package names themselves as
# Debian's own tools take it (DEBFULLNAME and DEBEMAIL), or with -DHX_MAINTAINER=; without
# either the old stand-in stays, as a package without an address is refused by lintian.
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(hx_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(hx_maintainer "Helixor team <$ENV{DEBEMAIL}>")
  endif()
else()
  set(hx_maintainer "Helixor team <helixor@example.org>")
endif()
set(HX_MAINTAINER "${hx_maintainer}" CACHE STRING "Maintainer named in the package: name <address>")

# Debian wants a copyright file and a compressed changelog in the package's doc folder.
# The day of HX_RELEASE_DATE, as a Debian changelog writes it.
set(HX_CHANGELOG_DATE "Sun, 20 Dec 2026 00:00:00 +0000")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${HX_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME helixor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Helixor team")
set(CPACK_PACKAGE_CONTACT "${HX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DNA sequence workbench and restriction-enzyme chooser")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows need a platform plugin, which Qt only recommends; the fonts stand in for the
# ones the windows were laid out with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-ipafont-mincho, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "helixor edits one DNA sequence with undo, clipboard, case and numbering
commands, reads and writes Staden, GenBank and EMBL files, and computes the
reverse complement, translations, open reading frames, key matches,
molecular weights, restriction-site maps and a printable presentation file.

cutbase finds the cheapest offer of every restriction enzyme by every maker,
filters the list by length, price, end type, palindrome, buffer and
compatible ends, and saves the enzyme lists that helixor reads.

helixor-cli and cutbase-cli run the same operations from a command line.")
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/drop_ldconfig_scripts.cmake)
include(CPack)
