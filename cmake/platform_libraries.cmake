# The libraries under the engine layer. Only src/platform/ sees their headers.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image SDL2_mixer)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2 egl)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo fontconfig)
# libcurl is loaded at run time, when the game first goes online (src/platform/http_curl.cpp):
# only its headers are used here.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# Music is decoded as it plays, not whole at load.
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(platform PRIVATE
    PkgConfig::SDL2 PkgConfig::GLES PkgConfig::BULLET PkgConfig::RSVG PkgConfig::VORBIS ${CMAKE_DL_LIBS})
target_include_directories(platform PRIVATE ${CURL_INCLUDE_DIRS})
# Third-party headers are not ours to keep warning-free.
get_target_property(_bullet_inc PkgConfig::BULLET INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(platform SYSTEM PRIVATE ${_bullet_inc})
