#include "import/ModuleLicence.h"

#include <gtest/gtest.h>

#include "library/TranslationLicence.h"

namespace quillpress {
namespace {

TEST(ModuleLicence, TellsLicencesThatAllowPublishingFromThoseThatDoNot) {
    struct Case {
        const char* why;
        const char* licence;
        bool open;
    };
    // The last row holds the letters CC in both "Accepted" and "CCAR", so a plain search for them
    // would pass it, while "CC0" and "CC BY 4.0" must still count.
    const Case cases[] = {
        {"the KJV's", "Public Domain", true},
        {"letter case does not matter", "PUBLIC DOMAIN", true},
        {"Creative Commons as CrossWire writes it", "Creative Commons: BY-SA 4.0", true},
        {"Creative Commons by its short name", "CC BY 4.0", true},
        {"public domain dedication", "CC0", true},
        {"the GPL by name", "GNU General Public License", true},
        {"the GPL by its letters", "GPL", true},
        {"the documentation licence", "GFDL", true},
        {"a permission given to CrossWire only", "Copyrighted; Permission to distribute granted to CrossWire",
         false},
        {"free only in SWORD's own format", "Copyrighted; Free non-commercial distribution", false},
        {"plain copyright", "Copyrighted", false},
        {"no licence stated", "", false},
        {"letters inside a word are no licence", "Accepted for CCAR members", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsOpenLicence(c.licence), c.open) << c.licence;
    }
}

TEST(TranslationLicence, RoundTripsEveryFieldOnItsLine) {
    TranslationLicence licence{"Creative Commons: BY-SA 4.0", "Copyright 2020\nA Society", "(c) 2020",
                               "Notes\twith tabs"};
    const std::string content = TranslationLicenceContent(licence);
    // A line feed or tab inside a value becomes a blank, because each field has to fit on one CR
    // LF line.
    EXPECT_EQ(content,
              "DistributionLicense=Creative Commons: BY-SA 4.0\r\nCopyright=Copyright 2020 A Society\r\n"
              "ShortCopyright=(c) 2020\r\nCopyrightNotes=Notes with tabs\r\n");
    TranslationLicence read = ParseTranslationLicence(content);
    EXPECT_EQ(read.distributionLicense, licence.distributionLicense);
    EXPECT_EQ(read.copyright, "Copyright 2020 A Society");
    EXPECT_EQ(FooterCopyright(read), "(c) 2020");
    EXPECT_EQ(FooterCopyright(ParseTranslationLicence("Copyright=Only this\nnoise\n")), "Only this");
}

}  // namespace
}  // namespace quillpress
