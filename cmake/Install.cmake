# Installing both programs like any desktop program, and the Debian package (cpack -G DEB).

include(GNUInstallDirs)

install(TARGETS brixel brixelctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(assets ${PROJECT_SOURCE_DIR}/assets)
install(FILES ${assets}/org.brixel.Brixel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${assets}/org.brixel.Brixel.metainfo.xml ${CMAKE_BINARY_DIR}/org.brixel.Brixel.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.brixel.Brixel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${assets}/icons/brixel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${assets}/icons/brixel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME brixel.png)
endforeach()
install(FILES ${assets}/brixelctl.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME brixelctl)
install(FILES ${assets}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian wants the changelog compressed the reproducible way (no name, no time stamp).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                   COMMAND gzip -n -9 -c ${assets}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
                   DEPENDS ${assets}/changelog VERBATIM)
add_custom_target(brixel_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Manual pages from the programs' own --help and --version, so they never drift from the options.
find_program(HELP2MAN help2man)
if(HELP2MAN AND NOT BRIXEL_SANITIZE)
  set(manpages)
  foreach(program brixel brixelctl)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(include ${CMAKE_BINARY_DIR}/man/${program}.h2m)
    set(commands_section)
    set(include_option)
    if(program STREQUAL "brixelctl")
      set(commands_section COMMAND ${PROJECT_SOURCE_DIR}/cmake/man-commands.sh $<TARGET_FILE:brixelctl> ${include})
      set(include_option --include=${include})
    endif()
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      ${commands_section}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
              ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 ${include_option} --name=${program}_summary_placeholder
              --output=${page} $<TARGET_FILE:${program}>
      COMMAND sed -i -e "s/${program}_summary_placeholder/$<IF:$<STREQUAL:${program},brixel>,LED sign programme editor,LED sign programmes and controller cards from the command line>/" ${page}
      COMMAND gzip -n -9 -f ${page}
      DEPENDS ${program}
      VERBATIM)
    list(APPEND manpages ${page}.gz)
  endforeach()
  add_custom_target(brixel_manpages ALL DEPENDS ${manpages})
  install(FILES ${manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brixel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The BRIXEL developers")
set(CPACK_PACKAGE_CONTACT "BRIXEL developers <developers@brixel.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and loader for LED sign controller cards")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "BRIXEL describes single-colour and two-colour LED screens, composes programmes\nof text, pictures, clocks, dials, a timer and animations, previews them, and\nloads them into the controller card over a serial line or a USB disk.\nIts command-line tool brixelctl does the same from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Run-time needs no library dependency names: the Song face, Qt's Chinese texts, the desktop plug-in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, fonts-wqy-zenhei, qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
