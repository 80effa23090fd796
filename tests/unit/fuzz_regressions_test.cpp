// Inputs that the fuzz targets (fuzz/) found to break a property, each with the result it must give
// now. The fuzz targets state the properties; these cases keep the fixes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/text.h"
#include "protocol/messages.h"
#include "saver/install.h"

namespace {

std::string PathIn(const std::string& directory) {
    return qv::SaverCommandPath(directory, qv::SaverProgram);
}

const std::string P = PathIn("C:\\NETZEMO\\");  // C:\NETZEMO\QVSAVER.EXE
const std::string p = qv::LowerCase(P);
const std::string N = PathIn("\\NETZEMO\\");  // \NETZEMO\QVSAVER.EXE, the end of P
const std::string C = PathIn(",X\\");         // ,X\QVSAVER.EXE: begins with a separator
const std::string B = " \\QVSAVER.EXE";       // begins with a blank

// Inputs on which the editor that looked for the path as a part of the text cut other entries. Read
// entry by entry, an entry that only contains the path, or a path with separators that stands
// unquoted, names no saver: the value stays as it is.
struct OffCase {
    const char* name;
    std::string path;
    std::string run;
    std::optional<std::string> off;  // what switching off writes now; nothing: "Run" is left alone
    std::string before;              // what the old editor wrote
};

const OffCase kOffCases[] = {
    {"one separator before, two characters after", P, "," + P + ",A", ",A", ""},
    {"one other character before, two after", P,
     "\n" + p +
         "\xDA"
         "1",
     std::nullopt, ""},
    // The longer entry starts the saver's program of another directory: it goes, the other entries stay whole.
    {"ending a longer entry, another entry after", N, P + ",C:\\TOOLS\\A.EXE", "C:\\TOOLS\\A.EXE",
     "C:C:\\TOOLS\\A.EXE"},
    {"ending a longer entry, the path twice after", P, "\x85" + p + "," + P + P, std::nullopt, "\x85" + P + P},
    {"ending a longer entry at the end", N, "C:\\A.EXE," + P, "C:\\A.EXE", "C:\\A.EXE,C"},
    {"beginning with a comma, between two entries", C, "C:\\A.EXE" + C + ",C:\\B.EXE", std::nullopt,
     "C:\\A.EXEC:\\B.EXE"},
    {"beginning with a comma, last", C, "C:\\A.EXE" + C, std::nullopt, "C:\\A.EX"},
    {"beginning with a blank, between two entries", B, "C:\\A.EXE" + B + ",C:\\B.EXE", std::nullopt,
     "C:\\A.EXEC:\\B.EXE"},
    {"beginning with a blank, last", B, "C:\\A.EXE" + B, std::nullopt, "C:\\A.EX"},
    {"beginning with a blank, glued to more after", B, std::string("\0\x06n", 3) + B + "\x06" + qv::LowerCase(B),
     std::nullopt, std::string("\0\x06n ", 4) + qv::LowerCase(B)},
    // Quoted, a path with separators is one entry.
    {"beginning with a comma, quoted", C, "C:\\A.EXE,\"" + C + "\",C:\\B.EXE", "C:\\A.EXE,C:\\B.EXE", ""},
    {"beginning with a blank, quoted, last", B, "C:\\A.EXE \"" + B + "\"", "C:\\A.EXE", ""},
};

TEST(FuzzRegressions, SwitchingOffKeepsEveryOtherEntryApart) {
    for (const OffCase& c : kOffCases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> off = qv::RunWithoutSaver(c.run, c.path);
        EXPECT_EQ(off, c.off);
        EXPECT_NE(off, c.before);
    }
}

TEST(FuzzRegressions, APathBeginningWithASeparatorIsAddedQuotedAndRemovedWithoutATrace) {
    for (const std::string& path : {C, B}) {
        for (const std::string& run :
             {std::string("C:\\A.EXE"), std::string("C:\\A.EXE,C:\\B.EXE"), std::string("AB")}) {
            SCOPED_TRACE(path + " / " + run);
            const std::optional<std::string> on = qv::RunWithSaver(run, path);
            EXPECT_EQ(on, "\"" + path + "\"," + run);
            ASSERT_TRUE(on.has_value());
            EXPECT_EQ(qv::RunWithoutSaver(*on, path), run);
        }
    }
}

}  // namespace
