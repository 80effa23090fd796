// The settings file writer.
#include "settings/writer.h"

#include "platform/platform.h"
#include "settings/encoding.h"
#include "settings/file_form.h"
#include "settings/key_table.h"
#include "settings/profile_form.h"
#include "settings/settings.h"

namespace qv {

namespace {

// Another program reading the target (the screen saver, a virus scanner) can hold it for a moment:
// try again for a short while before giving up.
bool ReplaceWhenFree(const Text& from, const Text& to) {
    constexpr int kRetryMs = 20, kRetryBudgetMs = 300;
    for (int waited = 0;; waited += kRetryMs) {
        plat::ReplaceResult r = plat::ReplaceFileWith(from, to);
        if (r == plat::ReplaceResult::Replaced) return true;
        if (r == plat::ReplaceResult::Failed || waited >= kRetryBudgetMs) return false;
        plat::SleepMs(kRetryMs);
    }
}

// A new temporary file beside `target`, created only where nothing has the name, so that no write goes
// through a link: ".NEW", after removing a plain file that an earlier save left there. A link in its
// place is left alone (under Wine, deleting a link deletes the file it leads to) and the next free name
// of ".NE1" to ".NE9" is taken instead.
plat::FileHandle CreateTemporaryBeside(const Text& target, Text& temporary) {
    for (int n = 0; n <= 9; ++n) {
        temporary = target + (n == 0 ? ".NEW" : ".NE" + WriteNumber(n));
        bool taken = false;
        if (plat::FileHandle f = plat::CreateNewFileForWriting(temporary, &taken)) return f;
        if (!taken) return {};  // the name is free but the file cannot be created
        const bool plainFile =
            plat::FileExists(temporary) && UpperCase(plat::ResolveFileLinks(temporary)) == UpperCase(temporary);
        if (plainFile && plat::DeleteFile(temporary)) {
            if (plat::FileHandle f = plat::CreateNewFileForWriting(temporary, &taken)) return f;
            if (!taken) return {};
        }
    }
    return {};
}

// The key of a layout line, for the user: its text before the "=".
Text KeyOf(const Text& prefix) {
    Text key = prefix.substr(0, prefix.find('='));
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

}  // namespace

std::vector<LayoutLine> SettingsFileLayout(const SettingsRecord& s, const Text& minutesText, const Text& version) {
    std::vector<LayoutLine> lines;
    for (const SettingsKey& row : SettingsKeys()) {
        Text value;
        switch (row.field) {
            case KeyField::Fixed: break;
            case KeyField::Text: value = s.*row.text; break;
            case KeyField::Number: value = WriteNumber(s.*row.number); break;
            case KeyField::Minutes: value = minutesText; break;
            case KeyField::Sound: value = s.soundRockerState == RockerState::On ? "YES" : "NO"; break;
            case KeyField::Version: value = version; break;
        }
        lines.push_back({row.line, value});
    }
    return lines;
}

std::string SettingsFileBytes(const SettingsRecord& s, const Text& minutesText, const Text& version) {
    std::string out;
    for (const LayoutLine& line : SettingsFileLayout(s, minutesText, version)) out += line.prefix + line.value + "\r\n";
    return out;
}

namespace {

// Writes the bytes to a new temporary file beside `target`, flushed and closed; on failure none is left.
bool WriteTemporaryBeside(const Text& target, const std::string& bytes, Text& temporary) {
    plat::FileHandle f = CreateTemporaryBeside(target, temporary);
    if (!f) return false;
    bool ok = plat::WriteFileBytes(f, bytes);
    ok = ok && plat::FlushFile(f);
    ok = plat::CloseFile(f) && ok;
    if (!ok) {
        plat::DeleteFile(temporary);
        temporary.clear();
    }
    return ok;
}

WriteResult FaultOf(plat::FileError error) {
    switch (error) {
        case plat::FileError::Missing: return {WriteFault::Missing, {}};
        case plat::FileError::InUse: return {WriteFault::InUse, {}};
        case plat::FileError::ReadOnly: return {WriteFault::ReadOnly, {}};
        case plat::FileError::NoAccess: return {WriteFault::NoAccess, {}};
        case plat::FileError::DiskFull: return {WriteFault::DiskFull, {}};
        default: return {WriteFault::Other, {}};
    }
}

}  // namespace

WriteResult ReplaceFileContent(const Text& path, const std::string& bytes) {
    // A settings file that is a link stays one: the file it points to is replaced, beside itself.
    Text target = plat::ResolveFileLinks(path);
    // Under Wine running as root the mark stops no replace: the panel keeps to it itself.
    if (plat::IsReadOnlyFile(target)) return {WriteFault::ReadOnly, {}};
    Text temporary;
    if (!WriteTemporaryBeside(target, bytes, temporary)) return FaultOf(plat::LastFileError());
    if (target == path && !plat::FileExists(path)) {
        // No file has the name: the new one gets it whole, in one step. When something has it all the
        // same, it is a link to a file that is not there yet: that file gets its name the same way,
        // beside itself, so that the link stays and no reader ever finds it empty.
        plat::NameResult named = plat::GiveFileNewName(temporary, path);
        if (named == plat::NameResult::Taken) {
            if (const std::optional<Text> missing = plat::MissingLinkTarget(path)) {
                plat::DeleteFile(temporary);
                target = *missing;
                if (!WriteTemporaryBeside(target, bytes, temporary)) return FaultOf(plat::LastFileError());
                named = plat::GiveFileNewName(temporary, target);
            }
        }
        if (named == plat::NameResult::Given) {
            plat::DeleteFile(temporary);
            return {};
        }
    }
    if (ReplaceWhenFree(temporary, target)) return {};
    const plat::FileError error = plat::LastFileError();
    plat::DeleteFile(temporary);
    return FaultOf(error);
}

namespace {

// A value the panel changed, in the file's encoding. A path that an ANSI file's code page cannot hold
// is written as its short form, which still leads to the file, where the system has one.
std::optional<std::string> EncodeChangedValue(FileEncoding encoding, const Text& value) {
    if (std::optional<std::string> bytes = EncodeText(encoding, value)) return bytes;
    if (encoding != FileEncoding::Ansi || value.find('\\') == Text::npos) return std::nullopt;
    const std::optional<Text> shortPath = plat::GetShortPathName(value);
    return shortPath ? EncodeText(encoding, *shortPath) : std::nullopt;
}

}  // namespace

WriteResult BytesInTheFilesEncoding(const SettingsToWrite& what, std::string& bytes) {
    const SettingsFileForm& form = what.form;
    // A value the panel did not change goes back as the file's own bytes; a changed one is put into the
    // file's encoding, and nothing is written when one cannot be.
    const std::vector<LayoutLine> layout = SettingsFileLayout(what.settings, what.minutesText, what.version);
    const std::string lineEnd = EncodeText(form.encoding, "\r\n").value_or("\r\n");
    std::string out = ByteOrderMark(form.encoding);
    for (size_t i = 0; i < layout.size(); ++i) {
        const LayoutLine& line = layout[i];
        const ValueRead* read = i < form.values.size() && form.values[i] ? &*form.values[i] : nullptr;
        const std::optional<std::string> value =
            read && line.value == read->text ? read->own : EncodeChangedValue(form.encoding, line.value);
        const std::optional<std::string> prefix = EncodeText(form.encoding, line.prefix);
        if (!value || !prefix) return {WriteFault::Unrepresentable, KeyOf(line.prefix)};
        out += *prefix + *value + lineEnd;
    }
    bytes = std::move(out);
    return {};
}

WriteResult WriteSettingsFile(const SettingsToWrite& what, WriteTarget target) {
    const SettingsRecord& s = what.settings;
    const Text& path = target == WriteTarget::TestSettingsFile ? s.TestSettingsFilePath : s.SettingsFilePath;
    // A line break inside a value (a password set by another program, say) would end its line early and
    // make what follows a line of its own: such a file is never written.
    for (const LayoutLine& line : SettingsFileLayout(s, what.minutesText, what.version))
        if (HoldsLineBreak(line.value)) return {WriteFault::LineBreak, KeyOf(line.prefix)};
    std::string bytes;
    if (WriteResult r = BytesInTheFilesEncoding(what, bytes); !r) return r;
    return ReplaceFileContent(path, bytes);
}

}  // namespace qv
