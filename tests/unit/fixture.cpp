// Sequence comparison for the tests.
#include "tests/unit/fixture.h"

#include <sstream>

namespace qvtest {

::testing::AssertionResult SameSequence(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "sequences differ\n";
    size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        out << (e == a ? "   " : " ! ") << i << ": expected " << e << "\n" << "        actual   " << a << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace qvtest
