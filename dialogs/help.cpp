// The product help, the options box, the maker's information and the partner's program.
#include "dialogs/help.h"

#include "dialogs/choice.h"
#include "dialogs/maker_info.h"
#include "platform/platform.h"
#include "protocol/command_lines.h"
#include "protocol/messages.h"
#include "protocol/start_program.h"

namespace qv {

namespace {

constexpr const char* kOptionsText =
    "OPTIONS:|Info on NET ZEMO|Info on Tarvolt Sofware, Inc.|Info on Vantrel Multimedia, Inc.";
constexpr const char* kOptionsButtons = "NET _ZEMO|_Tarvolt|V_antrel|_Cancel";
constexpr const char* kMakerInfoCaption = "NET ZEMO - Multimedia Viewer";
// How long a closing panel waits for the help program to take its request to close the help (and
// one to open it that is still out). The request to open it is not waited for: the panel goes on.
constexpr int kHelpQuitWaitMs = 2000;

}  // namespace

void ShowHelp(HelpState& help, const PanelState& panel, const SettingsRecord& settings) {
    const Text helpFile = ProgramFilePath(settings.SaverPath, "NET_ZEMO.HLP");
    // Without the file the help program would say so in an error box of its own, which holds its
    // answer to the request; the panel says it itself.
    if (!plat::FileExists(helpFile)) {
        AskChoice(panel, plat::Icon::Exclamation,
                  "The help file " + LiteralChoiceText(helpFile) + " could not be found.", 1, "_OK");
        return;
    }
    help.opened = true;
    plat::WinHelp(panel.window, helpFile, plat::HELP_CONTENTS, 0);
}

void CloseOpenedHelp(HelpState& help, const PanelState& panel, const SettingsRecord& settings) {
    // Only help that this panel opened is told to close: a help window of another program is none of
    // its business, and one that does not answer holds the closing panel for a moment only.
    if (!help.opened) return;
    help.opened = false;
    plat::WinHelp(panel.window, ProgramFilePath(settings.SaverPath, "TARVOLT.HLP"), plat::HELP_QUIT, kHelpQuitWaitMs);
}

void ShowOptions(HelpState& help, const PanelState& panel, const SettingsRecord& settings, const Text& version) {
    constexpr int kProductHelp = 1, kMakerInfo = 2, kPartnerInfo = 3;
    plat::Window box{};
    const int answer = AskChoice(panel, plat::Icon::Program, kOptionsText, kProductHelp, kOptionsButtons, &box,
                                 [&] { ShowHelp(help, panel, settings); });
    // The maker's box takes the options box's place; anything else follows once it is gone.
    if (answer == kMakerInfo) {
        ShowMakerInfo(panel, version, box);
        return;
    }
    plat::DestroyWindow(box);
    switch (answer) {
        case kProductHelp: ShowHelp(help, panel, settings); break;
        case kPartnerInfo: StartPartnerInfo(settings); break;
        default: break;  // "_Cancel"
    }
}

void ShowMakerInfo(const PanelState& panel, const Text& version, plat::Window replacedBox) {
    // Seven lines, each ended by a carriage return except the last.
    const Text text = "NET ZEMO " + version + "\r" + MakerInfo.CompanyName + "\r" + MakerInfo.StreetAddress + "\r" +
                      MakerInfo.TownStatePostalCode + "\r" + "FAX: " + MakerInfo.FaxNumber + "\r" +
                      "E-mail: " + MakerInfo.EmailAddress + "\r" + "Internet: " + MakerInfo.WebAddress;
    plat::ShowInformationBox(panel.window, text, kMakerInfoCaption, replacedBox);
}

void StartPartnerInfo(const SettingsRecord& settings) {
    // A missing partner program fails silently; the panel does not follow the program.
    const SiblingStart partner = PartnerInfoStart(settings.SaverPath, settings.AnimationFile);
    plat::CloseProcess(StartSiblingProgram(partner.program, partner.argument));
}

}  // namespace qv
