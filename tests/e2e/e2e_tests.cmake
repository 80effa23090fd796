# End-to-end tests: the Windows build's qvbox_e2e.exe drives its QVBOX.EXE under Wine on a private
# Xvfb. A ctest fixture prepares a fresh prefix, the display and a persistent wine server once per
# run (tools/wine-env.sh); each GoogleTest suite is one ctest entry, run one after another through
# run-e2e.sh; the clean-up stops the wine server and the Xvfb that the setup started.
set(QV_E2E_EXE ${QV_WIN_BUILD_DIR}/qvbox_e2e.exe)
set(QV_E2E_PREFIX ${CMAKE_BINARY_DIR}/e2e-prefix)
set(QV_E2E_STATE ${CMAKE_BINARY_DIR}/e2e-state.sh)
set(QV_E2E_SETUP_LOG ${CMAKE_BINARY_DIR}/e2e-setup.log)
set(QV_E2E_RUN ${CMAKE_SOURCE_DIR}/tests/e2e/run-e2e.sh)
set(QV_WINE_ENV ${CMAKE_SOURCE_DIR}/tools/wine-env.sh)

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

set(QV_E2E_LOCK qv_e2e_wine)   # one prefix and one display: the suites run one at a time

add_test(NAME e2e/setup
    COMMAND bash ${QV_WINE_ENV} test-setup ${QV_E2E_PREFIX} ${QV_E2E_STATE} ${QV_WIN_BUILD_DIR} ${QV_E2E_SETUP_LOG})
set_tests_properties(e2e/setup PROPERTIES FIXTURES_SETUP qv_e2e TIMEOUT 180 LABELS e2e)

add_test(NAME e2e/cleanup COMMAND bash ${QV_WINE_ENV} test-cleanup ${QV_E2E_STATE})
set_tests_properties(e2e/cleanup PROPERTIES FIXTURES_CLEANUP qv_e2e TIMEOUT 60 LABELS e2e)

add_test(NAME e2e/suites-registered
    COMMAND bash ${QV_E2E_RUN} ${QV_E2E_STATE} ${QV_E2E_EXE} --expect-suites ${QV_E2E_SUITES})
set_tests_properties(e2e/suites-registered PROPERTIES
    FIXTURES_REQUIRED qv_e2e RESOURCE_LOCK ${QV_E2E_LOCK} TIMEOUT 60 LABELS e2e)

foreach(suite IN LISTS QV_E2E_SUITES)
    add_test(NAME e2e/${suite}
        COMMAND bash ${QV_E2E_RUN} ${QV_E2E_STATE} ${QV_E2E_EXE} "--gtest_filter=${suite}.*:*/${suite}.*")
    set_tests_properties(e2e/${suite} PROPERTIES
        FIXTURES_REQUIRED qv_e2e RESOURCE_LOCK ${QV_E2E_LOCK} TIMEOUT 180 LABELS e2e)
endforeach()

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
            FIXTURES_REQUIRED qv_e2e RESOURCE_LOCK ${QV_E2E_LOCK} TIMEOUT 180 LABELS e2e
            ENVIRONMENT "LANG=${locale};LC_ALL=${locale}")
    endforeach()
endif()
