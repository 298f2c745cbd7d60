# The Debian package: `cmake --build <build> --target package` writes
# rupa_<version>_<arch>.deb. The program folder's shipped files go to
# /usr/lib/rupa, a folder every user shares and nobody writes to (the mark
# shared-folder.txt tells the program so: each user gets a folder of their
# own, see src/app/program_folder.h); Rupa and rupa-cli are linked into
# /usr/bin; the menu entry, icon and AppStream data go where desktops look.
set(RUPA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS Rupa rupa-cli RUNTIME DESTINATION lib/rupa)
# The media module the program loads from beside itself for its first sound or video.
install(TARGETS rupa-media LIBRARY DESTINATION lib/rupa)
install(DIRECTORY ${RUPA_DIST_DIR}/grp ${RUPA_DIST_DIR}/help DESTINATION lib/rupa)
# The program folder's own files beside the programs, whatever the build made
# of them (the sounds need tools a build may lack); what a run of the program
# leaves in the build's folder is no shipped file.
install(CODE "
  file(GLOB shipped LIST_DIRECTORIES false \"${RUPA_DIST_DIR}/*.his\" \"${RUPA_DIST_DIR}/*.you\"
       \"${RUPA_DIST_DIR}/*.wav\" \"${RUPA_DIST_DIR}/rokuyou.dat\")
  file(INSTALL \${shipped} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/rupa\"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  foreach(program Rupa rupa-cli)
    file(CREATE_LINK ../lib/rupa/\${program} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\" SYMBOLIC)
  endforeach()")
install(FILES ${RUPA_PACKAGING_DIR}/shared-folder.txt DESTINATION lib/rupa)
install(FILES ${RUPA_PACKAGING_DIR}/rupa.desktop DESTINATION share/applications)
install(FILES ${RUPA_DIST_DIR}/grp/face/pumiro1.png DESTINATION share/icons/hicolor/32x32/apps RENAME rupa.png)
install(FILES ${RUPA_PACKAGING_DIR}/app.rupa.Rupa.metainfo.xml DESTINATION share/metainfo)
install(FILES ${RUPA_PACKAGING_DIR}/copyright DESTINATION share/doc/rupa)
# A native package's change log, compressed the reproducible way.
string(TIMESTAMP RUPA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog
     "rupa (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- The Rupa developers <rupa@example.org>  ${RUPA_CHANGELOG_DATE}\n")
install(CODE "
  execute_process(COMMAND gzip -9nc \"${CMAKE_BINARY_DIR}/packaging/changelog\"
                  OUTPUT_FILE \"${CMAKE_BINARY_DIR}/packaging/changelog.gz\")")
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/rupa)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rupa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Rupa developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calendar and schedule keeper with a secretary")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Rupa keeps schedules and errands and shows them on a desktop calendar with\n"
       "the Japanese calendar's days, rokuyo and holidays. A secretary in the tray\n"
       "tells what is due, says the time and reminds of errands. rupa-cli prints\n"
       "the same schedules, calendars and memos on a terminal.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Rupa developers <rupa@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop platform plugin and picture formats are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
