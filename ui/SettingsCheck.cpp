/*
 * Turns a Failure from the store's check into a message box and a false result, so the caller can
 * end the program before it uses the settings.
 */
#include "ui/SettingsCheck.h"

#include <string>

#include "errors/Failure.h"

namespace quillpress {

bool SettingsReadableAtStart(UserInterface& ui, const IniSettingsStore& store, std::string_view application) {
    try {
        store.CheckReadable(application);
        return true;
    } catch (const Failure& failure) {
        // The box shows both the failure's description and its number.
        ui.MessageBox("The settings file\r\n" + store.FilePath(application) +
                          "\r\ncannot be read: " + failure.description() + " (error " +
                          std::to_string(failure.number()) + ").\r\nQuillpress ends without changing it.",
                      "Settings cannot be read", MessageIcon::Critical, MessageButtons::Ok);
        return false;
    }
}

}  // namespace quillpress
