# Installing the game like any desktop program.
#
#   cmake --install build --prefix /opt/planet-runner     (any prefix; DESTDIR works as usual)
#   cd build && cpack                                     (the .deb packages)
#
# The layout under the prefix:
#   bin/planet-runner                                the game (stripped: no build path inside)
#   share/planet-runner/content/                     what it reads at run time, found relative
#                                                    to the executable (--content-dir still wins)
#   share/applications/<id>.desktop                  desktop entry
#   share/metainfo/<id>.metainfo.xml                 AppStream metainfo with the screenshots
#   share/icons/hicolor/{scalable,NxN}/apps/<id>.*   icons (tools/logo/make_icons.py)
#   share/man/man6/planet-runner.6.gz                the command line
#
# The layout is fixed rather than taken from GNUInstallDirs: the game looks for its content at
# ../share/planet-runner/content from bin/, so the two must move together.

set(GAME_APP_ID org.planetrunner.PlanetRunner)
set(GAME_VERSION 1.0.0)
set(GAME_WEBSITE "https://planet-runner.example.org" CACHE STRING
    "The game's web page (the metainfo's home page and screenshot addresses)")
set(GAME_PACKAGE_MAINTAINER "Planet Runner maintainers <maintainers@planet-runner.example.org>"
    CACHE STRING "Maintainer named in the .deb packages")
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)

install(PROGRAMS $<TARGET_FILE:game> DESTINATION bin RENAME planet-runner COMPONENT game)
# Debug information carries the build machine's paths; the installed game goes without it.
install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/planet-runner\")"
        COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/planet-runner/content
        COMPONENT game)
install(FILES ${_packaging}/${GAME_APP_ID}.desktop DESTINATION share/applications COMPONENT game)

configure_file(${_packaging}/${GAME_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${GAME_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${GAME_APP_ID}.metainfo.xml DESTINATION share/metainfo
        COMPONENT game)

install(FILES ${_packaging}/icons/scalable/${GAME_APP_ID}.svg
        DESTINATION share/icons/hicolor/scalable/apps COMPONENT game)
file(GLOB _icon_sizes RELATIVE ${_packaging}/icons ${_packaging}/icons/*x*)
foreach(size ${_icon_sizes})
    install(FILES ${_packaging}/icons/${size}/${GAME_APP_ID}.png
            DESTINATION share/icons/hicolor/${size}/apps COMPONENT game)
endforeach()

# Man pages go compressed, as Debian keeps them.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/planet-runner.6.gz
    COMMAND ${GZIP} -9nc ${_packaging}/planet-runner.6 > ${CMAKE_BINARY_DIR}/packaging/planet-runner.6.gz
    DEPENDS ${_packaging}/planet-runner.6 VERBATIM)
add_custom_target(man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/planet-runner.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/planet-runner.6.gz DESTINATION share/man/man6
        COMPONENT game)

# The reference teachers' portal, where it is part of the build: its own package with its
# programs (stripped, like the game), a systemd unit, and the sample settings that the package's
# postinst copies to /etc/planet-runner-portal/portal.conf on the first install (portal/packaging/).
# The sample stays outside share/doc, which some systems leave out.
set(_components game)
if(TARGET portal-server)
    list(APPEND _components portal)
    set(_portal_packaging ${CMAKE_SOURCE_DIR}/portal/packaging)
    foreach(program portal-server portal-admin)
        install(TARGETS ${program} DESTINATION bin COMPONENT portal)
        install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\")"
                COMPONENT portal)
    endforeach()
    install(FILES ${_portal_packaging}/planet-runner-portal.service
            DESTINATION lib/systemd/system COMPONENT portal)
    install(FILES ${_portal_packaging}/portal.conf.sample ${_portal_packaging}/nginx-district.conf
            DESTINATION share/planet-runner-portal COMPONENT portal)
    # The game for the browser (scripts/build-web), served by portal-server under /play from this
    # folder by default: a school that installs the portal gets it with no extra step. A build
    # without it packages the portal alone, whose /play then says the game is not installed.
    set(WEB_PLAY_FOLDER ${CMAKE_SOURCE_DIR}/build-web/play CACHE PATH
        "The browser game's play folder, packaged with the portal")
    install(DIRECTORY ${WEB_PLAY_FOLDER}/ DESTINATION share/planet-runner-portal/play
            COMPONENT portal OPTIONAL)
endif()

# ---- the .deb packages ----------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME planet-runner)
set(CPACK_PACKAGE_VERSION ${GAME_VERSION})
set(CPACK_PACKAGE_VENDOR "Planet Runner")
set(CPACK_PACKAGE_CONTACT ${GAME_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL ${_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GAME_WEBSITE})

set(CPACK_DEBIAN_GAME_PACKAGE_NAME planet-runner)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The libraries the game links come from dpkg-shlibdeps; the GL driver, libcurl (the portal's
# web client) and librsvg with cairo (pictures not kept from an earlier launch) are loaded at run
# time, so they are named here (librsvg 2.52 for the document sizes the game asks for).
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "libegl-mesa0 | libegl-vendor, libgl1-mesa-dri, libcurl4, librsvg2-2 (>= 2.52), libcairo2")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "gnome-keyring")
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "educational endless runner about the climate, the sea, the city and the home
Planet Runner is an endless runner that teaches. The hero runs along a three-lane
track; a crash opens a short illustrated lesson and a question about the level's
subject, and a right answer revives the hero. Four levels, five languages
(English, German, Croatian, Basque, Spanish); pupils can log in to their school's
teachers' portal or play as guests.")

set(CPACK_DEBIAN_PORTAL_PACKAGE_NAME planet-runner-portal)
set(CPACK_DEBIAN_PORTAL_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PORTAL_PACKAGE_SHLIBDEPS ON)
# postinst makes the service's system user with adduser.
set(CPACK_DEBIAN_PORTAL_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PORTAL_PACKAGE_CONTROL_EXTRA
    ${_portal_packaging}/postinst ${_portal_packaging}/prerm ${_portal_packaging}/postrm)
set(CPACK_DEBIAN_PORTAL_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_PORTAL_DESCRIPTION
    "teachers' portal for Planet Runner
The school's server for Planet Runner: pupils' logins, level locks, the school's
high scores and leaderboards, and the teachers' pages.")

include(CPack)
