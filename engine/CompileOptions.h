#pragma once

// The one record that a compile reads: a snapshot of the main window's choices, the option
// dialogs' texts, the program-wide values and the host tables of the chosen translation. The
// engine never reads a window control or the settings store; it reads this record only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PageWords.h"
#include "host/BookTables.h"

namespace quillpress {

// Texts a box holds when the user has chosen nothing; the driver's checks look for them.
inline constexpr std::string_view NoOutputPathChosen = "txtOutputPath";
inline constexpr std::string_view NoBibleChosen = "txtBibleSel";
inline constexpr std::string_view NoRootChosen = "txthttpRoot";
inline constexpr std::string_view NoLanguageChosen = "Default";

struct CompileOptions {
    // Filled first, before the driver's checks.
    bool UseStyleSheet = false;    // chkCSS
    bool UseBackground = false;    // chkBack
    bool UseBookNames = false;     // chkUseNames
    bool DoubleSpace = false;      // chkDoubleSpace
    bool Use83 = false;            // chkUse83
    bool ModernPages = false;      // chkModern: the modern page format instead of the legacy one
    bool SiteSearch = false;       // chkSearch: modern pages get the search index and search.html
    std::string OutputPathText;    // txtOutputPath as shown ("txtOutputPath" when none chosen)
    std::string BibleSelText;      // txtBibleSel ("txtBibleSel" when none chosen)
    std::string RootAddress;       // txthttpRoot, exactly as typed
    std::string BookNameLanguage;  // cboLang ("Default" when none chosen)
    // Nobody sees the output folder until the compile is over (a library's new translation, made
    // beside its place and moved there whole): OutputFiles::TreatAsUnpublished.
    bool OutputFolderUnpublished = false;
    // Threads that build, write and put in place the chapter pages while the compile reads the
    // text on; -1: PageBuilders::DefaultThreads(), 0: the compile does it all itself. A front end
    // running compiles side by side gives each the cores the others leave.
    int PageThreads = -1;

    // Filled after the checks passed.
    std::string OutputFolder;           // ends with "/"; pages are OutputFolder + name
    std::string BibleName;              // txtBibleSel
    int BibleIndex = -1;                // position in cboBibleName, -1 when none
    std::string BibleTextFile;          // txtFilename
    int StartBook = 1;                  // 1..66, 1 when nothing selected
    std::string StartBookName;          // displayed text of cboStartBook
    int EndBook = 0;                    // 0 when nothing selected
    std::vector<std::string> BookList;  // full names; entry B-1 names book B
    BookShortNameTable BookShortNames{};
    BookChapterTable BookChapters{};

    bool WaterMark = false;
    std::string BackImage;
    std::string FontName = "Verdana";
    float FontSize = 12;
    int HtmlSize = 3;  // FontSize - 9, halves to even
    bool FontBold = false;
    bool FontItalic = false;
    std::string BackColourHex = "FFFFFF";
    std::string ForeColourHex = "020280";
    std::string LinkAlignment = "Left";

    std::string PageTitleTemplate;
    std::string IndexTitleTemplate;
    std::string DescriptionTemplate;
    std::string KeywordsTemplate;
    std::string IndexDescriptionTemplate;
    std::string IndexKeywordsTemplate;
    std::string LinkBackText;
    std::string AlignWord;
    std::string LinkBackSize;
    std::string LinkBackHtml;
    std::string PageLanguage = "en-us";
    std::string PageCharset = "windows-1252";
    std::string EffectsStyle;
    std::string BodyLinkAttributes;
    std::string StyleSheetLink;
    std::string CustomHeaderText;
    std::string CustomFooterText;

    std::string HomePageAddress;     // from the program's configuration
    std::string ProductPageAddress;  // from the program's configuration
    std::string ProgramFolder;       // where the stylesheets default.css and modern.css live, no final "/"

    // A short line (a translation's copyright) for the footer of modern pages, written escaped;
    // empty: no line. Legacy pages never show it.
    std::string CopyrightNotice;

    // The translation's own language as its host installation records it ("es", "grc"), empty
    // when none is recorded, and whether the record says it is written right to left. Modern
    // pages take their language from it (ModernPageLanguage); legacy pages never do.
    std::string TranslationLanguage;
    bool TranslationRightToLeft = false;
    // Modern pages' own words in their language; the driver fills them from the program folder.
    PageWords Words;
    // The icon modern pages link ("favicon.svg"), when the driver copied one from the program
    // folder beside them; empty: none.
    std::string ModernIcon;
};

// The fixed stylesheet link line that points a page at the copy of default.css.
std::string MakeStyleSheetLink();

// FontSize minus 9, rounded to the nearest whole number with halves to the even neighbour.
// Throws Failure (6, Overflow) when that number is beyond the range of int.
int HtmlSizeOf(float fontSize);

// Colour text of a colour value (red in the lowest byte): R, G and B receive two upper-case
// hexadecimal digits each; only the low 24 bits count.
void SeperateRGB(std::int64_t colour24Bit, std::string& R, std::string& G, std::string& B);
std::string ColourText(std::int64_t colour24Bit);  // R + G + B

}  // namespace quillpress
