// qvbox_e2e.exe: the end-to-end tests, or with --fake-saver (--stubborn-saver) the stand-in screen
// saver they start; copied as QVNTSCP.EXE, a streaming preferences program that crashes.
#include <cstring>

#include "tests/e2e/e2e_support.h"

int main(int argc, char** argv) {
    if (e2e::OwnProgramName() == e2e::kCrashingStreamProgramName) return e2e::RunCrashingStreamProgram();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], e2e::kFakeSaverArgument) == 0) return e2e::RunFakeSaver();
        if (std::strcmp(argv[i], e2e::kStubbornSaverArgument) == 0) return e2e::RunFakeSaver(false);
        if (std::strcmp(argv[i], e2e::kSyncReaderArgument) == 0) return e2e::RunSyncReader();
        if (std::strcmp(argv[i], e2e::kSilentHelpArgument) == 0) return e2e::RunSilentHelpWindow();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
