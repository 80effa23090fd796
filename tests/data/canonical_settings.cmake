# The canonical settings file (tests/data/canonical_settings.ini), embedded for the C++ tests and the
# benchmark: qv_use_canonical_settings(TARGET) gives TARGET tests/data/canonical_settings.cpp and the
# file's bytes as a string literal. The seed script and the tools read the same file.
set(QV_CANONICAL_SETTINGS ${CMAKE_SOURCE_DIR}/tests/data/canonical_settings.ini)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_CANONICAL_SETTINGS})
file(READ ${QV_CANONICAL_SETTINGS} qv_canonical_hex HEX)
string(REGEX REPLACE "(..)" "\\\\x\\1" qv_canonical_escaped "${qv_canonical_hex}")
file(WRITE ${CMAKE_BINARY_DIR}/generated/canonical_settings.inc.new "\"${qv_canonical_escaped}\"\n")
configure_file(${CMAKE_BINARY_DIR}/generated/canonical_settings.inc.new
    ${CMAKE_BINARY_DIR}/generated/canonical_settings.inc COPYONLY)

function(qv_use_canonical_settings target)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/data/canonical_settings.cpp)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
