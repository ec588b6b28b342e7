// The names a library gives its translations' folders, roots and links.

#include "engine/Library.h"

#include <gtest/gtest.h>

namespace quillpress {
namespace {

// Pins the string rules by which a library of translations names folders and builds addresses.
// Each test walks a table of inputs and expected results, with the row's reason put on the failure
// trace. The functions work on plain strings, so no output folder or compile is set up. Together
// the cases cover where a folder goes into a root address, which folder names are refused, and
// what must be encoded before a name may stand in a link.
TEST(Library, GivesEachTranslationTheRootOfItsOwnFolder) {
    struct Case {
        const char* why;
        std::string root;
        std::string want;
    };
    const Case cases[] = {
        {"a bare name is read from the translation's own pages", "index.html", "index.html"},
        {"so is a relative path", "site/index.html", "site/index.html"},
        {"an address with a scheme gets the folder before its last part",
         "https://example.org/bible/index.html", "https://example.org/bible/kjv/index.html"},
        {"an address at the host's top", "http://example.org/index.htm", "http://example.org/kjv/index.htm"},
        {"a path from the site's top", "/bible/index.html", "/bible/kjv/index.html"},
        {"a path without a scheme", "//cdn.example/index.html", "//cdn.example/kjv/index.html"},
        {"a colon after the first slash is no scheme", "pages/a:b/index.html", "pages/a:b/index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TranslationRootAddress(c.root, "kjv"), c.want);
    }
    // A raw # would start the fragment and cut the address short, so it becomes %23, and the line
    // break becomes %0D%0A.
    EXPECT_EQ(TranslationRootAddress("https://example.org/index.html", "a#b\r\n"),
              "https://example.org/a%23b%0D%0A/index.html")
        << "the folder goes into the address encoded";
}

TEST(Library, RefusesFolderNamesThatCannotBeAFolderAndAnAddressOfTheirOwn) {
    struct Case {
        const char* why;
        std::string folder;
        bool fine;
    };
    // The reserved names are compared whole: index.html is refused while index.htm passes.
    // start.html is refused because the call below hands it over as the library's top page.
    const Case cases[] = {
        {"an ordinary name", "kjv", true},
        {"a name that is only encoded in addresses", "a#b", true},
        {"a name beside the reserved ones", "index.htm", true},
        {"a path", "a/b", false},
        {"a line break would add lines to the robots file", "a\r\nb", false},
        {"delete is a control character too", "a\x7f", false},
        {"the library's top page", "start.html", false},
        {"the usual index name, which a translation's own root may take", "index.html", false},
        {"the stylesheets", "default.css", false},
        {"the sitemap", "sitemap.xml", false},
        {"the search folder", "search", false},
        {"a folder of a run, which every run's clean-up removes", ".quillpress-0123456789abcdef.new", false},
        {"a page being put in place", ".quillpress-0123456789abcdef.tmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The function returns the text of the problem, so an empty string means the name is
        // accepted.
        EXPECT_EQ(FolderNameProblem(c.folder, "start.html").empty(), c.fine)
            << FolderNameProblem(c.folder, "start.html");
    }
}

TEST(Library, NamesFoldersAndLinksThatStayBelowTheTopPage) {
    EXPECT_EQ(TranslationFolderName("ENGKJV2006EB"), "engkjv2006eb");
    EXPECT_EQ(TranslationFolderName("ÉGLISE"), "église") << "letters beyond ASCII are lowered too";

    struct Case {
        const char* why;
        std::string folder;
        bool safe;
    };
    // The NUL case gives its length, 5, because a string built from the literal alone would end at
    // the NUL and test the good name "kjv".
    const Case cases[] = {
        {"an ordinary name", "kjv", true},
        {"dots inside a name", "kjv.1611", true},
        {"empty", "", false},
        {"the folder itself", ".", false},
        {"its parent", "..", false},
        {"a path", "../etc", false},
        {"a path with the other separator", "a\\b", false},
        {"a NUL byte", std::string("kjv\0x", 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsSafeFolderName(c.folder), c.safe);
    }

    // The link is relative to the top page, so only the last part of the root is used and /bible/
    // does not appear.
    EXPECT_EQ(LibraryLink("kjv", "https://example.org/bible/index.html"), "kjv/index.html");
    // A folder name is taken literally, so its own % is encoded as well: "c%" becomes "c%25".
    EXPECT_EQ(LibraryLink("a b#c%", "index.htm"), "a%20b%23c%25/index.htm") << "bytes a link cannot hold";
    EXPECT_EQ(LibraryLink("é", "index.html"), "%C3%A9/index.html");
}

}  // namespace
}  // namespace quillpress
