/*
 * Builds the anchor back to the root address, with its text from BuildTitles for the fixed book
 * and chapter "1".
 */
#include "engine/LinkBack.h"

#include "engine/Titles.h"
#include "platform/TextPieces.h"

namespace quillpress {

std::string SetString(const LinkBackInputs& inputs, const VerseCounts& verseCounts, ErrorReporter& reporter) {
    const std::string text =
        BuildTitles(inputs.LinkBackText, inputs.BibleName, "1", "1", verseCounts, reporter);
    // States 1 and 2 both take the h1 form, which carries no font or size.
    if (inputs.chkCSS != 0) {
        return "<br><h1 align=" + Q + inputs.AlignWord + Q + "><a href=" + Q + inputs.RootAddress + Q + ">" +
               text + "</a></h1>";
    }
    return "<br><p align=" + Q + inputs.AlignWord + Q + "><a href=" + Q + inputs.RootAddress + Q +
           "><b><font face=" + Q + inputs.FontName + Q + " size=" + Q + inputs.LinkBackSize + Q + ">" + text +
           "</font></b></a></p>";
}

}  // namespace quillpress
