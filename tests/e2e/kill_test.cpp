// The panel ended by TerminateProcess at a random moment after "Yes" at the close prompt: whenever
// the end comes, TARVOLT.INI is byte for byte the old file or the new one, never a torn one. A
// temporary TARVOLT.INI.NEW may be left behind. The same through a TARVOLT.INI that is a link to a
// file not there yet: that file is missing or the new one, never an empty or a torn one, and the
// settings file is still the link.
//
// QV_KILL_ROUNDS sets the number of rounds (20 by default), QV_KILL_SEED the random seed (by default
// one from the clock, printed so that a failing run can be repeated). The last line of output,
// "QV-FIGURES kill ...", gives the counts for the reliability figures.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr int kDefaultRounds = 20;
constexpr int kCalibrationRounds = 3;
// The kill window is the longest save seen in calibration, from "Yes" until the new file is in
// place, with this margin, so that the kills cover the whole save and some come after it.
constexpr double kWindowMargin = 1.5;
constexpr long long kMinimumWindowUs = 5000;

// The file in the writer's layout with every key; the panel opens at the position it holds.
std::vector<std::string> Layout(const std::string& soundtrack) {
    return SettingsFileLines({.soundtrack = soundtrack});
}

// The old file also holds keys that a save drops, so that old and new differ in length as well.
std::string OldFile() {
    return CrLfLines(Layout("YES")) + CrLfLines({"SCP START POSX = 5", "VIDEO SOUND TYPE = 2"});
}
// What the save writes after one click on Sound.
std::string NewFile() {
    return CrLfLines(Layout("NO"));
}

std::string Title() {
    return "NET ZEMO 2.0 - MASTER CONTROL";
}

long long MicrosecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
}

// How a round ended.
struct Outcome {
    bool started = false;  // the panel came up and asked the question
    bool endedBeforeKill = false;
    bool leftTemporary = false;
    std::optional<std::string> file;
    long long replacedUs = 0;  // from "Yes" until the new file was in place, when it was not ended
};

// The size of the file, without opening it (an open handle would make the save's replace fail).
long long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// What a round saves to: the settings file itself, or the file that a settings file link leads to.
struct SaveTarget {
    std::string watched;            // the file whose content counts
    std::string title;              // of the panel on it
    std::function<bool()> prepare;  // puts the old state in place
};

class KillDuringSave : public PanelTest {
protected:
    // Starts the panel on the old state, clicks Sound and Close, answers "Yes"; ends the panel
    // `killAfterUs` microseconds later (never, when negative: then it waits until the watched file has
    // `newSize` bytes, or the panel has ended when that is not known) and waits for it to be gone.
    Outcome Round(const SaveTarget& t, long long killAfterUs, long long newSize) {
        Outcome o;
        EXPECT_TRUE(RemoveFile(t.watched + ".NEW"));
        EXPECT_TRUE(t.prepare());
        ChildProcess* p = StartPanel();
        if (!p) return o;
        HWND panel = nullptr;
        EXPECT_TRUE(WaitForPanel(t.title, &panel, p->Pid()));
        if (!panel) return o;
        EXPECT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
        HWND box = WaitForChoiceBoxOf(p->Pid());
        EXPECT_TRUE(box) << "no question at close";
        if (!box) return o;
        o.started = true;

        LARGE_INTEGER yes;
        QueryPerformanceCounter(&yes);
        PostMessageA(box, WM_COMMAND, 101, 0);  // "Yes"
        if (killAfterUs >= 0) {
            // A busy wait: Sleep is too coarse for the few milliseconds that a save takes.
            while (MicrosecondsSince(yes) < killAfterUs) {
            }
            o.endedBeforeKill = !p->Running();
            TerminateProcess(p->Handle(), 0xDEAD);
        } else {
            while ((newSize < 0 || FileSize(t.watched) != newSize) && p->Running() &&
                   MicrosecondsSince(yes) < kExitTimeoutMs * 1000LL) {
            }
            o.replacedUs = MicrosecondsSince(yes);
        }
        EXPECT_TRUE(p->WaitForExit(kExitTimeoutMs)) << "the panel still runs";
        o.file = ReadWholeFile(t.watched);
        o.leftTemporary = ReadWholeFile(t.watched + ".NEW").has_value();
        EndStartedProcesses();
        return o;
    }

    // Saves without a kill, which tell how long a save takes here, then `rounds` rounds each killed at a
    // random moment within that time and a margin: the watched file must always be `before` or the
    // file the saves write (`after`, when it is known). Prints the figures as "QV-FIGURES <label> ...".
    void KillRounds(const SaveTarget& t, const std::optional<std::string>& before,
                    const std::optional<std::string>& after, const char* label) {
        const int rounds = std::max(1, EnvironmentNumber("QV_KILL_ROUNDS", kDefaultRounds));
        const unsigned seed =
            static_cast<unsigned>(EnvironmentNumber("QV_KILL_SEED", static_cast<int>(GetTickCount() & 0x7FFFFFFF)));
        std::printf("%s: kill rounds: %d, seed: %u (QV_KILL_SEED repeats a run)\n", label, rounds, seed);

        // Saves that are not interrupted: they all write the same file, which the first one tells when
        // it is not known, and they tell how long a save takes here.
        std::optional<std::string> saved = after;
        long long longestSaveUs = 0;
        for (int i = 0; i < kCalibrationRounds; ++i) {
            SCOPED_TRACE("save without a kill, " + std::to_string(i + 1));
            const Outcome o = Round(t, -1, saved ? static_cast<long long>(saved->size()) : -1);
            ASSERT_TRUE(o.started);
            ASSERT_TRUE(o.file) << "the uninterrupted save wrote nothing";
            if (saved) {
                ASSERT_EQ(o.file, saved) << "the uninterrupted saves wrote different files";
                longestSaveUs = std::max(longestSaveUs, o.replacedUs);
            }
            saved = o.file;
            EXPECT_FALSE(o.leftTemporary);
        }
        ASSERT_NE(saved, before) << "the save changed nothing";
        const long long windowUs = std::max(kMinimumWindowUs, static_cast<long long>(longestSaveUs * kWindowMargin));
        std::printf("longest save: %lld us; kills fall from 0 to %lld us after \"Yes\"\n", longestSaveUs, windowUs);

        std::mt19937 random(seed);
        std::uniform_int_distribution<long long> delay(0, windowUs);
        int old = 0, neu = 0, endedBeforeKill = 0, temporaries = 0, torn = 0, notStarted = 0;
        for (int i = 0; i < rounds; ++i) {
            const long long killAfterUs = delay(random);
            SCOPED_TRACE("round " + std::to_string(i + 1) + ", killed " + std::to_string(killAfterUs) +
                         " us after Yes");
            const Outcome o = Round(t, killAfterUs, -1);
            if (!o.started) {
                ++notStarted;
                continue;
            }
            if (o.file == before) {
                ++old;
            } else if (o.file == saved) {
                ++neu;
            } else {
                ++torn;
                ADD_FAILURE() << t.watched << " is neither as before nor the new file: "
                              << (o.file ? std::to_string(o.file->size()) + " bytes" : std::string("missing"));
            }
            if (o.endedBeforeKill) ++endedBeforeKill;
            if (o.leftTemporary) ++temporaries;
        }
        EXPECT_EQ(torn, 0);
        EXPECT_EQ(notStarted, 0);
        std::printf(
            "QV-FIGURES %s rounds=%d old=%d new=%d ended-before-kill=%d temporary-left=%d torn=%d "
            "not-started=%d window-us=%lld seed=%u\n",
            label, rounds, old, neu, endedBeforeKill, temporaries, torn, notStarted, windowUs, seed);
        std::fflush(stdout);
        RemoveFile(t.watched + ".NEW");
    }
};

TEST_F(KillDuringSave, TheSettingsFileIsAlwaysTheOldOrTheNewOne) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const SaveTarget t{path, Title(), [path] { return WriteWholeFile(path, OldFile()); }};
    KillRounds(t, OldFile(), NewFile(), "kill");
}

// TARVOLT.INI is a link to a file that is not there yet: that file is missing or whole, never empty.
TEST_F(KillDuringSave, AFileThatALinkLeadsToIsAlwaysMissingOrTheNewOne) {
    const std::string path = WindowsFile("TARVOLT.INI");
    const std::string real = std::string(kPanelDirectory) + "\\SETTINGS\\REAL.INI";
    ASSERT_TRUE(MakeLinkToMissingFile(real, path));
    const SaveTarget t{real, MasterControlTitle(), [real] { return RemoveFile(real); }};
    KillRounds(t, std::nullopt, std::nullopt, "kill-link");
    EXPECT_TRUE(StillALinkThenRemoved(real, path));
}

}  // namespace
}  // namespace e2e
