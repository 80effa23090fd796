// Inputs that the fuzz targets (fuzz/) found to break a property, each with the result it must give
// now. The fuzz targets state the properties; these cases keep the fixes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "protocol/messages.h"
#include "saver/install.h"
#include "settings/text.h"

namespace {

std::string PathIn(const std::string& directory) { return qv::SaverCommandPath(directory, qv::SaverProgram); }

const std::string P = PathIn("C:\\NETZEMO\\");     // C:\NETZEMO\QVSAVER.EXE
const std::string p = qv::LowerCase(P);
const std::string N = PathIn("\\NETZEMO\\");       // \NETZEMO\QVSAVER.EXE, the end of P
const std::string C = PathIn(",X\\");              // ,X\QVSAVER.EXE: begins with a separator
const std::string B = PathIn(" ");                 // " \QVSAVER.EXE": begins with a blank

struct OffCase {
    const char* name;
    std::string path;
    std::string run;
    std::string off;                     // what switching off writes now
    std::optional<std::string> before;   // what it wrote before the fix, where that broke the property
};

const OffCase kOffCases[] = {
    // Nothing left before the path but its separator: the single blank, not an empty value.
    {"one separator before, two characters after", P, "," + P + ",A", " ", ""},
    {"one other character before, two after", P, "\n" + p + "\xDA" "1", "\n", ""},
    // The path ends a longer entry: what is left of that entry keeps its separator from the next one.
    {"ending a longer entry, another entry after", N, P + ",C:\\TOOLS\\A.EXE", "C:,C:\\TOOLS\\A.EXE",
     "C:C:\\TOOLS\\A.EXE"},
    {"ending a longer entry, the path twice after", P, "\x85" + p + "," + P + P, "\x85," + P + P, "\x85" + P + P},
    {"ending a longer entry at the end", N, "C:\\A.EXE," + P, "C:\\A.EXE,C:", "C:\\A.EXE,C"},
    // The path begins with a separator: that separator stands between the entry before and the rest.
    {"beginning with a comma, between two entries", C, "C:\\A.EXE" + C + ",C:\\B.EXE", "C:\\A.EXE,C:\\B.EXE",
     "C:\\A.EXEC:\\B.EXE"},
    {"beginning with a comma, last", C, "C:\\A.EXE" + C, "C:\\A.EXE", "C:\\A.EX"},
    {"beginning with a blank, between two entries", B, "C:\\A.EXE" + B + ",C:\\B.EXE", "C:\\A.EXE C:\\B.EXE",
     "C:\\A.EXEC:\\B.EXE"},
    {"beginning with a blank, last", B, "C:\\A.EXE" + B, "C:\\A.EXE", "C:\\A.EX"},
    // Found against a first version of the fix, which joined the entry before to the one after.
    {"beginning with a blank, glued to more after", B, std::string("\0\x06n", 3) + B + "\x06" + qv::LowerCase(B),
     std::string("\0\x06n ", 4) + qv::LowerCase(B), std::nullopt},
};

TEST(FuzzRegressions, SwitchingOffKeepsEveryOtherEntryApart) {
    for (const OffCase& c : kOffCases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> off = qv::RunWithoutSaver(c.run, c.path);
        ASSERT_TRUE(off.has_value());
        EXPECT_EQ(*off, c.off);
        if (c.before) {
            EXPECT_NE(*off, *c.before);
        }
    }
}

TEST(FuzzRegressions, APathBeginningWithASeparatorIsAddedAndRemovedWithoutATrace) {
    for (const std::string& path : {C, B}) {
        for (const std::string& run : {std::string("C:\\A.EXE"), std::string("C:\\A.EXE,C:\\B.EXE"), std::string("AB")}) {
            SCOPED_TRACE(path + " / " + run);
            const std::optional<std::string> on = qv::RunWithSaver(run, path);
            ASSERT_TRUE(on.has_value());
            EXPECT_EQ(qv::RunWithoutSaver(*on, path), run.size() > 2 ? run : " ");
        }
    }
}

}  // namespace
