# The engine layer for the browser (Emscripten), on the libraries scripts/build-web builds from
# Debian's source packages into GAME_WEB_LIBS. Only src/platform/ sees their headers.
set(GAME_WEB_LIBS "" CACHE PATH "Folder of the web libraries (scripts/build-web makes it)")
if(NOT GAME_WEB_LIBS OR NOT EXISTS ${GAME_WEB_LIBS}/lib/libSDL2.a)
    message(FATAL_ERROR "GAME_WEB_LIBS must name the web libraries' folder: scripts/build-web "
                        "builds them and the game")
endif()

# The desktop's own files: their libraries (libcurl, the secret service, librsvg, espeak-ng) have no
# place in a browser, whose fetch, cookie jar, SVG renderer and voice stand in for them (the
# *_web.cpp files).
foreach(_desktop http_curl credentials svg_rsvg frame_loop dynamic_library storage speech_espeak)
    list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/${_desktop}\\.cpp$")
endforeach()

# Exceptions are caught in the game (files, JSON, numbers); the browser's side keeps them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# clang 14 finds the coroutine types in <experimental/coroutine> (platform/coroutine.h), and says
# so at every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(platform STATIC ${PLATFORM_SOURCES})
target_include_directories(platform PUBLIC src)
# nlohmann's JSON is headers only: Debian's own, seen through a folder that holds nothing else.
set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_host_headers})
file(CREATE_LINK /usr/include/nlohmann ${_host_headers}/nlohmann SYMBOLIC)
target_include_directories(platform SYSTEM PUBLIC ${_host_headers})
target_include_directories(platform SYSTEM PRIVATE ${GAME_WEB_LIBS}/include
    ${GAME_WEB_LIBS}/include/SDL2 ${GAME_WEB_LIBS}/include/bullet ${GAME_WEB_LIBS}/include/harfbuzz
    ${GAME_WEB_LIBS}/include/freetype2)
target_link_libraries(platform PUBLIC
    ${GAME_WEB_LIBS}/lib/libSDL2_ttf.a ${GAME_WEB_LIBS}/lib/libSDL2_image.a
    ${GAME_WEB_LIBS}/lib/libSDL2_mixer.a ${GAME_WEB_LIBS}/lib/libSDL2.a
    ${GAME_WEB_LIBS}/lib/libharfbuzz.a ${GAME_WEB_LIBS}/lib/libfreetype.a
    ${GAME_WEB_LIBS}/lib/libvorbisfile.a ${GAME_WEB_LIBS}/lib/libvorbis.a
    ${GAME_WEB_LIBS}/lib/libogg.a
    ${GAME_WEB_LIBS}/lib/libBulletCollision.a ${GAME_WEB_LIBS}/lib/libLinearMath.a
    ${GAME_WEB_LIBS}/lib/libsqlite3.a)
