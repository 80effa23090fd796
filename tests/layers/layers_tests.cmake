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

# The program's logic keeps its state in the record that the entry hands down: its library holds no
# variable of its own. A small library with a file-local counter and a constant table shows that the
# check finds the one and leaves the other.
add_test(NAME layers/TheLogicHoldsNoStateOfItsOwn
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-no-globals.sh $<TARGET_FILE:qvbox_logic>)
set(QV_STATE_FIXTURE ${CMAKE_BINARY_DIR}/layers_state_fixture/state.cpp)
file(WRITE ${QV_STATE_FIXTURE}
     "namespace {\nint g_count = 0;\nconst int kTable[] = {3, 5};\n}  // namespace\n"
     "int NextCount() { static int calls; ++calls; return ++g_count; }\nint TableEntry(int i) { return kTable[i]; }\n")
add_library(qv_layers_state_fixture STATIC ${QV_STATE_FIXTURE})
add_test(NAME layers/AVariableOfALibraryIsReported
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-no-globals.sh $<TARGET_FILE:qv_layers_state_fixture>)
set_tests_properties(layers/AVariableOfALibraryIsReported PROPERTIES
    PASS_REGULAR_EXPRESSION "state outside the record: .*g_count.*state outside the record: NextCount\\(\\)::calls.*2 variable\\(s\\)"
    FAIL_REGULAR_EXPRESSION "kTable")
