// The shared text and path helpers.
#include <gtest/gtest.h>

#include "base/text.h"

using namespace qv;

TEST(TextHelpers, CaseFormsChangeOnlyTheirRangesAndKeepEveryOtherCharacter) {
    EXPECT_EQ(UpperCase("abz AZ 09 àþÿß÷"), "ABZ AZ 09 ÀÞÿß÷");
    EXPECT_EQ(LowerCase("ABZ az 09 ÀÞß×¿"), "abz az 09 àþß×¿");
    // Other scripts pass unchanged, byte for byte: their UTF-8 bytes are never taken for letters.
    EXPECT_EQ(UpperCase("видео 動画 łódź"), "видео 動画 łÓDź");
    EXPECT_EQ(LowerCase("ВИДЕО アニメ ŁÓDŹ"), "ВИДЕО アニメ ŁódŹ");
}

TEST(TextHelpers, PathPartsSplitAtTheLastBackslashOnly) {
    struct Case {
        const char* path;
        const char* name;
        const char* dir;
    };
    const Case cases[] = {
        {"C:\\A\\B.AVI", "B.AVI", "C:\\A"},
        {"C:\\B.AVI", "B.AVI", "C:"},
        {"B.AVI", "B.AVI", ""},
        {"C:\\A\\", "", "C:\\A"},
        {"C:/A/B.AVI", "C:/A/B.AVI", ""},
        {"", "", ""},
        // The backslash after ソ and 表 (whose second bytes are 0x5C in code page 932) is the only one.
        {"C:\\動画\\アニメ表示ソ.avi", "アニメ表示ソ.avi", "C:\\動画"},
        {"C:\\動画\\ソフト\\表示.avi", "表示.avi", "C:\\動画\\ソフト"},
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
