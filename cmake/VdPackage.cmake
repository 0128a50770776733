# The Debian package, built by CPack from what `cmake --install` installs:
#   cmake --workflow --preset package
# leaves build/package/videdadozavor_<version>_<arch>.deb. Its dependencies
# come from the binaries' shared libraries (dpkg-shlibdeps).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME videdadozavor)
set(CPACK_PACKAGE_VENDOR "The VidedaDozavor developers")
set(CPACK_PACKAGE_CONTACT "VidedaDozavor maintainers <maintainers@users.noreply.c-seed-6d3eea0a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion program of a USB pen tablet")
set(CPACK_PACKAGE_DESCRIPTION
    "A tray service with a control panel for the USB pen tablet 08f2:6811:
it identifies the tablet, maps it to the desktop or one monitor, sets its
pressure trim, turns its keys into keystrokes, offers handwriting input and
shares pen packets with pressure with pen-aware applications.
.
The package also holds a tablet emulator for trying the program without
hardware, the client header for pen-aware applications with a sample client,
and a user guide.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt draws the program's SVG pictures through a library it links; the X11
# platform plugin is loaded at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Files in /etc are the administrator's: dpkg keeps their changes.
configure_file(${CMAKE_SOURCE_DIR}/data/debian/conffiles.in ${CMAKE_BINARY_DIR}/debian/conffiles @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME videdadozavor)
include(CPack)
