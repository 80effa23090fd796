// The shared text and path helpers.
#include <gtest/gtest.h>

#include "base/text.h"

using namespace qv;

// Checks case conversion, path splitting and number conversion against literal inputs at the edges
// of what each helper accepts.
TEST(TextHelpers, CaseFormsChangeOnlyTheirRanges) {
    // E0 and FE drop by 0x20 to C0 and DE; FF stays, since the same step would make it DF.
    EXPECT_EQ(UpperCase("abz AZ 09 \xE0\xFE\xFF\xDF"), "ABZ AZ 09 \xC0\xDE\xFF\xDF");
    EXPECT_EQ(LowerCase("ABZ az 09 \xC0\xDE\xDF\xBF"), "abz az 09 \xE0\xFE\xDF\xBF");
}

TEST(TextHelpers, PathPartsSplitAtTheLastBackslashOnly) {
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    };
    // A forward slash doesn't separate, so that path is all name with an empty directory.
    const Case cases[] = {
        {"C:\\A\\B.AVI", "B.AVI", "C:\\A"}, {"C:\\B.AVI", "B.AVI", "C:"},     {"B.AVI", "B.AVI", ""},
        {"C:\\A\\", "", "C:\\A"},           {"C:/A/B.AVI", "C:/A/B.AVI", ""}, {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(DirectoryPart(c.path), c.dir) << c.path;
    }
}

TEST(TextHelpers, NumbersAreReadFromTheStartAndKeptIn16Bits) {
    struct Case {
        const char* text;
        int value;
    };
    // Reading stops at the first character that doesn't fit, so "12abc" gives 12; 32768 clamps to
    // 32767 instead of wrapping negative.
    const Case cases[] = {
        {"05", 5},          {"150", 150},       {"abc", 0},       {"2.9", 2},
        {"   7", 7},        {"-5", -5},         {"-2.9", -2},     {"", 0},
        {"12abc", 12},      {"32767", 32767},   {"32768", 32767}, {"99999999999999999999", 32767},
        {"-32768", -32768}, {"-40000", -32768}, {" - 3", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
    EXPECT_EQ(WriteNumber(-5), "-5");
    EXPECT_EQ(WriteNumber(101), "101");
}
