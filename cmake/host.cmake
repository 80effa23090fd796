# Host build: the logic against the in-memory platform, unit tests under the sanitizers.
option(QV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
if(QV_SANITIZE)
    set(QV_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()

# The logic needs a platform backend; this build gives it the in-memory one.
add_library(qvbox_memplat STATIC platform/memory/memory_platform.cpp platform/memory/memory_windows.cpp
    platform/memory/memory_system.cpp platform/memory/memory_dialogs.cpp)
target_include_directories(qvbox_memplat PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qvbox_logic PUBLIC qvbox_memplat)
if(QV_SANITIZE)
    foreach(target qvbox_logic qvbox_memplat)
        target_compile_options(${target} PUBLIC ${QV_SAN_FLAGS})
        target_link_options(${target} PUBLIC ${QV_SAN_FLAGS})
    endforeach()
endif()

# The fuzz build (clang): coverage for the logic, and the libFuzzer targets instead of the tests.
option(QV_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(QV_FUZZ)
    target_compile_options(qvbox_logic PUBLIC -fsanitize=fuzzer-no-link)
    add_subdirectory(${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_BINARY_DIR}/fuzz)
    return()
endif()

enable_testing()

# Every C++ file of the tree is in the format of .clang-format.
add_test(NAME format COMMAND bash ${CMAKE_SOURCE_DIR}/tests/format/check-format.sh ${CMAKE_SOURCE_DIR})
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB QV_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/contract/*.cpp ${CMAKE_SOURCE_DIR}/tests/contract/memory/*.cpp)
add_executable(qvbox_unit_tests ${QV_UNIT_TEST_SOURCES})
include(${CMAKE_SOURCE_DIR}/tests/data/canonical_settings.cmake)
qv_use_canonical_settings(qvbox_unit_tests)
target_link_libraries(qvbox_unit_tests PRIVATE qvbox_logic GTest::gtest GTest::gmock GTest::gtest_main)
gtest_discover_tests(qvbox_unit_tests DISCOVERY_TIMEOUT 60)
include(${CMAKE_SOURCE_DIR}/tests/layers/layers_tests.cmake)
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
    add_subdirectory(bench)
endif()

# End-to-end tests run the Windows build under Wine; they are registered when that build is given.
set(QV_WIN_BUILD_DIR "" CACHE PATH "Directory of the Windows build, for the end-to-end tests")
if(QV_WIN_BUILD_DIR)
    include(${CMAKE_SOURCE_DIR}/tests/e2e/e2e_tests.cmake)
    include(${CMAKE_SOURCE_DIR}/tests/contract/contract_tests.cmake)
endif()
