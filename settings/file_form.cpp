// The settings file's form as start-up read it.
#include "settings/file_form.h"

namespace qv {

namespace {
SettingsFileForm g_form;
}

void RememberSettingsFileForm(const SettingsFileForm& form) {
    g_form = form;
}

void ForgetSettingsFileForm() {
    g_form = SettingsFileForm{};
}

const SettingsFileForm& SettingsFileFormRead() {
    return g_form;
}

}  // namespace qv
