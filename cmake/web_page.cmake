# The browser's game: game.js, game.wasm and game.data (the content folder), and the page around
# them in build-web/play/ (the folder the portal serves under /play), every file but the page, the
# service worker and the manifest named by its hash, each beside its gzip and brotli forms.
target_link_options(game PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=0 -sDYNAMIC_EXECUTION=0
    # SDL2's sound calls these from its own script.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-script-functions.json
    -sENVIRONMENT=web,worker,node
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -lidbfs.js
    --preload-file ${CMAKE_SOURCE_DIR}/content@/content)
set_target_properties(game PROPERTIES SUFFIX ".js")
file(WRITE ${CMAKE_BINARY_DIR}/sdl-script-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/play)
add_custom_command(TARGET game POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/src/platform/web/make_play_folder.py
            --built ${CMAKE_BINARY_DIR} --page ${CMAKE_SOURCE_DIR}/src/platform/web
            --out ${WEB_PAGE_DIR}
    COMMENT "Making the play folder (hashed names, gzip and brotli)"
    VERBATIM)

# The browser's HTTP transport on its own, for its tests in chromium
# (tests/web/http_fetch_in_chromium_test.py): build-web/http_probe.js and .wasm, not served.
add_executable(http_probe ${CMAKE_SOURCE_DIR}/tests/web/http_probe.cpp)
target_link_libraries(http_probe PRIVATE platform)
target_link_options(http_probe PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0)
set_target_properties(http_probe PROPERTIES SUFFIX ".js")
