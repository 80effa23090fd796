// Sibling-program launchers.
#include "saver/launchers.h"

namespace qv {

void TestSaver() {}
void PlayMediaFile() {}
void TestStream() {}
void OpenStreamPreferences() {}
void AwaitSiblingFinish(plat::Process) {}

}  // namespace qv
