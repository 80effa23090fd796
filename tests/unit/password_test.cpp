// The password box: its layout in both forms, and the outcomes of typing, clicking and the messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/state.h"
#include "dialogs/password.h"
#include "panel/buttons.h"
#include "panel/controls.h"
#include "panel/modes.h"
#include "settings/settings.h"
#include "tests/unit/fixture.h"

using namespace qvtest;
using Lines = std::vector<std::string>;

namespace {

// Runs the password box through its real entry, qv::ChangePassword, and checks what it shows,
// returns, stores and logs. A test first queues its steps with memplat::Script, then makes the
// call, which returns once the box has been left; the steps run meanwhile, so they look up windows
// when they run and not when they are built. The fixture collects the text of each message box
// answered through AnswerMessage, and the layout, beeps and pictures are read from the platform
// log. Loops over cases call SetUp by hand, which renews the panel and the log but not the
// fixture's own two fields.
class PasswordBox : public ProgramTest {
public:
    void SetUp() override {
        ProgramTest::SetUp();
        StandPanel();
        // Standing the panel up writes to the same log, and the tests compare whole sequences and
        // counts from it, so they start from an empty one.
        memplat::S().log.clear();
    }

    // A message box is found here too while it lies above the password box, which is why
    // PasswordBoxOnTop goes by the title.
    static plat::Window Box() { return memplat::TopLevel(plat::WindowClass::Dialog); }
    static bool PasswordBoxOnTop() {
        memplat::FakeWindow* w = memplat::Find(Box());
        return w && w->text == "Change Password";
    }
    // Types into the box's fields: 401 current, 402 new, 403 retyped.
    static Step TypeFields(const char* current, const char* typed, const char* retyped) {
        // A null leaves its field as it is, while "" empties it. The form without a stored
        // password has no field 401, so its cases pass null there. The step keeps only the
        // pointers, so the texts must live until it runs, as literals do.
        return [=] {
            if (current) memplat::Type(plat::GetDlgItem(Box(), 401), current);
            if (typed) memplat::Type(plat::GetDlgItem(Box(), 402), typed);
            if (retyped) memplat::Type(plat::GetDlgItem(Box(), 403), retyped);
        };
    }
    static Step Click(std::uint16_t id) {
        return [id] { memplat::ClickId(Box(), id); };
    }
    static Step Press(std::uint16_t vk) {
        // The key goes to whatever has the focus when the step runs, so a Press after a message
        // also depends on the focus having come back to the box.
        return [vk] { memplat::Key(plat::GetFocus(), vk); };
    }
    // Answers the message box that is open, recording its text, with "beep, " when a beep came since
    // the previous message.
    Step AnswerMessage() {
        return [this] {
            EXPECT_FALSE(PasswordBoxOnTop()) << "a message box is open";
            EXPECT_EQ(BoxButtons(), Lines{"&OK"});
            // Beep lines add up in the log, so only a count above the last one seen means a new
            // beep. A wrong password followed by Esc gives 1 against 0, "beep, ", and then 1
            // against 1, no prefix.
            const size_t beeps = memplat::LogLines({"Beep"}).size();
            std::string seen = beeps > beepsSeen_ ? "beep, " : "";
            beepsSeen_ = beeps;
            for (const std::string& line : BoxLines()) seen += line;
            messages_.push_back(seen);
            // The answer is run at once, inside this step, so that recording and closing the
            // message take one step of the script.
            AnswerChoice(1)();
        };
    }
    Step ExpectBoxStillOpen() {
        return [] {
            EXPECT_TRUE(PasswordBoxOnTop()) << "the password box stays open";
            memplat::FakeWindow* focus = memplat::Find(plat::GetFocus());
            EXPECT_TRUE(focus && focus->parent == Box()) << "and has the focus back";
        };
    }

    Lines messages_;
    // Counts the log's Beep lines as of the last message answered; it must go back to 0 whenever
    // the log is cleared.
    size_t beepsSeen_ = 0;
};

// The box's own calls: the log lines with one of the prefixes, up to the box's destruction.
Lines BoxCalls(const Lines& prefixes) {
    Lines out;
    for (const std::string& line : memplat::LogLines(prefixes)) {
        out.push_back(line);
        // The destroying line itself is kept, so an expected list that ends with it also proves
        // that the box was closed. Whatever is logged after it stays out of the comparison.
        if (line == "Destroy dialog") break;
    }
    return out;
}

// Without a stored password the row of the current one is missing and all below it moves up by its
// 40 pixels: the new password's field from 90 to 50, the buttons from 200 to 160, the box's height
// from 272 to 232. The heading changes as well, and the first focus goes to the new password.
TEST_F(PasswordBox, HasTheCurrentPasswordRowOnlyWhenAPasswordIsSet) {
    const Lines prefixes = {
        "Create",        "Pictures ctl:use_password_rocker", "Show", "SetFocus", "Ctl3d", "Background", "Move panel",
        "Destroy dialog"};
    // Cancel, then the OK of the message that the password was not changed. Without the second
    // step that message would be left unanswered.
    memplat::Script({Click(2), AnswerChoice(1)});
    State().settings.Password = "ZEBRA7";
    qv::ChangePassword(State().panel, State().settings);
    EXPECT_TRUE(SameSequence(
        {
            "Create Dialog dialog \"Change Password\" 70,5 388x272 style=0x80C00000",
            "Create Static ctl:password_heading \"Enter Current and New Password\" 10,20 360x20 style=0x50000001",
            "Create Edit ctl:current_password \"\" 190,50 150x20 style=0x508100A0",
            "Create Static ctl:current_label \"Current Password\" 10,52 160x20 style=0x50000002",
            "Create Edit ctl:new_password \"\" 190,90 150x20 style=0x508100A0",
            "Create Edit ctl:retype_password \"\" 190,130 150x20 style=0x508100A0",
            "Create Button ctl:use_password_rocker \"Use Password\" 190,163 45x25 style=0x5001000B",
            "Create Static ctl:new_label \"New Password\" 10,92 160x20 style=0x50000002",
            "Create Static ctl:retype_label \"Retype New Password\" 10,132 160x20 style=0x50000002",
            "Create Static ctl:use_password_label \"Use Password?\" 10,168 160x20 style=0x50000002",
            "Create Button ctl1 \"&OK\" 70,200 100x40 style=0x50010001",
            "Create Button ctl2 \"&Cancel\" 210,200 100x40 style=0x50010000",
            "Pictures ctl:use_password_rocker 6,5",
            "Ctl3dSubclassDlg dialog 0xFFFF",
            "Background dialog 0xC0C0C0",
            "Show dialog",
            "Move panel -800,10 100x100",
            "SetFocus ctl:current_password",
            "SetFocus ctl:current_password",
            "Destroy dialog",
        },
        BoxCalls(prefixes)));

    // The second form opens on the same panel, so the first form's lines must go or BoxCalls would
    // stop at the earlier destroying line.
    memplat::S().log.clear();
    memplat::Script({Click(2), AnswerChoice(1)});
    State().settings.Password = "";
    qv::ChangePassword(State().panel, State().settings);
    // Narrower than the first list: the picture, colour, show and move calls are compared for the
    // first form only.
    const Lines liftedPrefixes = {"Create Dialog dialog \"Change",
                                  "Create Static ctl:",
                                  "Create Edit",
                                  "Create Button ctl",
                                  "SetFocus ctl:",
                                  "Destroy dialog"};
    EXPECT_TRUE(SameSequence(
        {
            "Create Dialog dialog \"Change Password\" 70,5 388x232 style=0x80C00000",
            "Create Static ctl:password_heading \"Enter New Password\" 10,20 360x20 style=0x50000001",
            "Create Edit ctl:new_password \"\" 190,50 150x20 style=0x508100A0",
            "Create Edit ctl:retype_password \"\" 190,90 150x20 style=0x508100A0",
            "Create Button ctl:use_password_rocker \"Use Password\" 190,123 45x25 style=0x5001000B",
            "Create Static ctl:new_label \"New Password\" 10,52 160x20 style=0x50000002",
            "Create Static ctl:retype_label \"Retype New Password\" 10,92 160x20 style=0x50000002",
            "Create Static ctl:use_password_label \"Use Password?\" 10,128 160x20 style=0x50000002",
            "Create Button ctl1 \"&OK\" 70,160 100x40 style=0x50010001",
            "Create Button ctl2 \"&Cancel\" 210,160 100x40 style=0x50010000",
            "SetFocus ctl:new_password",
            "SetFocus ctl:new_password",
            "Destroy dialog",
        },
        BoxCalls(liftedPrefixes)));
}

TEST_F(PasswordBox, OutcomesOfEachWayOfLeavingTheBox) {
    struct Case {
        const char* name;
        const char* password;  // stored before the box opens
        const char* usePassword;
        // Takes the fixture because AnswerMessage records into it; the cases' lambdas can then do
        // without captures.
        std::function<std::vector<Step>(PasswordBox&)> steps;
        // What ChangePassword must return: the new password in capitals, "" for a removed one, or
        // the stored text unaltered when nothing was changed.
        const char* result;
        // In the order they appear. The "beep, " prefixes also give the number of beeps expected
        // in the log.
        Lines messages;
        bool settingsChanged;  // the settings differ afterwards from what they were
        const char* usePasswordAfter;
        // Written in capitals, because each log line is put in capitals before the search.
        Lines secrets;  // texts that must appear in no logged call
    };
    using T = PasswordBox&;
    const Case cases[] = {
        {"no password, empty fields",
         "",
         "NO",
         [](T t) {
             return std::vector<Step>{Click(1), t.AnswerMessage()};
         },
         "",
         {"Password was not changed."},
         false,
         "NO",
         {}},
        {"same letters in different case, confirmed with Enter",
         "",
         "NO",
         [](T) {
             // The two fields are compared without regard to case, and the result comes back in
             // capitals: MiXeD9 and mIxEd9 match and give MIXED9.
             return std::vector<Step>{TypeFields(nullptr, "MiXeD9", "mIxEd9"), Press(0x0D)};
         },
         "MIXED9",
         {},
         true,
         "NO",
         {"MIXED9"}},
        {"set password typed in lower case, new fields empty: removed",
         "ZEBRA7",
         "YES",
         [](T) {
             // Empty new fields remove the password only after the right current one; with none
             // stored, as in the first case, they count as no change. UsePassword keeps its YES
             // either way.
             return std::vector<Step>{TypeFields("zebra7", "", ""), Click(1)};
         },
         "",
         {},
         true,
         "YES",
         {"ZEBRA7"}},
        {"changed after the current password",
         "ZEBRA7",
         "YES",
         [](T) {
             return std::vector<Step>{TypeFields("Zebra7", "quokka", "QUOKKA"), Click(1)};
         },
         "QUOKKA",
         {},
         true,
         "YES",
         {"ZEBRA7", "QUOKKA"}},
        {"wrong current password, then Esc",
         "ZEBRA7",
         "YES",
         [](T t) {
             // A wrong password keeps the box open for another try, so leaving it takes Esc and
             // brings a second message, this one without a beep.
             return std::vector<Step>{TypeFields("wombat", "quokka", "quokka"),
                                      Click(1),
                                      t.AnswerMessage(),
                                      t.ExpectBoxStillOpen(),
                                      Press(plat::VK_ESCAPE),
                                      t.AnswerMessage()};
         },
         "ZEBRA7",
         {"beep, Incorrect current password.", "Password was not changed."},
         false,
         "YES",
         {"ZEBRA7", "WOMBAT", "QUOKKA"}},
        {"empty current field",
         "ZEBRA7",
         "NO",
         [](T t) {
             // An empty current field is not treated as a wrong one: the box closes at once,
             // without a beep, although the new passwords match.
             return std::vector<Step>{TypeFields("", "quokka", "quokka"), Click(1), t.AnswerMessage()};
         },
         "ZEBRA7",
         {"Password was not changed."},
         false,
         "NO",
         {"ZEBRA7", "QUOKKA"}},
        {"new passwords differ, then match",
         "",
         "NO",
         [](T t) {
             // Only the retyped field is filled again, so the case also shows that the refusal
             // leaves the first "quokka" in place.
             return std::vector<Step>{
                 TypeFields(nullptr, "quokka", "wombat"), Click(1), t.AnswerMessage(), t.ExpectBoxStillOpen(),
                 TypeFields(nullptr, nullptr, "Quokka"),  Click(1)};
         },
         "QUOKKA",
         {"beep, New passwords do not match."},
         true,
         "NO",
         {"QUOKKA", "WOMBAT"}},
        // The saver reads the password through the profile functions, the panel through its reader: a
        // password that either would give back otherwise is refused, saying why.
        {"a new password that would not read back is refused, saying why, then one that would",
         "",
         "NO",
         [](T t) {
             std::vector<Step> steps;
             // Each text goes into both fields, so that it is refused for what it holds and not
             // for a mismatch. The eleven messages expected below follow this order; a tab at
             // either end counts as a control character, not as a blank.
             for (const char* bad : {"  ab", "ab ", "ab\t", "\tab", "=ab", "\"ab\"", "'ab'", "a\x1A", "\vab", "a\fb",
                                     "a\r\nSAVER PATH = C:\\EVIL\\"}) {
                 steps.push_back(TypeFields(nullptr, bad, bad));
                 steps.push_back(Click(1));
                 steps.push_back(t.AnswerMessage());
                 steps.push_back(t.ExpectBoxStillOpen());
             }
             // Blanks and quotes are accepted inside a password; only their place at its ends
             // matters.
             steps.push_back(TypeFields(nullptr, "a 'b' \"c", "A 'B' \"C"));
             steps.push_back(Click(1));
             return steps;
         },
         "A 'B' \"C",
         {"beep, A password cannot begin or end with a blank.", "beep, A password cannot begin or end with a blank.",
          "beep, A password cannot hold a tab, a line break or another control character.",
          "beep, A password cannot hold a tab, a line break or another control character.",
          "beep, A password cannot begin with \"=\".", "beep, A password cannot be put in quotes.",
          "beep, A password cannot be put in quotes.",
          "beep, A password cannot hold a tab, a line break or another control character.",
          "beep, A password cannot hold a tab, a line break or another control character.",
          "beep, A password cannot hold a tab, a line break or another control character.",
          "beep, A password cannot hold a tab, a line break or another control character."},
         true,
         "NO",
         {}},
        // What is typed is compared as it is, with the stored password as the saver reads it.
        {"a current password typed with a blank in front is wrong",
         "ZEBRA7",
         "YES",
         [](T t) {
             return std::vector<Step>{TypeFields(" zebra7", "quokka", "quokka"), Click(1), t.AnswerMessage(),
                                      Press(plat::VK_ESCAPE), t.AnswerMessage()};
         },
         "ZEBRA7",
         {"beep, Incorrect current password.", "Password was not changed."},
         false,
         "YES",
         {"ZEBRA7", "QUOKKA"}},
        {"a current password an older panel stored with blanks after it is typed as the saver reads it",
         "ZEBRA7  ",
         "YES",
         [](T) {
             // The blanks after the stored ZEBRA7 are dropped before the comparison, unlike a
             // blank that is typed.
             return std::vector<Step>{TypeFields("zebra7", "quokka", "quokka"), Click(1)};
         },
         "QUOKKA",
         {},
         true,
         "YES",
         {"ZEBRA7", "QUOKKA"}},
        {"a current password an older panel stored in quotes is typed as the saver reads it",
         "\"ZEBRA7\"",
         "YES",
         [](T) {
             return std::vector<Step>{TypeFields("zebra7", "", ""), Click(1)};
         },
         "",
         {},
         true,
         "YES",
         {"ZEBRA7"}},
        {"rocker twice, then Cancel",
         "ZEBRA7",
         "YES",
         [](T t) {
             return std::vector<Step>{Click(404), Click(404), Click(2), t.AnswerMessage()};
         },
         "ZEBRA7",
         {"Password was not changed."},
         false,  // flipped back: the settings are as they were
         "YES",
         {"ZEBRA7"}},
        {"rocker once, then closed from the frame",
         "",
         "no",
         [](T t) {
             // The rocker changes the setting at once and leaving the box does not undo it: "no"
             // has become YES although the password was not changed.
             return std::vector<Step>{Click(404), [] { memplat::Post(Box(), plat::WM_CLOSE); }, t.AnswerMessage()};
         },
         "",
         {"Password was not changed."},
         true,
         "YES",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls SetUp once per test, not once per case, so each case renews the
        // panel, the settings and the log itself.
        SetUp();
        messages_.clear();
        // A count left from the case before would hide beeps: after its eleven refusals, the next
        // case's single beep would compare as 1 against 11.
        beepsSeen_ = 0;
        State().settings.Password = c.password;
        State().settings.UsePassword = c.usePassword;
        memplat::Script(c.steps(*this));

        // Taken after the case's own values are set, so that only what the box does counts as a
        // change.
        const qv::SettingsRecord before = State().settings;
        EXPECT_EQ(qv::ChangePassword(State().panel, State().settings), c.result);
        EXPECT_EQ(messages_, c.messages);
        // Counting in the log as well catches a beep that no message followed.
        const auto beeps = std::count_if(c.messages.begin(), c.messages.end(),
                                         [](const std::string& m) { return m.rfind("beep, ", 0) == 0; });
        EXPECT_EQ(memplat::LogLines({"Beep"}), Lines(beeps, "Beep 0"));
        qv::SettingsRecord after = State().settings;
        // The returned password is put into the copy, so the comparison holds whether or not the
        // call stored it itself.
        after.Password = c.result;
        EXPECT_EQ(after != before, c.settingsChanged);
        EXPECT_EQ(State().settings.UsePassword, c.usePasswordAfter);
        EXPECT_FALSE(PasswordBoxOnTop()) << "the box is gone";
        // The panel is moved to -800 while the box is open, as the layout test shows, and must be
        // back in its place however the box was left.
        EXPECT_EQ(plat::GetWindowRect(State().panel.window), (plat::Rect{101, 10, 538, 76})) << "the panel is back";
        // The log reaches back to this case's SetUp, so the search covers the opening, the typing
        // and the messages alike.
        for (const std::string& secret : c.secrets)
            for (const std::string& line : memplat::S().log)
                EXPECT_EQ(memplat::Upper(line).find(secret), std::string::npos) << line;
    }
}

// In each case the rocker first gets the pictures 6,5; when the password is in use they are at
// once swapped to 5,6, so YES logs three lines for one click and NO only two. "yes please" counts
// as in use, an empty value does not.
TEST_F(PasswordBox, RockerShowsTheUseOfThePasswordAndFlipsIt) {
    struct Case {
        const char* usePassword;
        Lines looks;  // at opening, then after one click
        const char* after;
    };
    const Case cases[] = {
        {"YES", {"6,5", "5,6", "6,5"}, "NO"},
        {"yes please", {"6,5", "5,6", "6,5"}, "NO"},
        {"NO", {"6,5", "5,6"}, "YES"},
        {"", {"6,5", "5,6"}, "YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usePassword);
        SetUp();
        State().settings.UsePassword = c.usePassword;
        std::string drawn;
        // Must run as a step between the click and Cancel, since the rocker exists only while the
        // box is open.
        auto drawRocker = [&] {
            plat::Bitmap shown = memplat::Draw(plat::GetDlgItem(Box(), 404), false, plat::DrawAction::Entire);
            drawn = memplat::S().bitmaps[shown.value];
        };
        memplat::Script({Click(404), drawRocker, Click(2), AnswerChoice(1)});
        State().settings.Password = "";
        qv::ChangePassword(State().panel, State().settings);
        Lines looks;
        for (const std::string& look : c.looks) looks.push_back("Pictures ctl:use_password_rocker " + look);
        // The whole list is compared, so a needless second setting of the pictures would fail too.
        EXPECT_EQ(memplat::LogLines({"Pictures ctl:use_password_rocker"}), looks);
        EXPECT_EQ(drawn, std::string(c.after) == "YES" ? "ROCK_OUT" : "ROCK_IN")
            << "the on look shows ROCK_OUT at rest";
        EXPECT_EQ(State().settings.UsePassword, c.after);
    }
}

}  // namespace
