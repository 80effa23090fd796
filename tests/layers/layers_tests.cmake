# The include check on the program's folders, and the same check on a small tree with an include of a
# folder above, which it must report with the file, the line and the header.
add_test(NAME layers/IncludesGoOnlyDownward
         COMMAND ${CMAKE_COMMAND} -DQV_SOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)

set(QV_LAYERS_FIXTURE ${CMAKE_BINARY_DIR}/layers_fixture)
file(WRITE ${QV_LAYERS_FIXTURE}/panel/upward.cpp
     "#include \"panel/upward.h\"\n#include \"settings/settings.h\"\n#include \"app/event_loop.h\"\n")
file(WRITE ${QV_LAYERS_FIXTURE}/settings/unplaced.h "#include \"base/text.h\"\n#include \"tests/unit/fixture.h\"\n")
file(WRITE ${QV_LAYERS_FIXTURE}/siblings/other.cpp "#include \"protocol/messages.h\"\n#include \"pump/message_pump.h\"\n")
add_test(NAME layers/AnIncludeOfAFolderAboveIsReported
         COMMAND ${CMAKE_COMMAND} -DQV_SOURCE_DIR=${QV_LAYERS_FIXTURE} -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)
# Every bad include named, none of the good ones, and the run failing.
set_tests_properties(layers/AnIncludeOfAFolderAboveIsReported PROPERTIES
    PASS_REGULAR_EXPRESSION "settings/unplaced.h:2: includes \"tests/unit/fixture.h\", but tests/ has no place.*panel/upward.cpp:3: includes \"app/event_loop.h\", a header of app/, which is not below panel/.*siblings/other.cpp:2: includes \"pump/message_pump.h\".*3 include\\(s\\) against the order"
    FAIL_REGULAR_EXPRESSION "upward.cpp:[12]:|unplaced.h:1:|other.cpp:1:")
