/*
 * Checks two wrappers around a settings store. OverlaySettingsStore keeps writes and removals to
 * itself and answers other reads from the store below, while HostFolderOverride replaces up to two
 * folder values and refuses changes. Each test fills a MemorySettingsStore first, wraps it, and
 * then reads through the wrapper, and the overlay tests also read the store below to see that it
 * is untouched.
 */
#include "app/cli/OverlaySettingsStore.h"

#include <gtest/gtest.h>

#include "errors/Failure.h"
#include "settings/MemorySettingsStore.h"

namespace quillpress {
namespace {

TEST(OverlaySettingsStore, KeepsThisRunsWritesAwayFromTheStoreBelow) {
    MemorySettingsStore saved;
    saved.Write("Quillpress", "Keys", "cboLang", "BOOKS.TXT");
    saved.Write("Quillpress", "Keys", "Font", "Arial");
    OverlaySettingsStore run(saved);

    run.Write("Quillpress", "Keys", "cboLang", "BOOKS_German.txt");
    run.Write("Quillpress", "Keys", "chkCSS", "1");

    EXPECT_EQ(run.Read("Quillpress", "Keys", "cboLang", "-"), "BOOKS_German.txt");
    EXPECT_EQ(run.Read("quillpress", "keys", "CBOLANG", "-"), "BOOKS_German.txt")
        << "names match as in the INI store";
    EXPECT_EQ(run.Read("Quillpress", "Keys", "Font", "-"), "Arial")
        << "what the run did not write reads through";
    EXPECT_EQ(saved.Read("Quillpress", "Keys", "cboLang", "-"), "BOOKS.TXT");
    EXPECT_FALSE(saved.Has("Quillpress", "Keys", "chkCSS"));
    // Two different keys were written, cboLang and chkCSS; the reads in between add nothing.
    EXPECT_EQ(run.heldWrites(), 2u);
}

// A removal has to hide the saved values as well as drop the run's own writes. Font therefore
// falls back to the default "Verdana" although "Arial" is still saved, and chkCSS falls back to
// "0".
TEST(OverlaySettingsStore, RemovesAnApplicationForThisRunOnly) {
    MemorySettingsStore saved;
    saved.Write("Quillpress", "Keys", "Font", "Arial");
    saved.Write("Lumenstack", "Module_Path", "ModulePath", "/m/");
    OverlaySettingsStore run(saved);
    run.Write("Quillpress", "Keys", "chkCSS", "1");

    run.Remove("Quillpress");

    EXPECT_EQ(run.Read("Quillpress", "Keys", "Font", "Verdana"), "Verdana");
    EXPECT_EQ(run.Read("Quillpress", "Keys", "chkCSS", "0"), "0");
    EXPECT_EQ(run.Read("Lumenstack", "Module_Path", "ModulePath", ""), "/m/");
    run.Write("Quillpress", "Keys", "Font", "Courier");
    EXPECT_EQ(run.Read("Quillpress", "Keys", "Font", "Verdana"), "Courier")
        << "a write after the removal counts";
    EXPECT_EQ(saved.Read("Quillpress", "Keys", "Font", "-"), "Arial");
}

// Each folder is overridden independently: with only the first one given, ModulePath still comes
// from the store below.
TEST(HostFolderOverride, AnswersTheFoldersGivenAndReadsTheRest) {
    MemorySettingsStore host;
    host.Write("Lumenstack", "Module_Path", "LumenstackPath", "/saved/");
    host.Write("Lumenstack", "Module_Path", "ModulePath", "/saved/Modules/");

    HostFolderOverride onlyHost(host, std::string("/given/"), std::nullopt);
    EXPECT_EQ(onlyHost.Read("Lumenstack", "Module_Path", "LumenstackPath", ""), "/given/");
    EXPECT_EQ(onlyHost.Read("Lumenstack", "Module_Path", "ModulePath", ""), "/saved/Modules/");

    HostFolderOverride nothing(host, std::nullopt, std::nullopt);
    EXPECT_EQ(nothing.Read("Lumenstack", "Module_Path", "LumenstackPath", ""), "/saved/");
    // Changes are refused even when no folder is overridden.
    EXPECT_THROW(nothing.Write("Lumenstack", "Module_Path", "ModulePath", "/x/"), Failure);
    EXPECT_THROW(nothing.Remove("Lumenstack"), Failure);
}

}  // namespace
}  // namespace quillpress
