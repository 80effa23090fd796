# End-to-end tests: the Windows build's qvbox_e2e.exe drives its QVBOX.EXE under Wine on a private
# Xvfb, in two lanes. The plain lane runs every suite without a window manager (Managed=N, Wine draws
# the frames); the window manager lane runs the suites named below again under openbox (Managed=Y), as
# the panel is used on a desktop. Each lane has a ctest fixture that prepares a fresh prefix, the
# display (and openbox) and a persistent wine server once per run (tools/wine-env.sh); each GoogleTest
# suite is one ctest entry, run one after another within its lane through run-e2e.sh; the clean-up
# stops what the setup started. The two lanes run side by side.
set(QV_E2E_EXE ${QV_WIN_BUILD_DIR}/qvbox_e2e.exe)
set(QV_E2E_RUN ${CMAKE_SOURCE_DIR}/tests/e2e/run-e2e.sh)
set(QV_WINE_ENV ${CMAKE_SOURCE_DIR}/tools/wine-env.sh)

# The suites that run under the window manager too: where the focus, the boxes, the hand-over between
# copies and the keyboard meet one. To run another suite there, add its name.
set(QV_E2E_WINDOW_MANAGER_SUITES
    FocusAndBoxes Keyboard MinutesBox PasswordBox PlayAndMonitorChoices OptionsAndHelp SecondStart HandOver)

# The suites, read from the TEST, TEST_F and TEST_P lines of the test sources (configure runs again
# when a source changes); e2e/suites-registered checks them against the program's own list.
file(GLOB QV_E2E_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_E2E_TEST_SOURCES})
set(QV_E2E_SUITES "")
foreach(source IN LISTS QV_E2E_TEST_SOURCES)
    file(STRINGS ${source} lines REGEX "^[ \t]*TEST(_F|_P)?\\([ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*,")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*TEST(_F|_P)?\\([ \t]*([A-Za-z_][A-Za-z0-9_]*).*$" "\\2" suite "${line}")
        list(APPEND QV_E2E_SUITES ${suite})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES QV_E2E_SUITES)
list(SORT QV_E2E_SUITES)
if(NOT QV_E2E_SUITES)
    message(FATAL_ERROR "no end-to-end test suites found in tests/e2e/*.cpp")
endif()
foreach(suite IN LISTS QV_E2E_WINDOW_MANAGER_SUITES)
    if(NOT suite IN_LIST QV_E2E_SUITES)
        message(FATAL_ERROR "QV_E2E_WINDOW_MANAGER_SUITES names ${suite}, which no test of tests/e2e/*.cpp has")
    endif()
endforeach()

# One lane: NAME is the prefix of its tests' names and of its files in the build folder; the setup gets
# the further arguments (window-manager for openbox).
function(qv_e2e_lane name suites)
    set(prefix ${CMAKE_BINARY_DIR}/${name}-prefix)
    set(state ${CMAKE_BINARY_DIR}/${name}-state.sh)
    set(fixture qv_${name})
    string(REPLACE "-" "_" fixture ${fixture})
    set(lock ${fixture}_wine)  # one prefix and one display: the lane's suites run one at a time
    add_test(NAME ${name}/setup
        COMMAND bash ${QV_WINE_ENV} test-setup ${prefix} ${state} ${QV_WIN_BUILD_DIR}
                ${CMAKE_BINARY_DIR}/${name}-setup.log ${ARGN})
    set_tests_properties(${name}/setup PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 180 LABELS e2e)
    add_test(NAME ${name}/cleanup COMMAND bash ${QV_WINE_ENV} test-cleanup ${state})
    set_tests_properties(${name}/cleanup PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60 LABELS e2e)
    foreach(suite IN LISTS suites)
        add_test(NAME ${name}/${suite}
            COMMAND bash ${QV_E2E_RUN} ${state} ${QV_E2E_EXE} "--gtest_filter=${suite}.*:*/${suite}.*")
        set_tests_properties(${name}/${suite} PROPERTIES
            FIXTURES_REQUIRED ${fixture} RESOURCE_LOCK ${lock} TIMEOUT 180 LABELS e2e)
    endforeach()
    # For the tests that share the lane's fixture.
    set(QV_E2E_LANE_STATE ${state} PARENT_SCOPE)
    set(QV_E2E_LANE_FIXTURE ${fixture} PARENT_SCOPE)
    set(QV_E2E_LANE_LOCK ${lock} PARENT_SCOPE)
endfunction()

qv_e2e_lane(e2e "${QV_E2E_SUITES}")
# The plain lane's state and lock, which the contract test (tests/contract/contract_tests.cmake) shares.
set(QV_E2E_STATE ${QV_E2E_LANE_STATE})
set(QV_E2E_LOCK ${QV_E2E_LANE_LOCK})
add_test(NAME e2e/suites-registered
    COMMAND bash ${QV_E2E_RUN} ${QV_E2E_STATE} ${QV_E2E_EXE} --expect-suites ${QV_E2E_SUITES})
set_tests_properties(e2e/suites-registered PROPERTIES
    FIXTURES_REQUIRED ${QV_E2E_LANE_FIXTURE} RESOURCE_LOCK ${QV_E2E_LOCK} TIMEOUT 60 LABELS e2e)

# The names suite runs under the code pages that people use, one entry each: Wine takes the ANSI code
# page from LANG (tools/install-deps.sh makes the locales).
set(QV_E2E_NAMES_SUITE NamesInEveryScript)
if(QV_E2E_NAMES_SUITE IN_LIST QV_E2E_SUITES)
    set_tests_properties(e2e/${QV_E2E_NAMES_SUITE} PROPERTIES ENVIRONMENT "LANG=en_US.UTF-8;LC_ALL=en_US.UTF-8")
    foreach(entry IN ITEMS "1251:ru_RU.UTF-8" "932:ja_JP.UTF-8")
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 codepage)
        list(GET entry 1 locale)
        add_test(NAME e2e/${QV_E2E_NAMES_SUITE}@${codepage}
            COMMAND bash ${QV_E2E_RUN} ${QV_E2E_STATE} ${QV_E2E_EXE} "--gtest_filter=${QV_E2E_NAMES_SUITE}.*")
        set_tests_properties(e2e/${QV_E2E_NAMES_SUITE}@${codepage} PROPERTIES
            FIXTURES_REQUIRED ${QV_E2E_LANE_FIXTURE} RESOURCE_LOCK ${QV_E2E_LOCK} TIMEOUT 180 LABELS e2e
            ENVIRONMENT "LANG=${locale};LC_ALL=${locale}")
    endforeach()
endif()

qv_e2e_lane(e2e-wm "${QV_E2E_WINDOW_MANAGER_SUITES}" window-manager)

# `make run` draws the panel's frame through the window manager only when one answers on the display
# (tools/run.sh, on an Xvfb of its own with and without openbox).
add_test(NAME run/WindowManagerChoice
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/run-choice-test.sh ${CMAKE_BINARY_DIR}/run-choice)
set_tests_properties(run/WindowManagerChoice PROPERTIES TIMEOUT 180 LABELS e2e)
