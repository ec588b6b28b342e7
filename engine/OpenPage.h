#pragma once

// The page a writer has open: the file it goes to and its text so far. The text is collected in
// memory and handed over whole when the page is finished, so a reader of the output folder sees
// the old page or the whole new one, never a half-written one. Either page format writes through
// one; a writer has at most one page open at a time.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/OutputFiles.h"
#include "engine/PageCharset.h"

namespace quillpress {

class OpenPage {
public:
    // Pages are made in `folder` (which ends in "/"; read at every Open, so it must outlive the
    // page) through `files`.
    OpenPage(OutputFiles& files, const std::string& folder);

    // From now on every page's bytes are made to match the character set it declares as it is
    // handed over (PageCharset); before, they go as written.
    void MatchCharset(PageCharset charset) { m_charset = std::make_unique<PageCharset>(std::move(charset)); }

    // Starts the page `name` with no text. Throws Failure 52 (Bad file name or number) while a
    // page is open, which then stays open, and any failure of creating the file, when none is.
    void Open(const std::string& name);

    bool IsOpen() const { return m_file != nullptr; }
    // The name of the page opened last.
    const std::string& Name() const { return m_name; }

    // The open page's text, to add to in place. Throws Failure 52 when no page is open: writing
    // with none open is what the classic "Bad file name or number" means.
    std::string& Text() {
        if (!m_file) RefuseClosed();
        return m_text;
    }
    // Adds the text as it is; Print adds it as a line, with CR LF after it. Each throws as Text.
    void Write(std::string_view text) { Text() += text; }
    void Print(std::string_view text);
    // One line made of the pieces, without building it first: pages have thousands of lines.
    void Print(std::initializer_list<std::string_view> pieces);

    // Puts the finished page in place; no page is open after it, even when that fails, and the
    // text keeps its room for the next page, which is about as long. Throws Failure 52 when no
    // page is open, and any failure of writing the file or putting it in place.
    void HandOver();

    // Drops the open page, if any, unfinished: the file of its name, if any, stays as it was.
    void Drop() noexcept;

private:
    [[noreturn]] static void RefuseClosed();

    OutputFiles& m_files;
    const std::string& m_folder;

    std::unique_ptr<PageCharset> m_charset;  // null: the bytes go as written
    std::unique_ptr<OutputFile> m_file;      // null when no page is open
    std::string m_name;
    std::string m_text;
};

}  // namespace quillpress
