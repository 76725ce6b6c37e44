# Tests that need more than a plain test program.

# The credential store against a real secret service on a private session bus.
add_test(NAME credentials_real_secret_service
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_with_keyring.sh $<TARGET_FILE:platform_tests>
            --gtest_filter=CredentialServiceTest.*)
set_tests_properties(credentials_real_secret_service PROPERTIES
    TIMEOUT 60 FAIL_REGULAR_EXPRESSION "SKIPPED|FAILED")

# Content checks: the localisation tables, and the generators' own tests.
find_program(PYTHON3 python3 REQUIRED)
add_test(NAME localisation_tables_agree
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/localisation/check_tables.py
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME localisation_checker_refuses_broken_tables
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/localisation/check_tables.py
            --dir ${CMAKE_SOURCE_DIR}/tools/localisation/fixtures/broken
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(localisation_checker_refuses_broken_tables PROPERTIES
    PASS_REGULAR_EXPRESSION "gc_DE.json: key 'hud.score': missing")
add_test(NAME localisation_tools_selftest
    COMMAND ${PYTHON3} -m unittest discover -s tools/localisation -p "test_*.py"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME logo_and_tutorial_art_selftest
    COMMAND ${PYTHON3} -m unittest discover -s tools/logo -p "test_*.py"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The folders of src/ include one another only as the layering allows (README, "Architecture").
add_test(NAME source_layers_hold
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/layers/check_layers.py
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME source_layers_selftest
    COMMAND ${PYTHON3} -m unittest discover -s tools/layers -p "test_*.py"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The challenge content: all twenty files, their pictures, and a broken fixture refused.
add_test(NAME challenge_content_check
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check_content.py
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME challenge_content_checker_refuses_broken_fixture
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check_content.py tests/fixtures/content_broken
            --levels 1 2 --sources tests/fixtures/content_broken/sources
            --expect-failures tests/fixtures/content_broken/expected_failures.txt
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# Each rule of the checker against a sound level with one fault planted in it.
add_test(NAME challenge_content_checker_selftest
    COMMAND ${PYTHON3} -m unittest discover -s tools -p "test_check_content.py"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME challenge_slides_up_to_date
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/slides/make_slides.py --check
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
add_test(NAME challenge_slides_selftest
    COMMAND ${PYTHON3} -m unittest discover -s tools/slides -p "test_*.py"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The levels' scene names, as the game lists them (src/shared/levels.h).
file(STRINGS ${CMAKE_SOURCE_DIR}/src/shared/levels.h _level_lines REGEX "^    {[0-9]+, \"[a-z]+-level\"")
set(GAME_LEVEL_SCENES)
foreach(_line ${_level_lines})
    string(REGEX MATCH "\"([a-z]+-level)\"" _ "${_line}")
    list(APPEND GAME_LEVEL_SCENES ${CMAKE_MATCH_1})
endforeach()
list(LENGTH GAME_LEVEL_SCENES _level_count)
if(_level_count LESS 1)
    message(FATAL_ERROR "src/shared/levels.h names no level scene")
endif()

# Seeded whole runs: each level's demo-player run pinned to its score, coins, segments and
# crashes (tests/fixtures/seeded_runs.json; tools/seeded_runs.py --print shows new figures).
foreach(level ${GAME_LEVEL_SCENES})
    add_test(NAME seeded_run_${level}
        COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/seeded_runs.py --game $<TARGET_FILE:game>
                --check --level ${level}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(seeded_run_${level} PROPERTIES TIMEOUT 120)
endforeach()

# The .deb unpacked into a temporary root: dependencies, files, the installed game started
# headless from another folder with its own content, and the desktop validators.
add_test(NAME installed_package_runs
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/installed_package_test.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_SOURCE_DIR})
set_tests_properties(installed_package_runs PROPERTIES TIMEOUT 240)

# The portal's .deb: dependencies, files, the systemd unit's checks, the maintainer scripts on a
# temporary root, and the unpacked portal-server started with the unit's command line.
add_test(NAME portal_package_runs
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/packaging/portal_package_test.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_SOURCE_DIR})
set_tests_properties(portal_package_runs PROPERTIES TIMEOUT 120)

# The web client and the game's portal client (tests/portal_client) run against an HTTPS server
# of the test's own.
# Debian builds cpp-httplib as a shared library with OpenSSL support; pkg-config says how to use it.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_sources(portal_client_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/portal_client/test_portal.cpp)
# The reference portal's own test helpers start its throwaway PostgreSQL cluster.
target_link_libraries(portal_client_tests PRIVATE PkgConfig::HTTPLIB portal_test_support)

# The full suite's soak: the demo player through every level for ten game minutes each, in the
# sanitizer build (scripts/test --full turns GAME_SOAK on).
if(GAME_SOAK)
    foreach(level ${GAME_LEVEL_SCENES})
        add_test(NAME soak_${level}
            COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/sanitizers/soak.sh $<TARGET_FILE:game> ${level} 10)
        set_tests_properties(soak_${level} PROPERTIES LABELS soak TIMEOUT 900)
    endforeach()
endif()

# The game for the browser.
include(${CMAKE_CURRENT_SOURCE_DIR}/web/web_tests.cmake)
