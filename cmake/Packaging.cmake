# Installation layout and the Debian package. The programs go to games/
# (section 6 of the manual, Section games), the man pages compressed with
# the alias a link, the menu entry with its icons and AppStream data, and
# /usr/share/doc/arcdemo the users' README with its pictures, the licence
# and the changelog.
include(GNUInstallDirs)
set(ARCDEMO_INSTALL_GAMESDIR games CACHE STRING "Where the programs go, relative to the prefix")
# AppStream wants a web address for the screenshot; the project publishes
# docs/window.png nowhere yet, so a distribution sets where it put it.
set(ARCDEMO_SCREENSHOT_URL "https://arcdemo.invalid/window.png" CACHE STRING
    "Web address of the screenshot (docs/window.png) named in the AppStream data")

find_program(ARCDEMO_GZIP gzip REQUIRED)
find_program(ARCDEMO_RSVG_CONVERT rsvg-convert REQUIRED)
set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/arcdemo)
file(MAKE_DIRECTORY ${packaging_dir})

install(TARGETS arcdemo arcdemo-render RUNTIME DESTINATION ${ARCDEMO_INSTALL_GAMESDIR})
# A stripped installation (the package's) also loses the compilers' notes,
# as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program arcdemo arcdemo-render)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ARCDEMO_INSTALL_GAMESDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

# gzip -9n: the same bytes from every build, no name or time inside.
function(arcdemo_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${ARCDEMO_GZIP} -9n < ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

arcdemo_gzip(${ARCDEMO_MAN_PAGE} ${packaging_dir}/arcdemo.6.gz)
file(CREATE_LINK arcdemo.6.gz ${packaging_dir}/arcdemo-render.6.gz SYMBOLIC)
arcdemo_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${packaging_dir}/changelog.gz)
install(FILES ${packaging_dir}/arcdemo.6.gz ${packaging_dir}/arcdemo-render.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_dir}/changelog.gz packaging/copyright DESTINATION ${doc_dir})
install(FILES docs/user-readme.md DESTINATION ${doc_dir} RENAME README.md)
install(FILES docs/arcdemo.png docs/window.png DESTINATION ${doc_dir})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME arcdemo)

# The icons: the drawing and its renderings at the sizes of the hicolor theme.
set(icon_outputs)
foreach(size 16 32 48 128 256)
  set(icon ${packaging_dir}/icons/${size}x${size}/arcdemo.png)
  file(MAKE_DIRECTORY ${packaging_dir}/icons/${size}x${size})
  add_custom_command(OUTPUT ${icon}
    COMMAND ${ARCDEMO_RSVG_CONVERT} --width=${size} --height=${size}
      --output=${icon} ${PROJECT_SOURCE_DIR}/packaging/arcdemo.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/arcdemo.svg VERBATIM)
  list(APPEND icon_outputs ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES packaging/arcdemo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(arcdemo_package_files ALL DEPENDS
  ${packaging_dir}/arcdemo.6.gz ${packaging_dir}/changelog.gz ${icon_outputs})

configure_file(packaging/arcdemo.metainfo.xml.in ${packaging_dir}/arcdemo.metainfo.xml @ONLY)
install(FILES ${packaging_dir}/arcdemo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The menu entry names the program by its installed path, which only the
# installation knows (cpack installs into /usr, cmake --install anywhere).
# It is written straight into its destination: installations may run side
# by side (the tests' do), and a file of the build folder shared by them
# could be read half written.
install(CODE "
  set(ARCDEMO_GAMES_PATH \"\${CMAKE_INSTALL_PREFIX}/${ARCDEMO_INSTALL_GAMESDIR}\")
  set(ARCDEMO_PERIOD_SWEEP_MS ${ARCDEMO_PERIOD_SWEEP_MS})
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/arcdemo.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/arcdemo.desktop.in\" \"\${entry}\" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
")

set(CPACK_PACKAGE_NAME arcdemo)
set(CPACK_PACKAGE_VENDOR "arcdemo developers")
set(CPACK_PACKAGE_CONTACT "arcdemo developers <arcdemo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "accumulating picture of short red arcs on a 640x480 16-colour screen")
# The extended description, after the summary: lines of at most 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A pixel-exact port of a small DOS-era VGA graphics demonstration: 100
dark-grey dots, then 120 sweeps of 628 short red arcs around a moving centre,
drawn in a window. The menu entry runs it at the pace of the PC it was made
for; arcdemo-render writes the picture as PNG or the growth as animated GIF.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Under Wayland the window's frame is drawn by libdecor's plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
