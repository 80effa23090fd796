// What accessibility requests cost, end to end: under Wine each answer to WM_GETOBJECT is a global
// atom of the whole session until its asker collects it, so another program that asks and never
// collects could use up the atoms of every program (and then no window class, registered message or
// box could be made anywhere). A flood of such requests must leave the session its atoms, the panel
// its boxes and a screen reader its answers, and the panel must take back what stood when it closes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "tests/e2e/screen_reader.h"

namespace e2e {
namespace {

// More than the session has atoms to spare (some 16,300 here): without a bound the flood alone would
// use them up. QV_ACCESSIBILITY_REQUESTS sets another count (`make stress` sends 100,000).
constexpr int kDefaultRequests = 20000;
// How many answers each window may leave standing (enough for a reader that asks again while it
// collects): the bound on what the flood costs.
constexpr size_t kStandingPerWindow = 4;

// The name of a global atom, or empty when it is no atom (any more).
std::string AtomName(ATOM atom) {
    char name[256] = {};
    const UINT n = GlobalGetAtomNameA(atom, name, sizeof name);
    return std::string(name, n);
}

// The prefix of Wine's atoms for the answers of process `pid`.
std::string AnswerPrefix(DWORD pid) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "wine_oleacc:%08lx:", static_cast<unsigned long>(pid));
    return prefix;
}

// The answers of process `pid` among `atoms` that still stand.
std::set<ATOM> Standing(const std::set<ATOM>& atoms, DWORD pid) {
    std::set<ATOM> standing;
    for (ATOM a : atoms)
        if (AtomName(a).rfind(AnswerPrefix(pid), 0) == 0) standing.insert(a);
    return standing;
}

// Whether a program of the session can still have a new global atom and a new registered message.
::testing::AssertionResult SessionHasAtoms() {
    const std::string name = "QVBOX E2E ATOM PROBE " + std::to_string(GetTickCount64());
    const ATOM atom = GlobalAddAtomA(name.c_str());
    if (!atom) return ::testing::AssertionFailure() << "GlobalAddAtom fails with error " << GetLastError();
    GlobalDeleteAtom(atom);
    if (!RegisterWindowMessageA(name.c_str()))
        return ::testing::AssertionFailure() << "RegisterWindowMessage fails with error " << GetLastError();
    return ::testing::AssertionSuccess();
}

class AccessibilityCost : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    // Whatever answers of the panel's still stand are deleted, so that a failure here leaves the
    // session's atoms to the tests after it.
    void TearDown() override {
        for (ATOM a : Standing(answers_, pid_)) GlobalDeleteAtom(a);
        PanelTest::TearDown();
        CoUninitialize();
    }
    std::set<ATOM> answers_;
    DWORD pid_ = 0;
};

TEST_F(AccessibilityCost, UncollectedRequestsLeaveTheSessionItsAtomsAndThePanelTakesBackWhatStood) {
    HWND panel = StartPanelWith(SettingsFileLines(), "Screen Saver", "NET ZEMO 2.0 - SCREEN SAVER");
    ASSERT_TRUE(panel);
    pid_ = process_->Pid();
    std::vector<HWND> windows = {panel};
    for (HWND c = GetWindow(panel, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) windows.push_back(c);

    // Requests that nobody collects, as a careless or hostile program sends them.
    const int requests = EnvironmentNumber("QV_ACCESSIBILITY_REQUESTS", kDefaultRequests);
    const auto began = std::chrono::steady_clock::now();
    int answered = 0;
    for (int i = 0; i < requests; ++i) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(windows[static_cast<size_t>(i) % windows.size()], WM_GETOBJECT, 0,
                                 static_cast<LPARAM>(OBJID_CLIENT), SMTO_ABORTIFHUNG, kExitTimeoutMs, &result))
            continue;
        ++answered;
        if (result && result == static_cast<ATOM>(result)) answers_.insert(static_cast<ATOM>(result));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const size_t standing = Standing(answers_, pid_).size();
    EXPECT_EQ(answered, requests) << "the panel stopped answering";
    EXPECT_LE(standing, kStandingPerWindow * windows.size());
    const bool sessionHasAtoms = SessionHasAtoms();
    EXPECT_TRUE(sessionHasAtoms);

    // A screen reader still hears the panel, and the panel still makes its boxes.
    EXPECT_EQ(Hear(Control(panel, qv::ID_CLOSE)).name, "Close");
    ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
    ASSERT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false));
    ASSERT_TRUE(PressEscape(panel));
    HWND question = WaitForChoiceBoxOf(pid_);
    ASSERT_TRUE(question) << "no close question after the flood";
    AnswerChoiceBox(question, 2);
    ASSERT_TRUE(process_->WaitForExit(kExitTimeoutMs));

    // What stood uncollected went with the panel's windows.
    const size_t left = Standing(answers_, pid_).size();
    EXPECT_EQ(left, 0u) << "answers left standing after the panel closed";
    std::printf(
        "QV-FIGURES accessibility requests=%d windows=%zu seconds=%.1f us-per-request=%.0f distinct=%zu "
        "standing=%zu session-atoms=%s left-after-close=%zu\n",
        requests, windows.size(), seconds, 1e6 * seconds / std::max(requests, 1), answers_.size(), standing,
        sessionHasAtoms ? "kept" : "used-up", left);
}

}  // namespace
}  // namespace e2e
