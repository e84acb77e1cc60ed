# What `cmake --install` puts under the prefix, and the Debian package made from the same rules.
# The layout is the usual one, so that a package manager, man and the desktop menus find it:
#   bin/tankora
#   share/man/man1/tankora.1
#   share/applications/tankora.desktop
#   share/icons/hicolor/scalable/apps/tankora.svg
include(GNUInstallDirs)

set(TANKORA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS tankora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TANKORA_PACKAGING_DIR}/tankora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TANKORA_PACKAGING_DIR}/tankora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TANKORA_PACKAGING_DIR}/tankora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# `cmake --build build --target uninstall` takes the last install away again, from under the
# same DESTDIR when one is set.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DTANKORA_MANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Removing the files of the last install")

# The Debian package (`make package`, or `cpack -G DEB` in the build directory).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tankora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tankora developers")
set(CPACK_PACKAGE_CONTACT "Tankora developers <tankora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fuel-economy tracker on a 640 x 200 two-colour screen")
# Debian wants the long description in lines of at most 80 columns; CPack indents each one.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Tankora asks for the miles driven and the fuel used on one fill-up, in"
  "gallons or litres, works out the miles per gallon, appends the figure with"
  "the date to mileage.dat in the current directory, and shows a bar, a trend"
  "graph of the whole log and statistics on a 640 x 200 two-colour screen."
  "It runs in a window where a graphical display is reachable and in an"
  "80 x 25 terminal otherwise.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The staging script strips the sections CPack's plain strip leaves (packaging/debian_staging.cmake).
set(CPACK_TANKORA_STRIP ${CMAKE_STRIP})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PRE_BUILD_SCRIPTS ${TANKORA_PACKAGING_DIR}/debian_staging.cmake)

# The dependencies follow the libraries the program really links: dpkg-shlibdeps reads them off
# the binary. Without the tools it needs, the same list is written out by hand. SDL2 is not among
# them: the program loads it only to open a window, so a server without a desktop installs the
# program alone, and SDL2's runtime library is recommended, which apt installs by default.
find_program(TANKORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TANKORA_FILE_TOOL file)
if(TANKORA_DPKG_SHLIBDEPS AND TANKORA_FILE_TOOL)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # The C++ run-time and the terminfo archive are linked in where they can be (src/CMakeLists.txt).
  set(tankora_depends "libc6, zlib1g")
  if(TANKORA_SANITIZE)
    string(APPEND tankora_depends ", libstdc++6, libgcc-s1")
  endif()
  if(NOT TANKORA_TERMINFO_LIBRARY MATCHES "\\.a$")
    string(APPEND tankora_depends ", libtinfo6")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${tankora_depends})
endif()
if(TARGET tankora_backend_window)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
endif()

include(CPack)
