// Copies of the panel started at the same moment, round after round: after each round exactly one
// panel remains, it answers, the other copies have ended cleanly, and once the last one is closed no
// process of any copy is left.
//
// QV_RACE_COPIES (5 by default) copies per round, QV_RACE_ROUNDS (5 by default) rounds. The last
// line of output, "QV-FIGURES race ...", gives the counts for the reliability figures.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr int kDefaultCopies = 5;
constexpr int kDefaultRounds = 5;
// Each copy waits at most 10 s for the copies before it to pass the start; the bound allows that.
constexpr DWORD kSettlePerCopyMs = 10000;

// Starts `count` copies suspended and then lets them all go at once.
std::vector<std::unique_ptr<ChildProcess>> StartTogether(int count) {
    std::vector<std::unique_ptr<ChildProcess>> copies;
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        PROCESS_INFORMATION pi{};
        if (!CreateChildProcess(kPanelProgram, kPanelProgram, kPanelDirectory, CREATE_SUSPENDED, &pi)) {
            ADD_FAILURE() << "cannot start copy " << i + 1 << " (error " << GetLastError() << ")";
            break;
        }
        threads.push_back(pi.hThread);
        copies.push_back(std::make_unique<ChildProcess>(pi.hProcess, pi.dwProcessId, kPanelProgram));
    }
    for (HANDLE t : threads) ResumeThread(t);
    for (HANDLE t : threads) CloseHandle(t);
    return copies;
}

// The processes that are still running among `pids` or were started by one of them since `since`
// (an older process whose parent's id was given to a copy is not its child).
std::vector<ProcessEntry> LeftBehind(const std::set<DWORD>& pids, ULONGLONG since) {
    std::vector<ProcessEntry> left;
    for (const ProcessEntry& p : RunningProcesses())
        if (pids.count(p.pid) || (pids.count(p.parent) && p.created >= since && p.pid != GetCurrentProcessId()))
            left.push_back(p);
    return left;
}

std::string Describe(const std::vector<ProcessEntry>& list) {
    std::string s;
    for (const ProcessEntry& p : list) s += (s.empty() ? "" : ", ") + p.exe + " (" + std::to_string(p.pid) + ")";
    return s.empty() ? "none" : s;
}

using StartRace = PanelTest;

TEST_F(StartRace, CopiesStartedTogetherLeaveExactlyOneRespondingPanel) {
    const int copiesPerRound = std::max(2, EnvironmentNumber("QV_RACE_COPIES", kDefaultCopies));
    const int rounds = std::max(1, EnvironmentNumber("QV_RACE_ROUNDS", kDefaultRounds));
    const DWORD settleMs = kSettlePerCopyMs * static_cast<DWORD>(copiesPerRound);
    const std::string title = MasterControlTitle();
    std::printf("race: %d rounds of %d copies\n", rounds, copiesPerRound);

    int good = 0, settledRounds = 0;
    ULONGLONG longestSettleMs = 0, totalSettleMs = 0;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int failuresBefore =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        const ULONGLONG roundStarted = TimeNow();
        std::vector<std::unique_ptr<ChildProcess>> copies = StartTogether(copiesPerRound);
        ASSERT_EQ(copies.size(), static_cast<size_t>(copiesPerRound));
        std::set<DWORD> pids;
        for (const auto& c : copies) pids.insert(c->Pid());

        // Until one copy is left and the others' panels are gone.
        const ULONGLONG start = GetTickCount64();
        auto running = [&] {
            std::vector<ChildProcess*> r;
            for (const auto& c : copies)
                if (c->Running()) r.push_back(c.get());
            return r;
        };
        while ((running().size() > 1 || TopLevelWindows(title).size() > 1) && GetTickCount64() - start < settleMs)
            Sleep(kPollMs);
        const std::vector<ChildProcess*> left = running();
        EXPECT_EQ(left.size(), 1u) << left.size() << " copies still run after " << settleMs << " ms";
        if (left.size() == 1) {
            HWND panel = nullptr;
            EXPECT_TRUE(WaitForPanel(title, &panel, left[0]->Pid()));
            const ULONGLONG settled = GetTickCount64() - start;
            longestSettleMs = std::max(longestSettleMs, settled);
            totalSettleMs += settled;
            ++settledRounds;
            const std::vector<HWND> panels = TopLevelWindows(title);
            EXPECT_EQ(panels.size(), 1u) << "panels on the screen";
            if (panel) {
                EXPECT_TRUE(RoundTrips(panel)) << "the remaining panel does not answer";
                DWORD_PTR result = 0;
                EXPECT_TRUE(SendMessageTimeoutA(panel, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result));
            }
            for (const auto& c : copies) {
                if (c.get() != left[0]) {
                    EXPECT_EQ(c->ExitCode(), 0u) << "copy " << c->Pid() << " did not end cleanly";
                }
            }
            // Closed by the user: it ends, and with it the last process of the round.
            if (panel) {
                EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
                EXPECT_TRUE(left[0]->WaitForExit(kExitTimeoutMs)) << "the last panel did not close";
                if (!left[0]->Running()) {
                    EXPECT_EQ(left[0]->ExitCode(), 0u);
                }
            }
        }
        // Whatever was started by the copies has ended, and so have they.
        std::vector<ProcessEntry> behind = LeftBehind(pids, roundStarted);
        for (DWORD waited = 0; !behind.empty() && waited < kExitTimeoutMs; waited += kPollMs) {
            Sleep(kPollMs);
            behind = LeftBehind(pids, roundStarted);
        }
        EXPECT_TRUE(behind.empty()) << "left behind: " << Describe(behind);
        EXPECT_TRUE(TopLevelWindows(title).empty()) << "a panel is still on the screen";
        copies.clear();  // ends any copy that still runs after a failure
        EndAllPanels();
        const int failuresAfter = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        if (failuresAfter == failuresBefore) ++good;
    }
    std::printf(
        "QV-FIGURES race rounds=%d copies=%d starts=%d good-rounds=%d failed-rounds=%d settle-ms-mean=%llu "
        "settle-ms-max=%llu\n",
        rounds, copiesPerRound, rounds * copiesPerRound, good, rounds - good,
        settledRounds ? totalSettleMs / static_cast<ULONGLONG>(settledRounds) : 0ULL, longestSettleMs);
    std::fflush(stdout);
}

}  // namespace
}  // namespace e2e
