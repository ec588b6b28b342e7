/*
 * The folder holding the program's data files is chosen from the executable's folder, an override,
 * the XDG data folder and the home folder, passed in that order. Temporary trees imitate a build
 * tree and an installed prefix, so no real home folder is touched. For an installed program the
 * call also has an effect on disk: it creates and updates the user's own copy.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProgramFolder.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolder, BuildTreeUsesTheExecutablesFolderAndTheOverrideWins) {
    TempFolder tree;
    tree.Write("bin/default.css", "css");
    const std::string bin = (tree.path() / "bin").string();
    // default.css next to the executable marks a build tree, so the unusable home folder does not
    // matter.
    EXPECT_EQ(ResolveProgramFolder(bin, nullptr, nullptr, "/nowhere"), bin);
    // The override wins although bin holds the shipped file, and it loses its final slash.
    EXPECT_EQ(ResolveProgramFolder(bin, "/somewhere/else/", nullptr, nullptr), "/somewhere/else");
    // Nothing shipped anywhere: still the executable's folder.
    EXPECT_EQ(ResolveProgramFolder((tree.path() / "other").string(), "", nullptr, nullptr),
              (tree.path() / "other").string());
}

TEST(ProgramFolder, InstalledProgramSeedsAPerUserCopyAndKeepsTheUsersEdits) {
    TempFolder prefix, home;
    prefix.Write("bin/quillpress", "");
    prefix.Write("share/quillpress/default.css", "shipped css");
    prefix.Write("share/quillpress/lang.txt", "shipped lang");
    prefix.Write("share/quillpress/help.html", "help 1");
    const std::string bin = (prefix.path() / "bin").string();
    const fs::path user = home.path() / ".local/share/Quillpress";

    EXPECT_EQ(ResolveProgramFolder(bin, nullptr, nullptr, home.path().c_str()), user.string());
    EXPECT_EQ(ReadFile(user / "lang.txt"), "shipped lang");
    EXPECT_EQ(ReadFile(user / "help.html"), "help 1");

    // The user's edits stay; the help follows a newer program; nothing half-copied is left.
    home.Write(".local/share/Quillpress/lang.txt", "my languages");
    prefix.Write("share/quillpress/lang.txt", "new lang");
    prefix.Write("share/quillpress/help.html", "help 2");
    // Both shipped files have changed, yet only the help is copied again, since the user may have
    // edited lang.txt. A relative data folder is ignored and the home folder is used instead.
    EXPECT_EQ(ResolveProgramFolder(bin, nullptr, "relative/ignored", home.path().c_str()), user.string());
    EXPECT_EQ(ReadFile(user / "lang.txt"), "my languages");
    EXPECT_EQ(ReadFile(user / "help.html"), "help 2");
    for (const auto& entry : fs::directory_iterator(user))
        EXPECT_EQ(entry.path().filename().string().find(".seeding"), std::string::npos);

    // XDG_DATA_HOME names the data folder.
    TempFolder data;
    EXPECT_EQ(ResolveProgramFolder(bin, nullptr, data.path().c_str(), home.path().c_str()),
              (data.path() / "Quillpress").string());
    EXPECT_EQ(ReadFile(data.path() / "Quillpress/default.css"), "shipped css");
}

TEST(ProgramFolder, UnwritableDataFolderFallsBackToTheShippedFiles) {
    TempFolder prefix, home;
    prefix.Write("bin/quillpress", "");
    prefix.Write("share/quillpress/default.css", "css");
    // With a plain file in this place, no folder can be created below it, whatever rights the test
    // runs with.
    home.Write(".local/share", "a file where the folder should be");
    EXPECT_EQ(ResolveProgramFolder((prefix.path() / "bin").string(), nullptr, nullptr, home.path().c_str()),
              (prefix.path() / "share/quillpress").string());
}

}  // namespace
}  // namespace quillpress::testing
