// Copies started together while a panel runs with the saver switched on and the saver is slow to
// show its window: every hand-over then takes seconds. After each round exactly one panel is up, it
// answers and shows the saver on, the other copies have ended cleanly, and once it is closed exactly
// one saver runs.
//
// QV_SLOW_RACE_ROUNDS (1 by default) rounds of QV_SLOW_RACE_COPIES (6) copies; round n takes the
// saver's delay from QV_SLOW_SAVER_DELAYS ("3000 4500", in turn from the first). The last line of
// output, "QV-FIGURES slowrace ...", gives the counts for the reliability figures.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

constexpr int kDefaultRounds = 1;
constexpr int kDefaultCopies = 6;
constexpr const char* kDefaultDelays = "3000 4500";
// One hand-over with a slow saver takes the old panel's wait for its saver and the new copy's wait
// for the old program's end; the bound allows several of them.
constexpr DWORD kSettleMs = 60000;
const char* const kDelayFile = "C:\\NETZEMO\\QVSAVER.DLY";

std::vector<int> Delays() {
    char text[256] = {};
    const DWORD n = GetEnvironmentVariableA("QV_SLOW_SAVER_DELAYS", text, sizeof text);
    std::istringstream in(n > 0 && n < sizeof text ? std::string(text, n) : std::string(kDefaultDelays));
    std::vector<int> delays;
    for (int ms; in >> ms;) delays.push_back(ms);
    if (delays.empty()) delays.push_back(3000);
    return delays;
}

std::vector<DWORD> RunningSavers() {
    std::vector<DWORD> pids;
    for (const ProcessEntry& p : RunningProcesses())
        if (p.exe == "qvsaver.exe") pids.push_back(p.pid);
    return pids;
}

class SlowSaverRace : public PanelTest {
protected:
    void TearDown() override {
        PanelTest::TearDown();
        for (DWORD pid : RunningSavers()) EndProcessById(pid);
        RemoveFile(kDelayFile);
    }
};

TEST_F(SlowSaverRace, CopiesStartedTogetherLeaveOnePanelAndOneSaver) {
    const int rounds = std::max(1, EnvironmentNumber("QV_SLOW_RACE_ROUNDS", kDefaultRounds));
    const int copiesPerRound = std::max(2, EnvironmentNumber("QV_SLOW_RACE_COPIES", kDefaultCopies));
    const std::vector<int> delays = Delays();
    const std::string title = MasterControlTitle(kVersion);
    int good = 0, mostPanels = 0, mostSavers = 0;
    ULONGLONG longestSettleMs = 0;
    for (int round = 1; round <= rounds; ++round) {
        const int delay = delays[static_cast<size_t>(round - 1) % delays.size()];
        SCOPED_TRACE("round " + std::to_string(round) + ", the saver takes " + std::to_string(delay) + " ms");
        const int failuresBefore =
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        ASSERT_TRUE(WriteWholeFile(WindowsFile("TARVOLT.INI"), CrLfLines(SettingsFileLines())));
        ASSERT_TRUE(WriteWholeFile(kDelayFile, std::to_string(delay)));
        // The saver runs, so the panel opens with it switched on and starts it again as it closes.
        auto resident = StartProcess(kSaverPath, kSaverPath, kPanelDirectory);
        ASSERT_TRUE(resident);
        ASSERT_TRUE(WaitForWindow(kSaverTitle, resident->Pid()));
        ChildProcess* first = StartPanel();
        ASSERT_TRUE(first);
        HWND a = nullptr;
        ASSERT_TRUE(WaitForPanel(title, &a, first->Pid()));
        ASSERT_EQ(RockerIsOn(a, qv::ID_SAVER_ROCKER), std::optional<bool>(true)) << "the first panel found the saver";

        std::vector<std::unique_ptr<ChildProcess>> copies;
        std::vector<HANDLE> threads;
        for (int i = 0; i < copiesPerRound; ++i) {
            PROCESS_INFORMATION pi{};
            ASSERT_TRUE(CreateChildProcess(kPanelProgram, kPanelProgram, kPanelDirectory, CREATE_SUSPENDED, &pi));
            threads.push_back(pi.hThread);
            copies.push_back(std::make_unique<ChildProcess>(pi.hProcess, pi.dwProcessId, kPanelProgram));
        }
        const ULONGLONG start = GetTickCount64();
        for (HANDLE t : threads) ResumeThread(t);
        for (HANDLE t : threads) CloseHandle(t);

        // Until the first panel and all copies but one have ended, and that one's panel is ready.
        auto running = [&] {
            std::vector<ChildProcess*> r;
            for (const auto& c : copies)
                if (c->Running()) r.push_back(c.get());
            return r;
        };
        int panelsSeen = 0;
        bool settled = WaitUntil(
            [&] {
                const std::vector<HWND> panels = TopLevelWindows(title);
                const auto onScreen = std::count_if(panels.begin(), panels.end(), IsWindowVisible);
                panelsSeen = std::max(panelsSeen, static_cast<int>(onScreen));
                return !first->Running() && running().size() == 1 && panels.size() == 1;
            },
            kSettleMs);
        mostPanels = std::max(mostPanels, panelsSeen);
        EXPECT_TRUE(settled) << running().size() << " copies and " << TopLevelWindows(title).size() << " panels after "
                             << kSettleMs << " ms (the first panel "
                             << (first->Running() ? "still runs)" : "has ended)");
        const std::vector<ChildProcess*> left = running();
        if (settled && left.size() == 1) {
            HWND panel = nullptr;
            EXPECT_TRUE(WaitForPanel(title, &panel, left[0]->Pid()));
            longestSettleMs = std::max(longestSettleMs, GetTickCount64() - start);
            EXPECT_EQ(TopLevelWindows(title).size(), 1u) << "panels on the screen";
            EXPECT_EQ(first->ExitCode(), 0u);
            for (const auto& c : copies)
                if (c.get() != left[0]) {
                    EXPECT_EQ(c->ExitCode(), 0u) << "copy " << c->Pid() << " did not end cleanly";
                }
            if (panel) {
                EXPECT_TRUE(RoundTrips(panel)) << "the panel does not answer";
                EXPECT_EQ(RockerIsOn(panel, qv::ID_SAVER_ROCKER), std::optional<bool>(true))
                    << "the remaining panel shows the saver off";
                // Closed unchanged, it starts the saver again: one saver, not one per panel.
                EXPECT_TRUE(PostCommand(panel, qv::ID_CLOSE));
                EXPECT_TRUE(left[0]->WaitForExit(kWindowTimeoutMs)) << "the panel did not close";
                EXPECT_TRUE(WaitForWindow(kSaverTitle));
                const size_t savers = RunningSavers().size();
                mostSavers = std::max(mostSavers, static_cast<int>(savers));
                EXPECT_EQ(savers, 1u) << "savers running";
                EXPECT_EQ(TopLevelWindows(kSaverTitle).size(), 1u);
            }
        }
        copies.clear();
        EndStartedProcesses();
        EndAllPanels();
        for (DWORD pid : RunningSavers()) EndProcessById(pid);
        resident.reset();
        ASSERT_TRUE(WaitForNoWindow(kSaverTitle, kExitTimeoutMs));
        const int failuresAfter = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        if (failuresAfter == failuresBefore) ++good;
    }
    std::printf(
        "QV-FIGURES slowrace rounds=%d copies=%d good-rounds=%d failed-rounds=%d panels-max=%d savers-max=%d "
        "settle-ms-max=%llu\n",
        rounds, copiesPerRound, good, rounds - good, mostPanels, mostSavers, longestSettleMs);
    std::fflush(stdout);
}

}  // namespace
}  // namespace e2e
