// Whole pages of the tiny translation, compared byte for byte with pages written by hand.

#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

TEST(Pages, AreExactInEveryCombinationThatChangesThem) {
    const PageCase cases[] = {
        {"long names, no stylesheet, plain text, default link colours, no rollover, header or footer",
         "plain",
         [](FakeFrontEnd&) {},
         {"genesis_1.html", "index.html"},
         {"exodus_1.html", "genesis_1.html", "genesis_2.html", "index.html", "song_of_songs_1.html"}},
        {"8.3 names, stylesheet (bold and italic ignored), header and footer, book names, double spacing",
         "styled",
         [](FakeFrontEnd& f) {
             f.choices.Use83 = f.choices.UseStyleSheet = true;
             // Set although the stylesheet overrules them, so the hand-written page shows that
             // they leave no trace.
             f.choices.FontBold = f.choices.FontItalic = true;
             f.choices.UseBookNames = f.choices.DoubleSpace = true;
             f.choices.CustomHeaderText = "<div>head</div>";
             f.choices.CustomFooterText = "<hr>\r\n<div>foot</div>";
             // Only the part after the slash names the file, so the folder lists index.htm without
             // site.
             f.choices.RootAddress = "site/index.htm";
         },
         {"02_001.htm", "index.htm"},
         {"01_001.htm", "01_002.htm", "02_001.htm", "03_001.htm", "default.css", "index.htm"}},
        {"bold and italic, watermark background, link colours, rollover style, other font and colour",
         "decorated",
         [](FakeFrontEnd& f) {
             f.choices.FontBold = f.choices.FontItalic = true;
             f.choices.UseBackground = f.choices.WaterMark = true;
             f.choices.BackImage = "paper.gif";
             // The body tag is left unclosed here, so more attributes, such as the background, can
             // follow the link colour.
             f.choices.BodyLinkAttributes = "<body link=\"#FF0000\"";
             f.choices.EffectsStyle = "<style>a:hover{color:red}</style>";
             f.choices.CustomHeaderText = "<div>head</div>";
             f.choices.CustomFooterText = "<hr>\r\n<div>foot</div>";
             f.choices.LinkAlignment = "Center";
             f.choices.FontName = "Times New Roman";
             f.choices.FontSize = 10;
             // The three low bytes differ, so a mix-up in their order would change the page.
             f.backColour = 0x0C0B0A;
         },
         {"song_of_songs_1.html"},
         {"exodus_1.html", "genesis_1.html", "genesis_2.html", "index.html", "song_of_songs_1.html"}},
        {"start book 2: index lists one book, clean-up removes Genesis; bold only, background without "
         "watermark",
         "later_start",
         [](FakeFrontEnd& f) {
             // Genesis comes before the start book, so its pages are missing from the folder's
             // list. Exodus, book 3, lies past the end book but stays: clean-up goes only through
             // the books before the start.
             f.choices.StartBook = f.choices.EndBook = 2;
             f.choices.StartBookName = "Song of Songs";
             // Bold without italic and, below, a background without watermark: the decorated case
             // sets each pair together, so only here is one shown without the other.
             f.choices.FontBold = true;
             f.choices.UseBackground = true;
             f.choices.BackImage = "paper.gif";
             f.choices.LinkAlignment = "Justify";
         },
         {"index.html"},
         {"exodus_1.html", "index.html", "song_of_songs_1.html"}},
    };
    for (const auto& c : cases) ExpectPagesAsWrittenByHand(c, false);
}

}  // namespace
}  // namespace quillpress::testing
