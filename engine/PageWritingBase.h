#pragma once

// What the writers of both page formats are made with and keep: the compile's choices, where
// they report, the verse counts the titles need, and the page they have open. A writer takes
// this constructor as its own and fills the page through m_page.

#include "engine/CompileOptions.h"
#include "engine/OpenPage.h"
#include "engine/OutputFiles.h"
#include "engine/PageWriting.h"
#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "host/ChapterIndex.h"

namespace quillpress {

class PageWritingBase : public PageWriting {
public:
    // A finished page is put in place through `files` at once.
    PageWritingBase(const CompileOptions& options, OutputFiles& files, UserInterface& ui,
                    const VerseCounts& verseCounts, ErrorReporter& reporter)
        : m_options(options),
          m_ui(ui),
          m_verseCounts(verseCounts),
          m_reporter(reporter),
          m_page(files, options.OutputFolder) {
        m_page.MatchCharset(PageCharset(options.PageCharset, options.ModernPages));
    }

    // The compile failed: the open page, if any, is dropped unfinished; the file of its name, if
    // any, stays as it was.
    void DropOpenPage() noexcept final { m_page.Drop(); }

protected:
    const CompileOptions& m_options;
    UserInterface& m_ui;
    const VerseCounts& m_verseCounts;
    ErrorReporter& m_reporter;
    OpenPage m_page;
};

}  // namespace quillpress
