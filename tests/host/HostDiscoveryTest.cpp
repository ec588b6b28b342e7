/*
 * Checks how the host's folders are found in the settings and, when its files are not there, asked
 * of the user. DiscoverHostFolders reads the host and module paths and derives the Sysdefs path
 * from the first. PopulateCombos reads lists from there; on failure it reports, explains, asks for
 * both folders and tries again with what was typed, changing the caller's HostFolders, until the
 * fourth failure throws ProgramEnd. Answers are queued in the recording user interface beforehand,
 * and its event list shows the order of the dialogs.
 */
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/HostLists.h"
#include "settings/IniSettingsStore.h"
#include "settings/MemorySettingsStore.h"
#include "support/TempFolder.h"

namespace quillpress {
namespace {

using testing::RecordingUserInterface;
using testing::ReportExtra;
using testing::ReportNumber;
using testing::TempFolder;

// Compared word for word, line breaks included. It is the text of the message shown before each
// pair of input boxes.
const char* const Explanation =
    "This error has probably occured because you have an older version of Lumenstack\r\n"
    "or because Lumenstack is not correctly installed.\r\n"
    "Quillpress will attempt to gather the correct information manually\r\n"
    "You will need to enter the values for the following:\r\n"
    "1. The Lumenstack Path\r\n"
    "2. The Lumenstack Module Path";

TEST(DiscoverHostFolders, ReadsTheHostKeysAndNeverWritesThem) {
    TempFolder temp;
    IniSettingsStore ini(temp.folder());
    // Written after the store was made, so the store has to look at the file when a key is asked
    // for, not only when it is constructed.
    const std::string hostFile = temp.Write(
        "Lumenstack/settings.ini", "[Module_Path]\r\nLumenstackPath=/opt/host/\r\nModulePath=/opt/mods/\r\n");
    HostFolders folders;
    DiscoverHostFolders(ini, folders);
    EXPECT_EQ(folders.HostPath, "/opt/host/");
    EXPECT_EQ(folders.ModulePath, "/opt/mods/");
    EXPECT_EQ(folders.SysdefsPath, "/opt/host/Sysdefs/");
    // The same bytes as before: discovery has neither added a key nor rewritten the file.
    EXPECT_EQ(testing::ReadFile(hostFile),
              "[Module_Path]\r\nLumenstackPath=/opt/host/\r\nModulePath=/opt/mods/\r\n");

    // `folders` still holds the values from above, so missing keys must empty the paths and not
    // leave the old ones. The Sysdefs path is then relative, being an empty host path followed by
    // "Sysdefs/".
    MemorySettingsStore empty;
    DiscoverHostFolders(empty, folders);
    EXPECT_EQ(folders.HostPath, "");
    EXPECT_EQ(folders.ModulePath, "");
    EXPECT_EQ(folders.SysdefsPath, "Sysdefs/");
    EXPECT_EQ(empty.size(), 0u);
}

// With no host settings at all, the user sees the GetLang report, then four rounds of report,
// explanation and two input boxes, and the program ends.
TEST(ManualPathEntry, NoHostSettingsAtAllEndsAfterTheFourthAttempt) {
    TempFolder temp;
    // The relative Sysdefs path is looked up in the working folder, hence the move to an empty
    // one. Declared after `temp`, so that the old working folder is restored before this one is
    // deleted.
    testing::WorkingFolder here(temp.folder());  // nothing named Sysdefs here
    MemorySettingsStore hostStore;
    HostFolders folders;
    DiscoverHostFolders(hostStore, folders);
    RecordingUserInterface ui;  // every input box answered with its proposed text
    ErrorReporter reporter(ui, testing::TestReportContext());

    // GetLang only reports and returns an empty list; it asks nothing and leaves the asking to
    // PopulateCombos.
    EXPECT_TRUE(GetLang(folders, reporter).empty());
    EXPECT_THROW(PopulateCombos(1, "BOOKS.TXT", folders, ui, reporter), ProgramEnd);

    std::vector<std::string> want = {"report:GetLang"};
    // Four rounds of four events follow the first report, which makes 17 events, 5 of them
    // reports.
    for (int attempt = 0; attempt < 4; ++attempt) {
        want.insert(want.end(), {"report:Populate Combos", "message:Path and/or file not found",
                                 "input:Enter Lumenstack Path", "input:Enter Module Path"});
    }
    EXPECT_EQ(ui.events, want);

    ASSERT_EQ(ui.reports.size(), 5u);
    EXPECT_EQ(ReportNumber(ui.reports[0]), 53);
    EXPECT_EQ(ReportExtra(ui.reports[0]), "No Language Definition file found\r\n");
    EXPECT_EQ(ReportNumber(ui.reports[1]), 53);
    // The first attempt uses the discovered relative path, the next one the typed host path.
    // Discovery adds "Sysdefs/" to the host path, while manual entry adds "SysDefs/".
    EXPECT_EQ(ReportExtra(ui.reports[1]), "Sysdefs/Translations.txt");
    EXPECT_EQ(ReportExtra(ui.reports[2]), "C:\\Program Files\\Lumenstack\\SysDefs/Translations.txt");

    const auto& message = ui.messages.front();
    EXPECT_EQ(message.text, Explanation);
    EXPECT_EQ(message.icon, MessageIcon::Exclamation);
    EXPECT_EQ(message.buttons, MessageButtons::Ok);
    EXPECT_EQ(ui.inputs[0].prompt, "Enter the Lumenstack Path");
    EXPECT_EQ(ui.inputs[0].proposed, "C:\\Program Files\\Lumenstack\\");
    EXPECT_EQ(ui.inputs[1].prompt, "Enter the Lumenstack Module Path");
    EXPECT_EQ(ui.inputs[1].proposed, "C:\\Program Files\\Lumenstack\\Modules\\");
}

TEST(ManualPathEntry, FoldersTypedInAreUsedForTheNextAttempt) {
    const HostFolders fixture = testing::FixtureFolders();
    struct Case {
        const char* why;
        std::vector<std::string> typed;  // pairs of host and module folder, one pair per attempt
        size_t wantRounds;
        bool wantEnd;
    };
    // Without its final slash the path ".../host" becomes ".../hostSysDefs/", because the parts
    // are joined as they stand.
    const std::string hostNoSlash = fixture.HostPath.substr(0, fixture.HostPath.size() - 1);
    const Case cases[] = {
        {"the right folders at the first prompt", {fixture.HostPath, fixture.ModulePath}, 1, false},
        {"cancelled boxes count as an attempt", {"", "", fixture.HostPath, fixture.ModulePath}, 2, false},
        {"no final slash: the parts run together",
         {hostNoSlash, fixture.ModulePath, hostNoSlash, fixture.ModulePath, hostNoSlash, fixture.ModulePath,
          hostNoSlash, fixture.ModulePath},
         4,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Folders that do not exist, so the first attempt fails in each case and the boxes appear.
        HostFolders folders{"/nowhere/", "/nowhere/", "/nowhere/Sysdefs/"};
        RecordingUserInterface ui;
        // Answers are used up in order, host folder before module folder. An empty text stands for
        // a cancelled box.
        for (const auto& text : c.typed) ui.QueueInput(text);
        ErrorReporter reporter(ui, testing::TestReportContext());
        // Declared outside the try block because the checks below read it; it stays empty when the
        // program ends.
        PopulateResult result;
        bool ended = false;
        try {
            result = PopulateCombos(1, "BOOKS.TXT", folders, ui, reporter);
        } catch (const ProgramEnd&) {
            ended = true;
        }
        EXPECT_EQ(ended, c.wantEnd);
        // One report and two input boxes belong to each failed attempt, so folders that are right
        // at the first prompt still make one round.
        EXPECT_EQ(ui.reports.size(), c.wantRounds);
        EXPECT_EQ(ui.inputs.size(), 2 * c.wantRounds);
        if (!c.wantEnd) {
            // The typed path says SysDefs where the fixture's folder is Sysdefs, and the lists are
            // still read.
            EXPECT_EQ(folders.SysdefsPath, fixture.HostPath + "SysDefs/");
            EXPECT_EQ(result.catalogue.TranslationNames,
                      (std::vector<std::string>{"Tiny English, Revised", "Second Sample"}));
            EXPECT_EQ(result.books.FullNames.size(), 66u);
        } else {
            EXPECT_EQ(ReportExtra(ui.reports.back()), hostNoSlash + "SysDefs/Translations.txt");
        }
    }
}

}  // namespace
}  // namespace quillpress
