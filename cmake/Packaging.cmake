# Installation layout and the Debian package.
include(GNUInstallDirs)

install(TARGETS arcdemo arcdemo-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/man/arcdemo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES docs/man/arcdemo.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 RENAME arcdemo-render.6)
install(FILES README.md docs/arcdemo.png DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME arcdemo)
set(CPACK_PACKAGE_VENDOR "arcdemo developers")
set(CPACK_PACKAGE_CONTACT "arcdemo developers <arcdemo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "accumulating picture of short red arcs on a 640x480 16-colour screen")
set(CPACK_PACKAGE_DESCRIPTION
    "A pixel-exact port of a small DOS-era VGA graphics demonstration: 100 dark-grey dots, then 120 sweeps of 628 short red arcs around a moving centre, drawn in a window; arcdemo-render writes the picture as PNG or GIF.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Under Wayland the window's frame is drawn by libdecor's plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
