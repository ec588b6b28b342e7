#include "import/ModuleLicence.h"

#include <gtest/gtest.h>

#include "host/TranslationLicence.h"

namespace quillpress {
namespace {

TEST(ModuleLicence, TellsLicencesThatAllowPublishingFromThoseThatDoNot) {
    struct Case {
        const char* why;
        const char* licence;
        bool open;
    };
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
        // Wordings met in real confs and licence texts.
        {"CrossWire's CC0", "Creative Commons: CC0", true},
        {"non-commercial and no derivatives still lets anyone publish as is",
         "Creative Commons: BY-NC-ND 4.0", true},
        {"an SPDX identifier", "CC-BY-SA-4.0", true},
        {"an SPDX identifier of the GPL", "GPL-3.0-or-later", true},
        {"the GPL by its old CrossWire wording", "General public license for distribution for any purpose",
         true},
        {"copyrighted, and then openly licensed", "Copyrighted; Creative Commons: BY-SA 4.0", true},
        {"the MIT licence by name", "MIT License", true},
        {"the MIT licence by its identifier alone", "MIT", true},
        {"public domain in French", "Domaine public", true},
        {"public domain in Spanish", "Dominio público", true},
        {"public domain in Portuguese, capitals beyond ASCII", "DOMÍNIO PÚBLICO", true},
        {"public domain in Dutch", "Publiek domein", true},
        {"public domain in German", "Gemeinfrei", true},
        {"the German CC BY-ND: \"Keine\" is a term of it",
         "Creative Commons Namensnennung-Keine Bearbeitung 4.0", true},
        {"the French CC BY-NC: \"Pas\" is a term of it",
         "CC BY-NC 4.0 (Attribution - Pas d'Utilisation Commerciale)", true},
        {"public domain, and a denial elsewhere", "Public Domain (not copyrighted)", true},
        {"denied in capitals", "Copyrighted; NOT public domain", false},
        {"\"mit\" is German for \"with\"", "Copyrighted; Weitergabe nur mit Genehmigung des Verlags", false},
        {"a licence named to deny it", "Copyrighted; no CC licence, all rights reserved", false},
        {"denied after the name", "Copyrighted; distribution under the GPL is not permitted", false},
        {"letters of an address", "Copyrighted; see https://example.org/cc/terms", false},
        {"free only non-commercially in SWORD's format",
         "Copyrighted; Permission granted to distribute non-commercially in SWORD format", false},
        {"freely distributable names no licence", "Copyrighted; Freely distributable", false},
        {"German: no public domain", "Urheberrechtlich geschützt; nicht gemeinfrei", false},
        {"French: not public domain", "Droits réservés; pas dans le domaine public", false},
        {"Spanish: without a Creative Commons licence",
         "Todos los derechos reservados; sin licencia Creative Commons", false},
        {"Dutch: no GPL", "Auteursrechtelijk beschermd; geen GPL", false},
        {"all rights reserved names no licence", "All rights reserved", false},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, which would otherwise show only the loop's line.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsOpenLicence(c.licence), c.open) << c.licence;
    }
}

TEST(TranslationLicence, RoundTripsEveryFieldOnItsLine) {
    // The line feed and the tab are there on purpose: a raw line feed inside a value would end its
    // line early and cut the field short.
    TranslationLicence licence{"Creative Commons: BY-SA 4.0", "Copyright 2020\nA Society", "(c) 2020",
                               "Notes\twith tabs"};
    const std::string content = TranslationLicenceContent(licence);
    // Compared as a whole, which fixes the order of the keys, the CR LF after each line and the
    // single blank that replaces the line feed or tab.
    EXPECT_EQ(content,
              "DistributionLicense=Creative Commons: BY-SA 4.0\r\nCopyright=Copyright 2020 A Society\r\n"
              "ShortCopyright=(c) 2020\r\nCopyrightNotes=Notes with tabs\r\n");
    TranslationLicence read = ParseTranslationLicence(content);
    EXPECT_EQ(read.distributionLicense, licence.distributionLicense);
    // The round trip is not exact: the line feed became a blank when written, so the parsed value
    // differs from the one set above.
    EXPECT_EQ(read.copyright, "Copyright 2020 A Society");
    EXPECT_EQ(FooterCopyright(read), "(c) 2020");
    EXPECT_EQ(FooterCopyright(ParseTranslationLicence("Copyright=Only this\nnoise\n")), "Only this");
}

}  // namespace
}  // namespace quillpress
