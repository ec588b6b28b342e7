#pragma once

#include <string>
#include <string_view>

#include "errors/ErrorReport.h"
#include "host/ChapterIndex.h"

namespace quillpress {

// Expands "%bible%", "%bk%", "%ch%" and "%vs%" (in that order) in a title or META template.
// "%vs%" becomes "1-" and the verse count that `verseCounts` gives for the book and chapter.
// A failure is reported ("Build Titles") and gives the empty text.
std::string BuildTitles(std::string_view templateText, std::string_view bibleName, std::string_view bookName,
                        std::string_view chapter, const VerseCounts& verseCounts, ErrorReporter& reporter);

// One template expanded as BuildTitles does, page after page: what "%bible%" and "%bk%" make of
// it is kept while the Bible's and the book's names stay the same, so that only the chapter's
// placeholders are replaced for each page.
class TitleTemplate {
public:
    explicit TitleTemplate(std::string_view templateText) : m_template(templateText) {}
    std::string Build(std::string_view bibleName, std::string_view bookName, std::string_view chapter,
                      const VerseCounts& verseCounts, ErrorReporter& reporter);

private:
    std::string m_template;
    bool m_known = false;  // m_withBook is the template with the names below in it
    std::string m_bibleName, m_bookName;
    std::string m_withBook;
};

// A page's DESCRIPTION and KEYWORDS META texts, expanded from their templates in that order.
struct MetaTexts {
    std::string description;
    std::string keywords;
};
MetaTexts BuildMetaTexts(std::string_view descriptionTemplate, std::string_view keywordsTemplate,
                         std::string_view bibleName, std::string_view bookName, std::string_view chapter,
                         const VerseCounts& verseCounts, ErrorReporter& reporter);

}  // namespace quillpress
