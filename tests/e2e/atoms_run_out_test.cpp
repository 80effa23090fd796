// A session whose global atoms have run out (another program took them all), end to end: no new
// window class, registered message or atom can be had anywhere in it. The panel made what its boxes
// need when it started, so its close question still comes, and a close or a log-off goes through.
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// Takes every global atom the session has left, and gives them back at its end.
class AllAtomsTaken {
public:
    AllAtomsTaken() {
        for (int i = 0;; ++i) {
            const std::string name =
                "QVBOX E2E TAKEN " + std::to_string(GetCurrentProcessId()) + " " + std::to_string(i);
            const ATOM atom = GlobalAddAtomA(name.c_str());
            if (!atom) break;
            atoms_.push_back(atom);
        }
    }
    ~AllAtomsTaken() {
        for (ATOM a : atoms_) GlobalDeleteAtom(a);
    }
    AllAtomsTaken(const AllAtomsTaken&) = delete;
    AllAtomsTaken& operator=(const AllAtomsTaken&) = delete;
    size_t Count() const { return atoms_.size(); }

private:
    std::vector<ATOM> atoms_;
};

const std::vector<std::string> kQuestion = {"You have made changes.", "Do you wish to save them?"};

using AtomsRunOut = PanelTest;

TEST_F(AtomsRunOut, TheCloseQuestionStillComesAndTheCloseAndTheLogOffGoThrough) {
    struct Case {
        const char* name;
        bool logOff;  // the session's end asks instead of Esc
    };
    const Case cases[] = {{"Esc", false}, {"log-off", true}};
    const std::string settings = CrLfLines(SettingsFileLines());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND panel = StartPanelWith(SettingsFileLines(), "Screen Saver", "NET ZEMO 2.0 - SCREEN SAVER");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(PostCommand(panel, qv::ID_SOUND_ROCKER));
        ASSERT_TRUE(WaitForRocker(panel, qv::ID_SOUND_ROCKER, false));
        {
            AllAtomsTaken taken;
            ASSERT_GT(taken.Count(), 0u);
            ASSERT_EQ(RegisterWindowMessageA(("QVBOX E2E NEW " + std::to_string(GetTickCount64())).c_str()), 0u)
                << "the session still has atoms";
            if (c.logOff) {
                DWORD_PTR fine = 1;
                ASSERT_TRUE(SendMessageTimeoutA(panel, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                                kExitTimeoutMs, &fine));
                EXPECT_EQ(fine, 0u) << "a change is unsaved: not yet";
            } else {
                ASSERT_TRUE(PressEscape(panel));
            }
            HWND question = WaitForChoiceBoxOf(process_->Pid());
            ASSERT_TRUE(question) << "no close question";
            EXPECT_EQ(AnswerChoiceBox(question, 2), kQuestion);
            EXPECT_TRUE(process_->WaitForExit(kExitTimeoutMs)) << "\"No\" left the panel open";
        }
        EXPECT_EQ(process_->ExitCode(), 0u);
        EXPECT_EQ(ReadWholeFile(WindowsFile("TARVOLT.INI")), settings) << "\"No\" saves nothing";
        EndStartedProcesses();
    }
}

}  // namespace
}  // namespace e2e
