// The password box: its own window and polling loop. The typed passwords are read from the masked
// fields only; they are never written to any window text or passed to any other call.
#include "dialogs/password.h"

#include "dialogs/choice.h"
#include "panel/buttons.h"
#include "panel/modes.h"
#include "platform/platform.h"
#include "pump/message_pump.h"
#include "resources/resources.h"
#include "settings/profile_form.h"
#include "settings/settings.h"

namespace qv {

namespace {

Text UpperCaseText(const Text& text) {
    return plat::UpperCaseText(text);
}

}  // namespace

namespace {

using plat::WindowClass;

// Without a current password the current-password row is left out and everything below moves up.
constexpr int kLiftWithoutPassword = 40;

enum class Placement {
    Fixed,        // same place in both forms of the box
    CurrentOnly,  // only when there is a current password
    Lifted,       // moves up by the lift
};

struct BoxRow {
    std::uint16_t id;
    WindowClass kind;
    const char* text;  // nullptr: the heading
    std::uint32_t style;
    int x, y, width, height;
    Placement placement;
};

constexpr std::uint32_t kEntryStyle = plat::ES_PASSWORD | plat::ES_AUTOHSCROLL | plat::WS_BORDER | plat::WS_TABSTOP;

const BoxRow kBoxRows[] = {
    {ID_PASSWORD_HEADING, WindowClass::Static, nullptr, plat::SS_CENTER, 10, 20, 360, 20, Placement::Fixed},
    {ID_CURRENT_PASSWORD, WindowClass::Edit, "", kEntryStyle, 190, 50, 150, 20, Placement::CurrentOnly},
    {ID_CURRENT_LABEL, WindowClass::Static, "Current Password", plat::SS_RIGHT, 10, 52, 160, 20,
     Placement::CurrentOnly},
    {ID_NEW_PASSWORD, WindowClass::Edit, "", kEntryStyle, 190, 90, 150, 20, Placement::Lifted},
    {ID_RETYPE_PASSWORD, WindowClass::Edit, "", kEntryStyle, 190, 130, 150, 20, Placement::Lifted},
    {ID_USE_PASSWORD_ROCKER, WindowClass::Button, "Use Password", plat::BS_OWNERDRAW | plat::WS_TABSTOP, 190, 163, 45,
     25, Placement::Lifted},
    {ID_NEW_LABEL, WindowClass::Static, "New Password", plat::SS_RIGHT, 10, 92, 160, 20, Placement::Lifted},
    {ID_RETYPE_LABEL, WindowClass::Static, "Retype New Password", plat::SS_RIGHT, 10, 132, 160, 20, Placement::Lifted},
    {ID_USE_PASSWORD_LABEL, WindowClass::Static, "Use Password?", plat::SS_RIGHT, 10, 168, 160, 20, Placement::Lifted},
    {plat::IDOK, WindowClass::Button, "&OK", plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP, 70, 200, 100, 40,
     Placement::Lifted},
    {plat::IDCANCEL, WindowClass::Button, "&Cancel", plat::WS_TABSTOP, 210, 200, 100, 40, Placement::Lifted},
};

// Why a new password would not come back as it was accepted, or nullptr when it would. The screen
// saver reads it through the profile functions, which drop blanks (and VT, FF, 0x1A) at both ends and
// quotes around it; the panel's reader drops blanks and "=" in front; a control character has no
// place in a line of the file.
const char* PasswordFault(const Text& password) {
    if (HoldsControlCharacter(password))
        return "A password cannot hold a tab, a line break or another control character.";
    if (!password.empty() && (password.front() == ' ' || password.back() == ' '))
        return "A password cannot begin or end with a blank.";
    if (!password.empty() && password.front() == '=') return "A password cannot begin with \"=\".";
    if (ProfileReadForm(password) != password) return "A password cannot be put in quotes.";
    return nullptr;
}

void ShowMessage(const PanelState& panel, const char* message) {
    AskChoice(panel, plat::Icon::Exclamation, message, 1, "_OK");
}

// A complaint while the box stays open: a beep and the message, then the focus goes back where it was,
// which also makes the box the active window again.
void Complain(const PanelState& panel, const char* message) {
    const plat::Window focus = plat::GetFocus();
    plat::MessageBeep(0);
    ShowMessage(panel, message);
    if (plat::IsWindow(focus)) plat::SetFocus(focus);
}

// The rocker's two looks, as the panel's rockers show them; it is heard by its label.
constexpr const char* kUseRockerName = "Use Password?";
void ShowRockerOn(const PanelState& panel, plat::Window rocker) {
    ShowRocker(panel, rocker, kUseRockerName, true);
}
void ShowRockerOff(const PanelState& panel, plat::Window rocker) {
    ShowRocker(panel, rocker, kUseRockerName, false);
}

// The label that names an entry field: the field is heard by it (the window system would name the
// fields after whichever label comes before them among the box's windows).
const char* FieldLabel(std::uint16_t id) {
    for (const auto& [field, label] :
         {std::pair{ID_CURRENT_PASSWORD, ID_CURRENT_LABEL}, std::pair{ID_NEW_PASSWORD, ID_NEW_LABEL},
          std::pair{ID_RETYPE_PASSWORD, ID_RETYPE_LABEL}})
        if (field == id)
            for (const BoxRow& row : kBoxRows)
                if (row.id == label) return row.text;
    return nullptr;
}

plat::Window CreateBox(int lift) {
    plat::WindowSpec params;
    params.kind = WindowClass::Dialog;
    params.text = "Change Password";
    params.style = plat::WS_POPUP | plat::WS_BORDER | plat::WS_CAPTION;
    params.x = 70;
    params.y = 5;
    params.width = 388;
    params.height = 272 - lift;
    const plat::Window box = plat::CreateWindow(params);

    for (const BoxRow& row : kBoxRows) {
        if (row.placement == Placement::CurrentOnly && lift != 0) continue;
        plat::WindowSpec control;
        control.kind = row.kind;
        if (row.id == ID_PASSWORD_HEADING)
            control.text = lift == 0 ? "Enter Current and New Password" : "Enter New Password";
        else
            control.text = row.text;
        control.style = plat::WS_CHILD | plat::WS_VISIBLE | row.style;
        control.x = row.x;
        control.y = row.placement == Placement::Lifted ? row.y - lift : row.y;
        control.width = row.width;
        control.height = row.height;
        control.parent = box;
        control.id = row.id;
        const plat::Window made = plat::CreateWindow(control);
        if (const char* label = FieldLabel(row.id)) {
            plat::AccessibleInfo info;
            info.name = label;
            plat::SetAccessibleInfo(made, info);
        } else if (row.id == ID_USE_PASSWORD_LABEL) {
            plat::AccessibleInfo info;
            info.namesAnother = true;  // the rocker's name: heard there
            plat::SetAccessibleInfo(made, info);
        } else if (row.id == ID_PASSWORD_HEADING) {
            // A screen reader hears the box as a dialog with its heading, when it opens.
            plat::AccessibleInfo heard;
            heard.role = plat::AccessibleRole::Dialog;
            heard.description = control.text;
            plat::SetAccessibleInfo(box, heard);
        }
    }
    return box;
}

void FocusFirstTabStop(plat::Window box) {
    for (plat::Window c = plat::GetFirstChild(box); c; c = plat::GetNextSibling(c))
        if (plat::GetWindowStyle(c) & plat::WS_TABSTOP) {
            plat::SetFocus(c);
            return;
        }
}

}  // namespace

Text ChangePassword(PanelState& panel, SettingsRecord& settings, const HelpOpener& openHelp) {
    const Text currentPassword = settings.Password;
    Text newPassword = currentPassword;
    const int lift = currentPassword.empty() ? kLiftWithoutPassword : 0;
    const bool hasCurrentField = lift == 0;

    const plat::Window box = CreateBox(lift);
    // The panel takes no input while the box is open, out of sight though it is: a window manager may
    // still offer it the activation.
    plat::BeginModal(box);
    panel.passwordBox = box;
    const plat::Window rocker = plat::GetDlgItem(box, ID_USE_PASSWORD_ROCKER);
    ShowRockerOff(panel, rocker);
    // The look is given before the box is shown, and the panel steps aside after it, so that the box
    // appears at once and is drawn once.
    plat::Ctl3dSubclassDlg(box, plat::CTL3D_ALL);
    plat::SetBackgroundColor(box, plat::PanelGrey);
    plat::ShowWindow(box);
    HidePanel(panel);
    FocusFirstTabStop(box);
    plat::SetFocus(plat::GetDlgItem(box, hasCurrentField ? ID_CURRENT_PASSWORD : ID_NEW_PASSWORD));

    enum class Outcome { Open, NewPassword, NothingToChange };  // NothingToChange: "&OK" on empty fields
    Outcome outcome = Outcome::Open;
    bool lastWasEmpty = false;
    if (Contains(UpperCase(settings.UsePassword), "YES")) ShowRockerOn(panel, rocker);

    plat::EventRecord e;
    for (;;) {
        PollEventOrWait(e, lastWasEmpty);
        if (IsHelpKey(e)) OpenHelpFromBox(openHelp);
        const std::uint16_t command = e.Message == plat::WM_COMMAND && e.CommandWindow == box ? e.ControlId : 0;
        const bool closed =
            (e.Message == plat::WM_SYSCOMMAND && e.WParam == plat::SC_CLOSE && e.Window == box) || !plat::IsWindow(box);

        if (command == plat::IDOK) {
            const Text current =
                hasCurrentField ? plat::GetWindowText(plat::GetDlgItem(box, ID_CURRENT_PASSWORD)) : Text{};
            // Passwords are kept in capitals, as the system makes them in every script.
            const Text typed = UpperCaseText(plat::GetWindowText(plat::GetDlgItem(box, ID_NEW_PASSWORD)));
            const Text retyped = UpperCaseText(plat::GetWindowText(plat::GetDlgItem(box, ID_RETYPE_PASSWORD)));
            // What is typed is compared as it is with the password as the screen saver reads it, which
            // is not what an older panel may have stored (blanks around it, quotes).
            const bool accepted = hasCurrentField
                                      ? UpperCaseText(current) == UpperCaseText(ProfileReadForm(currentPassword))
                                      : !typed.empty() || !retyped.empty();
            if (accepted) {
                const char* fault = typed == retyped ? PasswordFault(typed) : nullptr;
                if (fault) {
                    Complain(panel, fault);
                } else if (typed == retyped) {
                    newPassword = typed;
                    outcome = Outcome::NewPassword;
                } else {
                    Complain(panel, "New passwords do not match.");
                }
            } else if (current.empty()) {
                outcome = Outcome::NothingToChange;
            } else {
                Complain(panel, "Incorrect current password.");
                // The current password is the one to type again.
                const plat::Window field = plat::GetDlgItem(box, ID_CURRENT_PASSWORD);
                plat::SendMessage(field, plat::EM_SETSEL, 0, -1);
                plat::SetFocus(field);
            }
        } else if (command == ID_USE_PASSWORD_ROCKER) {
            // The setting follows the rocker at once, however the box is left.
            if (Contains(UpperCase(settings.UsePassword), "YES")) {
                ShowRockerOff(panel, rocker);
                settings.UsePassword = "NO";
            } else {
                ShowRockerOn(panel, rocker);
                settings.UsePassword = "YES";
            }
        }
        // Closing the box from its frame counts as "&Cancel".
        if (outcome != Outcome::Open || command == plat::IDCANCEL || closed) break;
    }

    plat::EndModal(box);
    if (plat::IsWindow(box)) plat::DestroyWindow(box);
    panel.passwordBox = {};

    if (outcome == Outcome::NewPassword) {
        RestorePanel(panel);
        return newPassword;
    }
    ShowMessage(panel, "Password was not changed.");
    RestorePanel(panel);
    return currentPassword;
}

bool PasswordBoxHoldsTyping(const PanelState& panel) {
    if (!panel.passwordBox || !plat::IsWindow(panel.passwordBox)) return false;
    // Only whether a field is empty is looked at.
    for (std::uint16_t id : {ID_CURRENT_PASSWORD, ID_NEW_PASSWORD, ID_RETYPE_PASSWORD})
        if (plat::Window field = plat::GetDlgItem(panel.passwordBox, id); field && !plat::GetWindowText(field).empty())
            return true;
    return false;
}

}  // namespace qv
