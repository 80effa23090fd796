// The behaviour that the program's logic relies on from either platform backend, written once against
// platform.h: built into the unit tests against the in-memory fake and into qvbox_contract.exe against
// the Win32 backend under Wine, so that the fake cannot drift from what the window system does.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/profile_form.h"
#include "tests/contract/contract_backend.h"

namespace {

using plat::Text;
using plat::Window;
using plat::WindowClass;

constexpr std::uint16_t kProbe = 0x0400 + 0x2C1;  // a private message of no meaning to anyone
constexpr std::uint16_t kEnter = 0x0D;

class ContractTest : public ::testing::Test {
protected:
    void SetUp() override { contract::ResetBackend(); }
    void TearDown() override {
        contract::ReleaseHeldFiles();
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (plat::IsWindow(*it)) plat::DestroyWindow(*it);
        Drain();
        for (const Text& path : files_) plat::DeleteFile(path);
    }

    Window TopLevel(WindowClass kind, const Text& title, bool show = true) {
        plat::WindowSpec params;
        params.kind = kind;
        params.text = title;
        params.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU;
        params.x = 20 + 10 * static_cast<int>(made_.size());
        params.y = 20;
        params.width = 240;
        params.height = 120;
        Window w = plat::CreateWindow(params);
        EXPECT_TRUE(w) << "creating \"" << title << "\"";
        made_.push_back(w);
        if (show) plat::ShowWindow(w);
        return w;
    }

    Window Control(Window parent, WindowClass kind, std::uint16_t id, const Text& text, std::uint32_t style = 0) {
        plat::WindowSpec params;
        params.kind = kind;
        params.text = text;
        params.style = plat::WS_CHILD | plat::WS_VISIBLE | style;
        params.x = 5 + 70 * (id % 3);
        params.y = 5;
        params.width = 60;
        params.height = 24;
        params.parent = parent;
        params.id = id;
        Window w = plat::CreateWindow(params);
        EXPECT_TRUE(w) << "creating control " << id;
        return w;
    }

    // A path in the Windows directory, removed after the test.
    Text TestFile(const Text& name) {
        Text path = plat::GetWindowsDirectory() + "\\" + name;
        files_.push_back(path);
        plat::DeleteFile(path);
        return path;
    }

    // Every message waiting now, as the program's loops read them.
    static std::vector<plat::EventRecord> Drain() {
        std::vector<plat::EventRecord> records;
        plat::EventRecord record;
        for (int i = 0; i < 100000 && plat::PollMessage(record, 0); ++i)
            if (record.Message != 0) records.push_back(record);
        return records;
    }

    // The order of `ours` among the top-level windows, top first.
    static std::vector<Window> Order(const std::vector<Window>& ours) {
        std::vector<Window> order;
        for (Window w : contract::OwnTopLevelWindows())
            if (std::find(ours.begin(), ours.end(), w) != ours.end()) order.push_back(w);
        return order;
    }

    static void WriteRaw(const Text& path, const std::string& bytes) {
        plat::FileHandle f = plat::CreateFileForWriting(path);
        ASSERT_TRUE(f) << path;
        EXPECT_TRUE(plat::WriteFileBytes(f, bytes));
        EXPECT_TRUE(plat::CloseFile(f));
    }

    std::vector<Window> made_;
    std::vector<Text> files_;
};

// ---- the order of top-level windows ------------------------------------------------------------

TEST_F(ContractTest, NewestWindowIsOnTopUntilAnotherIsBroughtUp) {
    const Text title = "QV contract order";
    Window older = TopLevel(WindowClass::Panel, title);
    Window newer = TopLevel(WindowClass::Panel, title);
    EXPECT_EQ(Order({older, newer}), (std::vector<Window>{newer, older})) << contract::BackendName();
    EXPECT_EQ(plat::FindWindowByTitle(title), newer);

    plat::BringWindowToTop(older);
    EXPECT_EQ(Order({older, newer}), (std::vector<Window>{older, newer}));
    EXPECT_EQ(plat::FindWindowByTitle(title), older);

    plat::DestroyWindow(older);
    EXPECT_EQ(plat::FindWindowByTitle(title), newer);
    EXPECT_FALSE(plat::FindWindowByTitle("QV contract no such title"));
}

// Showing a hidden window activates it, which brings it up; showing a visible one changes nothing.
TEST_F(ContractTest, ShowingAHiddenWindowBringsItUp) {
    const Text title = "QV contract shown";
    Window older = TopLevel(WindowClass::Panel, title, false);
    Window newer = TopLevel(WindowClass::Panel, title, false);
    EXPECT_EQ(Order({older, newer}), (std::vector<Window>{newer, older})) << contract::BackendName();
    plat::ShowWindow(newer);
    plat::ShowWindow(older);
    EXPECT_EQ(Order({older, newer}), (std::vector<Window>{older, newer}));
    EXPECT_EQ(plat::FindWindowByTitle(title), older);
    plat::ShowWindow(newer);
    EXPECT_EQ(Order({older, newer}), (std::vector<Window>{older, newer}));
}

// A box has the panel's title: while it is open, the title finds the box. (Bringing the panel
// up while its box is open is left out: under Wine the box first stays above its owner and a moment
// later, once the X server's events are handled, falls below it. The program never does that.)
TEST_F(ContractTest, OpenBoxIsFoundBeforeThePanel) {
    const Text title = "QV contract box";
    Window panel = TopLevel(WindowClass::Panel, title);
    Window box = TopLevel(WindowClass::Dialog, title);
    plat::BringWindowToTop(box);
    EXPECT_EQ(Order({panel, box}), (std::vector<Window>{box, panel})) << contract::BackendName();
    EXPECT_EQ(plat::FindWindowByTitle(title), box);

    plat::DestroyWindow(box);
    EXPECT_EQ(plat::FindWindowByTitle(title), panel);
}

TEST_F(ContractTest, ChildrenAreWalkedInCreationOrder) {
    Window panel = TopLevel(WindowClass::Panel, "QV contract children");
    std::vector<Window> created;
    for (std::uint16_t id : {30, 10, 20})
        created.push_back(Control(panel, WindowClass::Button, id, std::string("b").append(std::to_string(id))));
    std::vector<Window> walked;
    for (Window c = plat::GetFirstChild(panel); c && walked.size() < 10; c = plat::GetNextSibling(c))
        walked.push_back(c);
    EXPECT_EQ(walked, created) << contract::BackendName();
    EXPECT_EQ(plat::GetDlgItem(panel, 10), created[1]);
    EXPECT_FALSE(plat::GetDlgItem(panel, 99));
}

// ---- the broadcast -----------------------------------------------------------------------------

// A broadcast is for the other programs: none of the program's own windows, its thread's hidden IME
// window among them, gets a copy (its loops are posted to directly where they are to see one).
TEST_F(ContractTest, ABroadcastReachesNoWindowOfTheProgramsOwn) {
    TopLevel(WindowClass::Panel, "QV contract broadcast");
    TopLevel(WindowClass::Dialog, "QV contract broadcast box");
    Drain();
    plat::BroadcastMessage(kProbe, 7, 8);
    for (const plat::EventRecord& r : Drain())
        EXPECT_NE(r.Message, kProbe) << contract::BackendName() << ": " << plat::GetWindowText(r.Window) << " got it";
}

// ---- Esc and Enter in a box --------------------------------------------------------------------

// The key goes to a control; the command goes to the box (or panel) that holds the control, also
// when another box is open above it.
TEST_F(ContractTest, EscCancelsAndEnterPressesTheDefaultButton) {
    struct Case {
        const char* name;
        bool withDefault;  // the box has a default button (102)
        bool atPanel;      // the key goes to the panel's edit box instead of the box's
        std::uint16_t key;
        std::uint16_t command;  // 0: none
    };
    const Case cases[] = {
        {"Esc, default button", true, false, plat::VK_ESCAPE, plat::IDCANCEL},
        {"Enter, default button", true, false, kEnter, 102},
        {"Esc, no default button", false, false, plat::VK_ESCAPE, plat::IDCANCEL},
        {"Enter, no default button", false, false, kEnter, plat::IDOK},
        {"Esc at the panel below the box", true, true, plat::VK_ESCAPE, plat::IDCANCEL},
        {"Enter at the panel below the box", true, true, kEnter, 103},
        {"F1, no command", true, false, plat::VK_F1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + contract::BackendName() + ")");
        Window panel = TopLevel(WindowClass::Panel, "QV contract keys panel");
        Window panelEdit = Control(panel, WindowClass::Edit, 10, "", plat::ES_AUTOHSCROLL);
        Control(panel, WindowClass::Button, 103, "Panel", plat::BS_DEFPUSHBUTTON);
        Window box = TopLevel(WindowClass::Dialog, "QV contract keys");
        Window boxEdit = Control(box, WindowClass::Edit, 10, "", plat::ES_AUTOHSCROLL);
        Control(box, WindowClass::Button, 101, "First");
        Control(box, WindowClass::Button, 102, "Second", c.withDefault ? plat::BS_DEFPUSHBUTTON : 0);
        Drain();

        const Window edit = c.atPanel ? panelEdit : boxEdit;
        plat::PostMessage(edit, plat::WM_KEYDOWN, c.key, 0);
        plat::PostMessage(edit, plat::WM_KEYUP, c.key, 0);
        std::vector<plat::EventRecord> commands, keyUps;
        for (const plat::EventRecord& r : Drain()) {
            if (r.Message == plat::WM_COMMAND) commands.push_back(r);
            if (r.Message == plat::WM_KEYUP) keyUps.push_back(r);
        }
        // The release comes through as it is (F1 for help is read from it).
        ASSERT_EQ(keyUps.size(), 1u);
        EXPECT_EQ(keyUps[0].WParam, c.key);
        EXPECT_EQ(keyUps[0].Window, edit);
        ASSERT_EQ(commands.size(), c.command ? 1u : 0u);
        if (!c.command) {
            plat::DestroyWindow(box);
            plat::DestroyWindow(panel);
            continue;
        }
        const plat::EventRecord& r = commands[0];
        const Window receiver = c.atPanel ? panel : box;
        EXPECT_EQ(r.WParam, c.command);
        EXPECT_EQ(r.Window, receiver);
        EXPECT_EQ(r.Kind, plat::EventKind::Command);
        EXPECT_EQ(r.CommandWindow, receiver);
        EXPECT_EQ(r.ControlId, c.command);
        plat::DestroyWindow(box);
        plat::DestroyWindow(panel);
    }
}

// A close request (the caption's close button, or another program's WM_CLOSE) is reported as
// SC_CLOSE for the program to decide on; the window stays.
TEST_F(ContractTest, CloseRequestIsReportedAndLeftToTheProgram) {
    Window panel = TopLevel(WindowClass::Panel, "QV contract close");
    Window box = TopLevel(WindowClass::Dialog, "QV contract close box");
    for (Window w : {panel, box}) {
        SCOPED_TRACE(std::string(w == panel ? "panel" : "box") + " (" + contract::BackendName() + ")");
        Drain();
        plat::PostMessage(w, plat::WM_CLOSE, 0, 0);
        std::vector<plat::EventRecord> closes;
        for (const plat::EventRecord& r : Drain())
            if (r.Message == plat::WM_SYSCOMMAND || r.Message == plat::WM_CLOSE) closes.push_back(r);
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0].Message, plat::WM_SYSCOMMAND);
        EXPECT_EQ(closes[0].WParam, plat::SC_CLOSE);
        EXPECT_EQ(closes[0].Window, w);
        EXPECT_TRUE(plat::IsWindow(w));
    }
}

// An edit box takes typed characters within its EM_LIMITTEXT, digits only with ES_NUMBER; a backspace
// removes the last one; a text set by the program is not held to either.
TEST_F(ContractTest, EditBoxesTakeTypingWithinTheirLimitAndDigitsOnlyWhenAskedTo) {
    struct Case {
        const char* name;
        std::uint32_t style;
        std::uintptr_t limit;  // 0: none sent
        const char* typed;
        const char* text;
    };
    const Case cases[] = {
        {"digits only, two", plat::ES_NUMBER, 2, "a4-x56", "45"},
        {"digits only, backspace", plat::ES_NUMBER, 2, "12\b3", "13"},
        {"any character, three", 0, 3, "ab.cd", "ab."},
        {"no limit sent", 0, 0, "a1 b2", "a1 b2"},
    };
    Window box = TopLevel(WindowClass::Dialog, "QV contract typing");
    std::uint16_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + contract::BackendName() + ")");
        Window edit = Control(box, WindowClass::Edit, id++, "", plat::ES_AUTOHSCROLL | c.style);
        if (c.limit) plat::SendMessage(edit, plat::EM_LIMITTEXT, c.limit, 0);
        for (const char* p = c.typed; *p; ++p)
            plat::SendMessage(edit, plat::WM_CHAR, static_cast<unsigned char>(*p), 0);
        EXPECT_EQ(plat::GetWindowText(edit), c.text);
        if (!c.limit) continue;
        plat::SetWindowText(edit, "x12345");
        EXPECT_EQ(plat::GetWindowText(edit), "x12345") << "a text the program sets";
    }
}

// ---- the profile functions ---------------------------------------------------------------------

TEST_F(ContractTest, ProfileValuesAreTrimmedAndUnquoted) {
    const Text file = TestFile("QVCONTR.INI");
    WriteRaw(file,
             "[Contract]\r\n"
             "PLAIN=value\r\n"
             "  SPACED   =   both sides   \r\n"
             "TABBED=\tvalue\t\r\n"
             "QUOTED=\"quoted value\"\r\n"
             "QUOTEDBLANKS=  \" inner \"  \r\n"
             "SINGLE='single'\r\n"
             "HALF=\"half\r\n"
             "INNER=a \"b\" c\r\n"
             "EMPTY=\r\n"
             "NOEQUALS\r\n"
             "MixedCase=Found\r\n"
             "TWICE=first\r\n"
             "TWICE=second\r\n"
             ";COMMENT=not one\r\n"
             "[ Padded ]\r\n"
             "INPADDED=x\r\n"
             "[contract]\r\n"
             "PLAIN=again\r\n"
             "LATER=later\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        int bufferSize;
        const char* expected;
    };
    const Case cases[] = {
        {"Contract", "PLAIN", "dflt", 100, "value"},
        {"Contract", "SPACED", "dflt", 100, "both sides"},
        {"Contract", "TABBED", "dflt", 100, "value"},
        {"Contract", "QUOTED", "dflt", 100, "quoted value"},
        {"Contract", "QUOTEDBLANKS", "dflt", 100, " inner "},
        {"Contract", "SINGLE", "dflt", 100, "single"},
        {"Contract", "HALF", "dflt", 100, "\"half"},
        {"Contract", "INNER", "dflt", 100, "a \"b\" c"},
        {"Contract", "EMPTY", "dflt", 100, ""},
        {"Contract", "NOEQUALS", "dflt", 100, "dflt"},
        {"contract", "mixedcase", "dflt", 100, "Found"},
        {"Contract", "TWICE", "dflt", 100, "first"},
        {"Contract", ";COMMENT", "dflt", 100, "not one"},
        // Only the first section of a name is searched.
        {"Contract", "LATER", "dflt", 100, "dflt"},
        {"Contract", "  PLAIN ", "dflt", 100, "value"},
        {"Contract", "MISSING", "dflt", 100, "dflt"},
        {"Contract", "MISSING", "dflt   ", 100, "dflt"},
        {"Contract", "MISSING", "  dflt", 100, "  dflt"},
        {"Contract", "MISSING", "   ", 100, " "},
        {"Contract", "MISSING", " ", 100, " "},
        {"Contract", "MISSING", "", 100, ""},
        {"Contract", "MISSING", "\"q\"", 100, "q"},
        {"Missing section", "PLAIN", "dflt", 100, "dflt"},
        {"Padded", "INPADDED", "dflt", 100, "x"},
        {" Padded ", "INPADDED", "dflt", 100, "x"},
        {"Contract", "PLAIN", "dflt", 4, "val"},
        {"Contract", "PLAIN", "dflt", 6, "value"},
        {"Contract", "PLAIN", "dflt", 1, ""},
        {"Contract", "QUOTED", "dflt", 7, "quoted"},
        {"Contract", "QUOTED", "dflt", 14, "quoted value"},
        // A quoted value that fills the buffer loses one more character, for the closing quote.
        {"Contract", "QUOTED", "dflt", 13, "quoted valu"},
        {"Contract", "QUOTED", "dflt", 12, "quoted valu"},
        {"Contract", "MISSING", "default", 4, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.section + "] " + c.key + " default \"" + c.defaultValue + "\" buffer " +
                     std::to_string(c.bufferSize) + " (" + contract::BackendName() + ")");
        EXPECT_EQ(plat::GetProfileString(file, c.section, c.key, c.defaultValue, c.bufferSize), c.expected);
    }
    EXPECT_EQ(plat::GetProfileString(TestFile("QVNOFILE.INI"), "Contract", "PLAIN", "dflt", 100), "dflt");
}

// WIN.INI's [windows] section, where the program keeps "Run": a missing key gives the default with
// its trailing blanks dropped (but for the first character), as in any other file, but keeps its quotes.
TEST_F(ContractTest, MissingWinIniValuesGiveTheDefault) {
    struct Case {
        const char* defaultValue;
        const char* expected;
    };
    const Case cases[] = {{" ", " "}, {"   ", " "}, {"dflt  ", "dflt"}, {"\"q\"", "\"q\""}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("default \"") + c.defaultValue + "\" (" + contract::BackendName() + ")");
        EXPECT_EQ(plat::GetProfileString("WIN.INI", "Windows", "QVContractMissing", c.defaultValue, 100), c.expected);
    }
}

// What is written to a file of the program's own reads back trimmed and unquoted. WIN.INI's
// [windows] section is kept in the registry under Wine: what is written there reads back exactly.
TEST_F(ContractTest, WrittenProfileValuesReadBack) {
    struct Case {
        const char* value;
        const char* inOwnFile;
        const char* inWinIni;
    };
    const Case cases[] = {
        {"plain", "plain", "plain"},
        {"  leading", "leading", "  leading"},
        {"trailing  ", "trailing", "trailing  "},
        {"\"quoted\"", "quoted", "\"quoted\""},
        {"a b", "a b", "a b"},
        {" ", "", " "},
        {"", "", ""},
    };
    const Text ownFile = TestFile("QVCONTRW.INI");
    for (const Case& c : cases) {
        for (const bool winIni : {false, true}) {
            const Text file = winIni ? Text("WIN.INI") : ownFile;
            SCOPED_TRACE(file + " \"" + c.value + "\" (" + contract::BackendName() + ")");
            EXPECT_TRUE(plat::WriteProfileString(file, "Windows", "QVContract", c.value));
            const Text expected = winIni ? c.inWinIni : c.inOwnFile;
            EXPECT_EQ(plat::GetProfileString(file, "Windows", "QVContract", "dflt", 100), expected);
            EXPECT_EQ(plat::GetProfileString(file, "WINDOWS", "qvcontract", "dflt", 100), expected);
        }
    }
}

// The screen saver reads the settings file through the profile functions: a value on a line of it
// comes back as the program's model of them says, blanks, VT, FF and 0x1A dropped at both ends
// (no other character, not even a no-break space) and then one pair of quotes.
TEST_F(ContractTest, ProfileValuesComeBackAsTheProgramExpects) {
    const char* const values[] = {
        "plain",
        "  both ends  ",
        "\v\f\x1Avalue\x1A\f\v",
        "\u00A0kept\u00A0",
        "\"quoted\"",
        "'single'",
        " \"inner\" ",
        "\"\"twice\"\"",
        "\"half",
        "a \"b\" c",
        "'mixed\"",
        "\t\x1F"
        "v\x1F\t",
        "v\x7F",
        "=equals",
        "",
    };
    const Text file = TestFile("QVCONTRV.INI");
    for (const char* value : values) {
        SCOPED_TRACE(std::string("\"") + value + "\" (" + contract::BackendName() + ")");
        // The file in the code page, as another program writes it.
        WriteRaw(file, std::string("[Saver]\r\nPASSWORD = ") + plat::AnsiFromText(value).value_or("") + "\r\n");
        EXPECT_EQ(plat::GetProfileString(file, "Saver", "PASSWORD", "dflt", 100), qv::ProfileReadForm(value));
    }
}

// ---- names in every script -----------------------------------------------------------------------

// A name outside every code page (Polish, Japanese, Cyrillic, Greek): both backends keep it whole as a
// window text and a file's name, lower it as the system lowers names, and say that the ANSI code page
// cannot hold it.
TEST_F(ContractTest, NamesOutsideEveryCodePageAreKeptWholeAndLoweredAsTheSystemDoes) {
    const Text name = "Łódź 日本語 Видео Ωμέγα";
    Window box = TopLevel(WindowClass::Dialog, name);
    ASSERT_TRUE(box);
    EXPECT_EQ(plat::GetWindowText(box), name);
    Window label = Control(box, WindowClass::Static, 1, name);
    plat::SetWindowText(label, name + " ✓");
    EXPECT_EQ(plat::GetWindowText(label), name + " ✓");

    const Text file = TestFile("QV Łódź 日本.INI");
    WriteRaw(file, "bytes");
    EXPECT_TRUE(plat::FileExists(file));
    EXPECT_EQ(plat::ReadWholeFile(file), std::optional<std::string>("bytes"));
    // A profile file is in the code page (1252 here): what it cannot hold is written as "?" (and some
    // letters, Ł among them, as a look-alike by the system).
    EXPECT_TRUE(plat::WriteProfileString(file, "Saver", "NAME", "C:\\Видео\\ящик.avi"));
    EXPECT_EQ(plat::GetProfileString(file, "Saver", "NAME", "", 100), "C:\\?????\\????.avi");

    EXPECT_EQ(plat::LowerCaseText("ЯЩИК ŁÓDŹ ΩΜΈΓΑ ÉTÉ ŒUVRE アニメ"), "ящик łódź ωμέγα été œuvre アニメ");
    EXPECT_EQ(plat::UpperCaseText("пароль łódź"), "ПАРОЛЬ ŁÓDŹ");
    EXPECT_FALSE(plat::AnsiFromText("Ł")) << "no code page of the tests holds Ł";
    EXPECT_EQ(plat::AnsiFromText("plain"), std::optional<std::string>("plain"));
    EXPECT_EQ(plat::TextFromAnsi("plain"), std::optional<Text>("plain"));
}

// ---- a file held open --------------------------------------------------------------------------

// Held by the program's own write handle (which shares nothing) or by another program that reads it
// (sharing reads only), a file cannot be opened for writing, replaced, moved away or deleted; only
// the reader lets it be read. Once let go, all of that works.
TEST_F(ContractTest, FileHeldOpenCannotBeWrittenReplacedOrDeleted) {
    struct Case {
        const char* name;
        bool ownWriteHandle;  // else another program reads it
        std::optional<std::string> readWhileHeld;
    };
    const Case cases[] = {
        {"held by a write handle", true, std::nullopt},
        {"read by another program", false, "held bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + contract::BackendName() + ")");
        const Text held = TestFile("QVCONTR.DAT");
        const Text other = TestFile("QVCONTR.NEW");
        WriteRaw(other, "new bytes");

        plat::FileHandle f = plat::CreateFileForWriting(held);
        ASSERT_TRUE(f);
        EXPECT_TRUE(plat::WriteFileBytes(f, "held bytes"));
        EXPECT_TRUE(plat::FlushFile(f));
        if (!c.ownWriteHandle) {
            EXPECT_TRUE(plat::CloseFile(f));
            ASSERT_TRUE(contract::HoldForReading(held));
        }

        EXPECT_TRUE(plat::FileExists(held));
        EXPECT_EQ(plat::ReadWholeFile(held), c.readWhileHeld);
        EXPECT_EQ(plat::ReplaceFileWith(other, held), plat::ReplaceResult::Busy);
        EXPECT_EQ(plat::ReadWholeFile(other), "new bytes") << "a refused replace keeps its source";
        EXPECT_EQ(plat::ReplaceFileWith(held, other), plat::ReplaceResult::Busy);
        EXPECT_FALSE(plat::DeleteFile(held));
        plat::FileHandle again = plat::CreateFileForWriting(held);
        EXPECT_FALSE(again);
        if (again) plat::CloseFile(again);

        if (c.ownWriteHandle)
            EXPECT_TRUE(plat::CloseFile(f));
        else
            contract::ReleaseHeldFiles();
        EXPECT_EQ(plat::ReadWholeFile(held), "held bytes");
        EXPECT_EQ(plat::ReplaceFileWith(other, held), plat::ReplaceResult::Replaced);
        EXPECT_EQ(plat::ReadWholeFile(held), "new bytes");
        EXPECT_FALSE(plat::FileExists(other));
        EXPECT_EQ(plat::ReplaceFileWith(other, held), plat::ReplaceResult::Failed) << "the source is gone";
        EXPECT_TRUE(plat::DeleteFile(held));
        EXPECT_FALSE(plat::FileExists(held));
        EXPECT_FALSE(plat::DeleteFile(held));
        EXPECT_EQ(plat::ReadWholeFile(held), std::nullopt);
    }
}

// The copies' start numbers tell which copies started later and still start, until a start is
// settled; the program's own panel is no other copy's, and a box of its own beside it counts as open.
TEST_F(ContractTest, StartNumbersTellTheLaterCopiesAndOurOwnPanelIsNoOtherCopys) {
    const std::uint32_t first = plat::TakeStartNumber();
    const std::uint32_t second = plat::TakeStartNumber();
    EXPECT_GT(second, first);
    EXPECT_TRUE(plat::CopyStarting(second)) << contract::BackendName();
    EXPECT_TRUE(plat::LaterCopyStarting(first));
    EXPECT_FALSE(plat::LaterCopyStarting(second));
    EXPECT_FALSE(plat::LaterStartSettled(first, false));
    EXPECT_FALSE(plat::CopyStarting(second + 1)) << "a number nobody took";
    plat::SettleStart(second, true);
    EXPECT_FALSE(plat::CopyStarting(second));
    EXPECT_FALSE(plat::LaterCopyStarting(first));
    EXPECT_TRUE(plat::LaterStartSettled(first, true));
    EXPECT_FALSE(plat::LaterStartSettled(second, false));
    // A wake of this copy ends its next wait at once, however long it may be.
    plat::WakeCopy(second);
    const std::int64_t before = plat::NowMs();
    plat::WaitForCopies(second, 5000);
    EXPECT_LT(plat::NowMs() - before, 4000);
    Window panel = TopLevel(WindowClass::Panel, "contract panel");
    EXPECT_FALSE(plat::FindOtherCopysPanel());
    EXPECT_FALSE(plat::HasOpenBox(panel));
    TopLevel(WindowClass::Dialog, "contract box");
    EXPECT_TRUE(plat::HasOpenBox(panel));
}

// ---- commands, scroll notifications and window places ------------------------------------------

// A click on a control (BM_CLICK, as Alt with a letter presses a button) and a command posted to the
// window reach the program as a command to the window that holds the control, with the control's id;
// a command with notification code 1 and no control is a menu's or an accelerator's.
TEST_F(ContractTest, ClicksAndCommandsReachTheWindowThatHoldsTheControl) {
    Window panel = TopLevel(WindowClass::Panel, "QV contract commands panel");
    Window panelButton = Control(panel, WindowClass::Button, 104, "Panel");
    Window box = TopLevel(WindowClass::Dialog, "QV contract commands box");
    Window boxButton = Control(box, WindowClass::Button, 105, "Box");
    struct Case {
        const char* name;
        Window target;  // where the message goes
        std::uint16_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        Window receiver;
        std::uint16_t id;
        std::uintptr_t recordedWParam;
        std::intptr_t recordedLParam;
        plat::EventKind kind;
    };
    const auto handle = [](Window w) { return static_cast<std::intptr_t>(w.value); };
    const Case cases[] = {
        {"click on the panel's button", panelButton, plat::BM_CLICK, 0, 0, panel, 104, 104, handle(panelButton),
         plat::EventKind::Command},
        {"click on the box's button", boxButton, plat::BM_CLICK, 0, 0, box, 105, 105, handle(boxButton),
         plat::EventKind::Command},
        {"command posted to the panel", panel, plat::WM_COMMAND, 104, handle(panelButton), panel, 104, 104,
         handle(panelButton), plat::EventKind::Command},
        {"command with a notification code", box, plat::WM_COMMAND, (5u << 16) | 105, handle(boxButton), box, 105,
         (5u << 16) | 105, handle(boxButton), plat::EventKind::Command},
        {"accelerator command", panel, plat::WM_COMMAND, (1u << 16) | 77, 0, panel, 77, (1u << 16) | 77, 0,
         plat::EventKind::Command},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + contract::BackendName() + ")");
        Drain();
        plat::PostMessage(c.target, c.message, c.wParam, c.lParam);
        std::vector<plat::EventRecord> commands;
        for (const plat::EventRecord& r : Drain())
            if (r.Message == plat::WM_COMMAND) commands.push_back(r);
        ASSERT_EQ(commands.size(), 1u);
        const plat::EventRecord& r = commands[0];
        EXPECT_EQ(r.Window, c.receiver);
        EXPECT_EQ(r.CommandWindow, c.receiver);
        EXPECT_EQ(r.ControlId, c.id);
        EXPECT_EQ(r.WParam, c.recordedWParam);
        EXPECT_EQ(r.LParam, c.recordedLParam);
        EXPECT_EQ(r.Kind, c.kind);
    }
}

// A scroll bar's notification to its window is reported from the bar, with the kind of step; the
// thumb's tracking and the end of a scroll come through as they are, without a kind.
TEST_F(ContractTest, ScrollNotificationsAreReportedFromTheBarWithTheirKind) {
    Window panel = TopLevel(WindowClass::Panel, "QV contract scroll");
    Window bar = Control(panel, WindowClass::ScrollBar, 106, "", plat::SBS_VERT);
    struct Case {
        std::uint16_t message;
        std::uintptr_t wParam;
        plat::EventKind kind;  // None: the message as it came
    };
    const Case cases[] = {
        {plat::WM_VSCROLL, plat::SB_LINEUP, plat::EventKind::LineUp},
        {plat::WM_VSCROLL, plat::SB_LINEDOWN, plat::EventKind::LineDown},
        {plat::WM_VSCROLL, plat::SB_PAGEUP, plat::EventKind::PageUp},
        {plat::WM_VSCROLL, plat::SB_PAGEDOWN, plat::EventKind::PageDown},
        {plat::WM_VSCROLL, (9u << 16) | plat::SB_THUMBPOSITION, plat::EventKind::VerticalThumb},
        {plat::WM_HSCROLL, plat::SB_LINEUP, plat::EventKind::LineLeft},
        {plat::WM_HSCROLL, plat::SB_LINEDOWN, plat::EventKind::LineRight},
        {plat::WM_HSCROLL, plat::SB_PAGEUP, plat::EventKind::PageLeft},
        {plat::WM_HSCROLL, plat::SB_PAGEDOWN, plat::EventKind::PageRight},
        {plat::WM_HSCROLL, (3u << 16) | plat::SB_THUMBPOSITION, plat::EventKind::HorizontalThumb},
        {plat::WM_VSCROLL, (9u << 16) | plat::SB_THUMBTRACK, plat::EventKind::None},
        {plat::WM_VSCROLL, plat::SB_ENDSCROLL, plat::EventKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("message " + std::to_string(c.message) + " code " + std::to_string(c.wParam & 0xFFFF) + " (" +
                     contract::BackendName() + ")");
        Drain();
        plat::PostMessage(panel, c.message, c.wParam, static_cast<std::intptr_t>(bar.value));
        std::vector<plat::EventRecord> scrolls;
        for (const plat::EventRecord& r : Drain())
            if (r.Message == c.message) scrolls.push_back(r);
        ASSERT_EQ(scrolls.size(), 1u);
        const plat::EventRecord& r = scrolls[0];
        EXPECT_EQ(r.Kind, c.kind);
        EXPECT_EQ(r.WParam, c.wParam);
        EXPECT_EQ(r.LParam, static_cast<std::intptr_t>(bar.value));
        EXPECT_EQ(r.Window, c.kind != plat::EventKind::None ? bar : panel);
        EXPECT_FALSE(r.CommandWindow);
        EXPECT_EQ(r.ControlId, 0);
    }
}

// MoveWindow places a top-level window on the screen and a control in its window's client area, which
// lies inside the window: the control keeps its place in the window when the window moves.
TEST_F(ContractTest, MoveWindowPlacesWindowsOnTheScreenAndControlsInTheirWindow) {
    SCOPED_TRACE(contract::BackendName());
    Window panel = TopLevel(WindowClass::Panel, "QV contract places");
    Window first = Control(panel, WindowClass::Button, 107, "First");
    Window second = Control(panel, WindowClass::Static, 108, "Second");
    plat::MoveWindow(panel, 30, 40, 200, 150);
    plat::MoveWindow(first, 5, 6, 50, 20);
    plat::MoveWindow(second, 60, 36, 40, 10);
    Drain();
    EXPECT_EQ(plat::GetWindowRect(panel), (plat::Rect{30, 40, 230, 190}));
    const plat::Rect a = plat::GetWindowRect(first), b = plat::GetWindowRect(second);
    EXPECT_EQ(a.Width(), 50);
    EXPECT_EQ(a.Height(), 20);
    EXPECT_EQ(b.Width(), 40);
    EXPECT_EQ(b.Height(), 10);
    EXPECT_EQ(b.left - a.left, 55);
    EXPECT_EQ(b.top - a.top, 30);
    // The client area's origin lies inside the window, below its caption.
    EXPECT_GE(a.left, 30 + 5);
    EXPECT_GT(a.top, 40 + 6);
    EXPECT_LE(b.right, 230);
    EXPECT_LE(b.bottom, 190);

    plat::MoveWindow(panel, 80, 70, 200, 150);
    Drain();
    EXPECT_EQ(plat::GetWindowRect(panel), (plat::Rect{80, 70, 280, 220}));
    const plat::Rect moved = plat::GetWindowRect(first);
    EXPECT_EQ(moved.left - a.left, 50);
    EXPECT_EQ(moved.top - a.top, 30);
    EXPECT_EQ(moved.Width(), 50);
    EXPECT_EQ(moved.Height(), 20);
}

}  // namespace
