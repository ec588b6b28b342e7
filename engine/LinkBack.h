#pragma once

#include <string>

#include "errors/ErrorReport.h"
#include "host/ChapterIndex.h"

namespace quillpress {

// What SetString reads: the link-back dialog's choices and the main window's current values.
struct LinkBackInputs {
    int chkCSS = 0;            // the main window's stylesheet check box (0, 1 or 2)
    std::string AlignWord;     // "left", "center", "right" or ""
    std::string RootAddress;   // txthttpRoot
    std::string LinkBackText;  // txtLinkToMain
    std::string BibleName;     // txtBibleSel
    std::string FontName;      // txtSample's font
    std::string LinkBackSize;  // text of cboSize
};

// The link-back HTML (LinkBackHtml): the h1 form when chkCSS is not 0, otherwise the paragraph
// form with font and size. Nothing is escaped; no line end is added.
std::string SetString(const LinkBackInputs& inputs, const VerseCounts& verseCounts, ErrorReporter& reporter);

}  // namespace quillpress
