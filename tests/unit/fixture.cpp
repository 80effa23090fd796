// Sequence comparison for the tests.
#include "tests/unit/fixture.h"

#include <sstream>

namespace qvtest {

::testing::AssertionResult SameSequence(const std::vector<std::string>& expected,
                                        const std::vector<std::string>& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "sequences differ\n";
    size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        out << (e == a ? "   " : " ! ") << i << ": expected " << e << "\n"
            << "        actual   " << a << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace qvtest

#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "settings/settings.h"

namespace qvtest {

Step ClickPanel(std::uint16_t id) {
    return [id] { memplat::ClickId(qv::Panel.panel, id); };
}

Step AnswerChoice(int n) {
    return [n] { memplat::ClickId(memplat::TopLevel(plat::WindowClass::Dialog), static_cast<std::uint16_t>(100 + n)); };
}

int RunWith(const std::string& commandLine, std::vector<Step> steps) {
    memplat::Script(std::move(steps));
    return qv::RunProgram(commandLine);
}

void StandPanel(const std::string& saverPath) {
    qv::BuildTitles("XXXXX");
    qv::InitSettings();
    if (!saverPath.empty()) qv::Settings.SaverPath = saverPath;
    plat::SetPictureChooser(qv::ChoosePicture);
    qv::ShowPanel(std::nullopt);
    plat::MoveWindow(qv::Panel.panel, 101, 10, 437, 66);
}

std::string MinimalSettingsFile(const std::string& saverPath) {
    return "// ****  Screen Saver TARVOLT.INI file  **** //\r\n \r\n[** File and Path info **]\r\nSAVER PATH = " +
           saverPath + "\r\n";
}

}  // namespace qvtest

namespace qvtest {

namespace {
std::vector<std::string> BoxChildren(plat::WindowClass kind, bool defaultOnly) {
    std::vector<std::string> out;
    plat::Window box = memplat::TopLevel(plat::WindowClass::Dialog);
    for (auto& [h, w] : memplat::S().windows)
        if (w.parent == box && w.kind == kind && (w.style & plat::SS_ICON) != plat::SS_ICON &&
            (!defaultOnly || (w.style & 0xF) == plat::BS_DEFPUSHBUTTON))
            out.push_back(w.text);
    return out;
}
}  // namespace

std::vector<std::string> BoxLines() {
    return BoxChildren(plat::WindowClass::Static, false);
}
std::vector<std::string> BoxButtons() {
    return BoxChildren(plat::WindowClass::Button, false);
}
std::string BoxDefault() {
    auto d = BoxChildren(plat::WindowClass::Button, true);
    return d.empty() ? "" : d.front();
}

}  // namespace qvtest
