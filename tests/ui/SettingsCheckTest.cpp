// What the desktop program shows at start-up when a settings file cannot be read.

#include "ui/SettingsCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/NonRegularFiles.h"
#include "support/ScriptedToolkit.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

// It used to start on the defaults, as if nothing had been saved.
TEST(SettingsReadableAtStart, NamesTheFileAndTheReasonWhenItCannotBeRead) {
    TempFolder temp;
    HangGuard guard;
    IniSettingsStore store(temp.folder());
    fs::create_directories(temp.path() / "Quillpress");
    MakeFifo(temp.folder() + "Quillpress/settings.ini");
    ScriptedToolkit ui;

    EXPECT_FALSE(SettingsReadableAtStart(ui, store, ProgramApplication));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.lastMessage().title, "Settings cannot be read");
    EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Critical);
    EXPECT_EQ(ui.lastMessage().text, "The settings file\r\n" + temp.folder() +
                                         "Quillpress/settings.ini\r\ncannot be read: Bad file name or number "
                                         "(error 52).\r\nQuillpress ends without changing it.");

    // A missing file is a first run, and a readable one is read: nothing to say.
    EXPECT_TRUE(SettingsReadableAtStart(ui, store, HostApplication));
    temp.Write("Other/settings.ini", "[Keys]\r\n");
    EXPECT_TRUE(SettingsReadableAtStart(ui, store, "Other"));
    EXPECT_EQ(ui.messages.size(), 1u);
}

}  // namespace
}  // namespace quillpress::testing
