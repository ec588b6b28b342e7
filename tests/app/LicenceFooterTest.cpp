// Modern pages show the short copyright that the import recorded for the translation; legacy
// pages stay as they are.

#include <filesystem>

#include "host/TranslationLicence.h"
#include "tests/app/CliFixture.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;
using LicenceFooter = CliFixture;

TEST_F(LicenceFooter, ModernPagesShowTheTranslationsShortCopyrightAndLegacyPagesDoNot) {
    // "--end Genesis" stops after the first book and keeps the four or more compiles short. The
    // format is the option itself, and each name gives a new folder.
    auto compile = [&](const std::string& name, const std::string& format) {
        fs::path site = work / name;
        CliRun run =
            Run({"compile", "--end", "Genesis", "--root", "index.html", format, "--output", site.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        return site;
    };
    // Both sites must be compiled before the record is written: they are what the later ones are
    // measured against.
    const fs::path legacyBefore = compile("legacy-before", "--no-modern");
    const fs::path modernBefore = compile("modern-before", "--modern");

    TranslationLicence licence;
    licence.distributionLicense = "Creative Commons: BY-SA 4.0";
    licence.copyright = "Copyright 2026 Tiny & Sons, all of it";
    licence.shortCopyright = "Text \xC2\xA9 2026 Tiny & Sons";
    const fs::path record = host / "Modules" / TranslationLicencePath("TINY");
    fs::create_directories(record.parent_path());
    // The temporary stream closes with this statement, so the record is on disk before the next
    // compile.
    std::ofstream(record, std::ios::binary) << TranslationLicenceContent(licence);

    // The ampersand is escaped for HTML here, unlike in the record.
    const std::string line = "<p class=\"copyright\">Text \xC2\xA9 2026 Tiny &amp; Sons</p>\r\n";
    const fs::path modern = compile("modern", "--modern");
    for (const char* page : {"index.html", "genesis_1.html"}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Count(ReadFile(modern / page), line), 1);
        EXPECT_EQ(Count(ReadFile(modernBefore / page), "class=\"copyright\""), 0);
        // The line is all that the record adds.
        std::string withLine = ReadFile(modern / page);
        // The line's CR LF goes with it; otherwise an empty line would stay and the pages would
        // differ.
        withLine.erase(withLine.find(line), line.size());
        EXPECT_EQ(withLine, ReadFile(modernBefore / page));
    }
    EXPECT_EQ(FolderContents(compile("legacy", "--no-modern")), FolderContents(legacyBefore));
}

}  // namespace
}  // namespace quillpress::testing
