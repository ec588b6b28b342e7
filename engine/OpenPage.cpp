/*
 * Gathers a page's text in memory between Open and HandOver or Drop, with m_file serving as both
 * the output file and the mark that a page is open.
 */
#include "engine/OpenPage.h"

#include <utility>

#include "errors/Failure.h"
#include "platform/TextPieces.h"

namespace quillpress {

OpenPage::OpenPage(OutputFiles& files, const std::string& folder) : m_files(files), m_folder(folder) {}

void OpenPage::Open(const std::string& name) {
    if (m_file) throw Failure(FailureNumber::BadFileName);
    // If Create throws, m_file stays null and m_name keeps the previous page's name.
    m_file = m_files.Create(m_folder, name);
    m_name = name;
    m_text.clear();
}

void OpenPage::Print(std::string_view text) {
    std::string& page = Text();
    page += text;
    page += CRLF;
}

void OpenPage::Print(std::initializer_list<std::string_view> pieces) {
    std::string& page = Text();
    for (std::string_view piece : pieces) page += piece;
    page += CRLF;
}

void OpenPage::HandOver() {
    if (!m_file) RefuseClosed();
    // Moving the file out first closes the page even if Match or Commit throws; the next Open
    // clears any text left behind.
    const std::unique_ptr<OutputFile> file = std::move(m_file);
    if (m_charset) m_charset->Match(m_text);
    file->Commit(m_text);
    m_text.clear();
}

void OpenPage::Drop() noexcept {
    m_file.reset();
    m_text.clear();
}

void OpenPage::RefuseClosed() { throw Failure(FailureNumber::BadFileName); }

}  // namespace quillpress
