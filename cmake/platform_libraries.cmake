# The libraries under the engine layer. Only src/platform/ sees their headers.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image SDL2_mixer)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# GLib and GIO (documents, checksums) and fontconfig (the fonts of pictures and text) are linked.
pkg_check_modules(PICTURES REQUIRED IMPORTED_TARGET gio-2.0 fontconfig)
# librsvg and cairo are loaded at run time, when the game first reads or draws an SVG
# (src/platform/ui_picture.cpp): only their headers are used here. The game is told their sonames
# and the folder the build found them in, whose files the picture cache's key names.
pkg_check_modules(RSVG REQUIRED librsvg-2.0 cairo)
pkg_get_variable(RSVG_LIBDIR librsvg-2.0 libdir)
pkg_get_variable(CAIRO_LIBDIR cairo libdir)
set(GAME_SVG_LIBRARY librsvg-2.so.2)
set(GAME_CAIRO_LIBRARY libcairo.so.2)
foreach(_library ${RSVG_LIBDIR}/${GAME_SVG_LIBRARY} ${CAIRO_LIBDIR}/${GAME_CAIRO_LIBRARY})
    if(NOT EXISTS ${_library})
        message(FATAL_ERROR "${_library} is not there: the game loads it when it draws an SVG")
    endif()
endforeach()
target_compile_definitions(platform PRIVATE
    GAME_SVG_LIBRARY="${GAME_SVG_LIBRARY}" GAME_SVG_LIBRARY_DIR="${RSVG_LIBDIR}"
    GAME_CAIRO_LIBRARY="${GAME_CAIRO_LIBRARY}" GAME_CAIRO_LIBRARY_DIR="${CAIRO_LIBDIR}")
# libcurl is loaded at run time, when the game first goes online (src/platform/http_curl.cpp):
# only its headers are used here.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# Music is decoded as it plays, not whole at load.
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(platform PRIVATE
    PkgConfig::SDL2 PkgConfig::GLES PkgConfig::BULLET PkgConfig::PICTURES PkgConfig::VORBIS
    ${CMAKE_DL_LIBS})
target_include_directories(platform PRIVATE ${CURL_INCLUDE_DIRS})
# Third-party headers are not ours to keep warning-free.
get_target_property(_bullet_inc PkgConfig::BULLET INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(platform SYSTEM PRIVATE ${_bullet_inc} ${RSVG_INCLUDE_DIRS})
