#pragma once

#include <string>
#include <string_view>

#include "errors/ErrorReport.h"
#include "library/ChapterIndex.h"

namespace quillpress {

// Expands "%bible%", "%bk%", "%ch%" and "%vs%" (in that order) in a title or META template.
// "%vs%" becomes "1-" and the verse count that `verseCounts` gives for the book and chapter.
// A failure is reported ("Build Titles") and gives the empty text.
std::string BuildTitles(std::string_view templateText, std::string_view bibleName, std::string_view bookName,
                        std::string_view chapter, const VerseCounts& verseCounts, ErrorReporter& reporter);

// A page's DESCRIPTION and KEYWORDS META texts, expanded from their templates in that order.
struct MetaTexts {
    std::string description;
    std::string keywords;
};
MetaTexts BuildMetaTexts(std::string_view descriptionTemplate, std::string_view keywordsTemplate,
                         std::string_view bibleName, std::string_view bookName, std::string_view chapter,
                         const VerseCounts& verseCounts, ErrorReporter& reporter);

}  // namespace quillpress
