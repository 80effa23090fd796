// qvbox_e2e.exe: the end-to-end tests, or with --fake-saver the stand-in screen saver they start.
#include <cstring>

#include "tests/e2e/e2e_support.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], e2e::kFakeSaverArgument) == 0) return e2e::RunFakeSaver();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
