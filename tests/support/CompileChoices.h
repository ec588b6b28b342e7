#pragma once

// The compile choices that the engine's fixtures, the compile harness and the micro-benchmarks
// start from, and a front end that hands a compile fixed choices in the driver's two filling
// steps, the way the main window hands over its own.

#include <string>
#include <utility>
#include <vector>

#include "engine/CompileDriver.h"
#include "engine/CompileOptions.h"
#include "engine/LinkBack.h"
#include "errors/ErrorReport.h"
#include "host/ChapterIndex.h"

namespace quillpress::testing {

// A compile of the translation `bibleName` from `textFile`, every book of `bookList` from the
// first to the last, into `outputFolder` (ending in "/"), with the stylesheet template in
// `programFolder`: root address "index.html", the book-name list "BOOKS.TXT", small templates
// that use every placeholder, the link back centred, and the maker's addresses of the fixtures.
inline CompileOptions FixtureChoices(const std::string& bibleName, std::vector<std::string> bookList,
                                     const std::string& outputFolder, const std::string& programFolder,
                                     const std::string& textFile) {
    CompileOptions o;
    o.OutputPathText = o.OutputFolder = outputFolder;
    o.ProgramFolder = programFolder;
    o.BibleSelText = o.BibleName = bibleName;
    o.BibleIndex = 0;
    o.RootAddress = "index.html";
    o.BookNameLanguage = "BOOKS.TXT";
    o.BibleTextFile = textFile;
    o.BookList = std::move(bookList);
    o.StartBook = 1;
    o.StartBookName = o.BookList.empty() ? std::string() : o.BookList.front();
    o.EndBook = static_cast<int>(o.BookList.size());
    o.PageTitleTemplate = "%bible% %bk% %ch%:%vs%";
    o.IndexTitleTemplate = "Read the %bible% Online.";
    o.DescriptionTemplate = "%bk% %ch%";
    o.KeywordsTemplate = "%bible%, %bk%";
    o.IndexDescriptionTemplate = "All of %bible%";
    o.IndexKeywordsTemplate = "%bible%, index";
    o.AlignWord = "center";
    o.StyleSheetLink = MakeStyleSheetLink();
    o.HomePageAddress = "https://home.example/";
    o.ProductPageAddress = "https://home.example/quillpress/";
    return o;
}

// Hands the driver `choices`: in the first step what the main window's FillChoices takes from
// its controls, in the second everything (the driver then sets what it computes itself).
class FixedChoicesFrontEnd : public CompileFrontEnd {
public:
    explicit FixedChoicesFrontEnd(CompileOptions choicesIn) : choices(std::move(choicesIn)) {}

    void FillChoices(CompileOptions& o) override {
        o.UseStyleSheet = choices.UseStyleSheet;
        o.UseBackground = choices.UseBackground;
        o.UseBookNames = choices.UseBookNames;
        o.DoubleSpace = choices.DoubleSpace;
        o.Use83 = choices.Use83;
        o.ModernPages = choices.ModernPages;
        o.OutputPathText = choices.OutputPathText;
        o.BibleSelText = choices.BibleSelText;
        o.RootAddress = choices.RootAddress;
        o.BookNameLanguage = choices.BookNameLanguage;
        o.OutputFolder = choices.OutputFolder;
        o.ProgramFolder = choices.ProgramFolder;
    }
    void FillRest(CompileOptions& o) override { o = choices; }

    CompileOptions choices;

protected:
    // The link back the link-back dialog builds from the choices.
    std::string LinkBackOf(const VerseCounts& counts, ErrorReporter& reporter) const {
        LinkBackInputs inputs{choices.UseStyleSheet ? 1 : 0, choices.AlignWord, choices.RootAddress,
                              choices.LinkBackText,          choices.BibleName, choices.FontName,
                              choices.LinkBackSize};
        return SetString(inputs, counts, reporter);
    }
};

}  // namespace quillpress::testing
