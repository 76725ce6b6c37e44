# The game for the browser (build-web/, made by scripts/build-web from the same sources).
set(WEB_BUILD_DIR ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "The browser build's folder, for its tests")
find_program(DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
add_test(NAME web_build_plays_a_level
    COMMAND ${DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/web_build_test.py)
set_tests_properties(web_build_plays_a_level PROPERTIES TIMEOUT 240 SKIP_REGULAR_EXPRESSION "skipped"
    ENVIRONMENT "WEB_BUILD_DIR=${WEB_BUILD_DIR}")

# A pupil's whole walk in Debian's headless chromium against the reference portal serving /play:
# scripts/test --full runs it (label browser-game); WEB_SCREENSHOTS=<folder> keeps the pictures.
add_test(NAME web_game_in_chromium
    COMMAND ${DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/web_game_in_chromium_test.py)
set_tests_properties(web_game_in_chromium PROPERTIES TIMEOUT 600 LABELS browser-game
    ENVIRONMENT "WEB_BUILD_DIR=${WEB_BUILD_DIR};PORTAL_SERVER_BIN=$<TARGET_FILE:portal-server>;PORTAL_ADMIN_BIN=$<TARGET_FILE:portal-admin>;GAME_EXECUTABLE=$<TARGET_FILE:game>")

# The browser's HTTP transport alone (build-web/http_probe.js) in headless chromium against a
# loopback server that answers too slowly, too big or with a redirect.
add_test(NAME web_http_transport_in_chromium
    COMMAND ${DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/http_fetch_in_chromium_test.py)
set_tests_properties(web_http_transport_in_chromium PROPERTIES TIMEOUT 120 LABELS browser-game
    ENVIRONMENT "WEB_BUILD_DIR=${WEB_BUILD_DIR}")
