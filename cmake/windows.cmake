# Windows build: QVBOX.EXE with its resources, statically linked, and the end-to-end test program.
enable_language(RC)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(QV_STATIC_LINK -static -static-libgcc -static-libstdc++)
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX)

add_library(qvbox_win32 STATIC
    platform/win32/win32_windows.cpp
    platform/win32/win32_keyboard.cpp
    platform/win32/win32_probes.cpp
    platform/win32/win32_accessible.cpp
    platform/win32/win32_system.cpp
    platform/win32/win32_copies.cpp
    platform/win32/win32_dialogs.cpp
)
target_include_directories(qvbox_win32 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qvbox_win32 PUBLIC user32 gdi32 kernel32 advapi32 ntdll)
# The logic needs a platform backend; this build gives it the Win32 one.
target_link_libraries(qvbox_logic PUBLIC qvbox_win32)

add_executable(QVBOX WIN32 main/win32_main.cpp resources/qvbox.rc)
# windres reads the pictures and the icon: redrawing them builds the resources again.
file(GLOB QV_RESOURCE_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.bmp ${CMAKE_SOURCE_DIR}/resources/*.ico)
set_source_files_properties(resources/qvbox.rc PROPERTIES OBJECT_DEPENDS "${QV_RESOURCE_PICTURES}")
set_target_properties(QVBOX PROPERTIES OUTPUT_NAME QVBOX SUFFIX .EXE)
target_include_directories(QVBOX PRIVATE ${CMAKE_SOURCE_DIR}/resources)
target_link_libraries(QVBOX PRIVATE qvbox_logic)
# Without the debugging sections that the static runtime libraries bring (half of the file): Wine
# starts the smaller program measurably sooner.
target_link_options(QVBOX PRIVATE ${QV_STATIC_LINK} -s)

if(EXISTS ${CMAKE_SOURCE_DIR}/siblings/CMakeLists.txt)
    add_subdirectory(siblings)
endif()
# The product alone, what `make run` installs: the panel and the stand-ins for the other programs.
add_custom_target(product)
add_dependencies(product QVBOX)
foreach(program QVSAVER QVPLAYER QVPIPE QVNTSCP VANTREL)
    if(TARGET ${program})
        add_dependencies(product ${program})
    endif()
endforeach()

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
    add_subdirectory(tests/e2e)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/contract/CMakeLists.txt)
    add_subdirectory(tests/contract)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
    add_subdirectory(bench)
endif()
