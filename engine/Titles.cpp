/*
 * Expands title and META templates by replacing one placeholder after another in a copy of the
 * text. TitleTemplate does this in two stages: the Bible and book names go in once and the result
 * is kept, then each call fills the chapter and verses into a copy of it. BuildTitles runs the
 * same code through a template used once, and BuildMetaTexts calls that twice.
 */
#include "engine/Titles.h"

#include "errors/Failure.h"
#include "platform/TextPieces.h"

namespace quillpress {
namespace {

// Replaces every occurrence of `placeholder`, searching on after each inserted value so that a
// value is never searched for the placeholder that produced it.
template <typename ValueOf>
void ReplaceEach(std::string& text, std::string_view placeholder, ValueOf valueOf) {
    size_t at = text.find(placeholder);
    while (at != std::string::npos) {
        std::string value = valueOf();
        text.replace(at, placeholder.size(), value);
        // Going on behind the inserted value also guarantees an end: a book named "%bk%" would
        // otherwise be found again forever.
        at = text.find(placeholder, at + value.size());
    }
}

}  // namespace

std::string TitleTemplate::Build(std::string_view bibleName, std::string_view bookName,
                                 std::string_view chapter, const VerseCounts& verseCounts,
                                 ErrorReporter& reporter) {
    try {
        if (!m_known || m_bibleName != bibleName || m_bookName != bookName) {
            // Cleared before the kept text is touched and set again only once text and names
            // agree, so an exception halfway leaves nothing that a later call would take for
            // valid.
            m_known = false;
            m_withBook = m_template;
            ReplaceEach(m_withBook, "%bible%", [&] { return std::string(bibleName); });
            ReplaceEach(m_withBook, "%bk%", [&] { return std::string(bookName); });
            m_bibleName.assign(bibleName);
            m_bookName.assign(bookName);
            m_known = true;
        }
        // Work on a copy: m_withBook must keep its "%ch%" and "%vs%" for the next chapter.
        std::string text = m_withBook;
        ReplaceEach(text, "%ch%", [&] { return std::string(chapter); });
        // The count is looked up only if the template holds "%vs%", once for each occurrence. With
        // a count of 31, "%bk% %ch%:%vs%" gives "Genesis 1:1-31" for chapter 1 of Genesis.
        ReplaceEach(text, "%vs%", [&] { return "1-" + verseCounts.GetVSCnt(bookName, chapter, reporter); });
        return text;
    } catch (const Failure& failure) {
        reporter.ReportError(failure, "Build Titles",
                             CRLF + m_template + CRLF + std::string(bibleName) + CRLF +
                                 std::string(bookName) + CRLF + std::string(chapter));
        return {};
    }
}

std::string BuildTitles(std::string_view templateText, std::string_view bibleName, std::string_view bookName,
                        std::string_view chapter, const VerseCounts& verseCounts, ErrorReporter& reporter) {
    return TitleTemplate(templateText).Build(bibleName, bookName, chapter, verseCounts, reporter);
}

MetaTexts BuildMetaTexts(std::string_view descriptionTemplate, std::string_view keywordsTemplate,
                         std::string_view bibleName, std::string_view bookName, std::string_view chapter,
                         const VerseCounts& verseCounts, ErrorReporter& reporter) {
    MetaTexts texts;
    // Each text handles its own Failure, so one that fails is left empty while the other is still
    // built.
    texts.description = BuildTitles(descriptionTemplate, bibleName, bookName, chapter, verseCounts, reporter);
    texts.keywords = BuildTitles(keywordsTemplate, bibleName, bookName, chapter, verseCounts, reporter);
    return texts;
}

}  // namespace quillpress
