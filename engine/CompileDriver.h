#pragma once

// The compile driver: what the Compile button does. It checks the window's choices, fills
// CompileOptions in two steps through the front end, writes one page per chapter of the text
// file, the index page, removes the pages of books before the first book and reports counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CompileOptions.h"
#include "engine/Library.h"
#include "engine/OutputFiles.h"
#include "engine/SiteFiles.h"
#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "host/ChapterIndex.h"

namespace quillpress {

// What the driver needs from the window that starts it; the main window implements it.
class CompileFrontEnd {
public:
    virtual ~CompileFrontEnd() = default;

    // First filling step: the check-box states, the texts of txtOutputPath, txtBibleSel,
    // txthttpRoot and cboLang, and Use83; also the program-wide OutputFolder and ProgramFolder,
    // which the stylesheet copy needs before the checks.
    virtual void FillChoices(CompileOptions& options) = 0;
    // After a failed check: the control that gets the focus ("Dir1", "cboBibleName", ...).
    virtual void SetFocus(std::string_view control) = 0;
    // Rebuilds the link back in the link-back dialog (SetString) and returns LinkBackHtml.
    virtual std::string RebuildLinkBack() = 0;
    // The sample box's colour values (red in the lowest byte).
    virtual std::int64_t SampleBackColour() const = 0;
    virtual std::int64_t SampleForeColour() const = 0;
    // Position of the selection in cboBibleName, -1 when none.
    virtual int SelectedBibleIndex() const = 0;
    // Runs BooksInChapters for the selected translation (may throw ProgramEnd).
    virtual void BooksInChapters() = 0;
    // Second filling step: everything else (book selection, tables, dialog texts, ...). The link
    // back, both colours, the HTML font size and the Bible index are the driver's own: whatever
    // the front end leaves in them is replaced.
    virtual void FillRest(CompileOptions& options) = 0;
    // The verse counts of the selected translation, for "%vs%".
    virtual const VerseCounts& verseCounts() const = 0;
};

enum class CompileOutcome {
    Completed,       // "Compilation Complete!" was shown
    StoppedByCheck,  // a check showed its message and stopped the compile
    Failed,          // the compile ended through the error report
};

struct CompileResult {
    CompileOutcome outcome = CompileOutcome::Failed;
    int pagesCreated = 0;
    int pagesRemoved = 0;
    SiteMapWritten siteMap;  // modern pages with an absolute root address only
};

// cmdCompile_Click's work. Throws ProgramEnd only where a failure ends the program at once (an
// index file that cannot be read, for one).
CompileResult RunCompile(CompileFrontEnd& frontEnd, UserInterface& ui, ErrorReporter& reporter);
// The same, with every file operation on the output folder going through `files`.
CompileResult RunCompile(CompileFrontEnd& frontEnd, UserInterface& ui, ErrorReporter& reporter,
                         OutputFiles& files);

// The top page of a library, written as a compile of the front end's choices would write its
// index page: the same checks, options and stylesheet copy, then, instead of the translation's
// pages, one page in the output folder named after the root address, captioned LibraryCaption
// (its "%bible%"), that links to each entry. Counts one page created.
CompileResult RunLibraryIndex(CompileFrontEnd& frontEnd, UserInterface& ui, ErrorReporter& reporter,
                              const std::vector<LibraryEntry>& entries);

}  // namespace quillpress
