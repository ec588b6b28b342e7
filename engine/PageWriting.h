#pragma once

// The seam between the compile driver and a page format: the driver opens, fills and closes pages
// through it and never knows which format it writes. The legacy format (PageWriter) and the
// modern one (ModernPageWriter) sit behind it side by side.

#include <string_view>

namespace quillpress {

class PageWriting {
public:
    virtual ~PageWriting() = default;

    // Opens the chapter page of the book and chapter and writes it up to the verses.
    virtual void StartPage(std::string_view bookName, int bookNumber, int chapter,
                           std::string_view description, std::string_view keywords) = 0;
    // One verse of the open chapter page, its fields as the text file gives them.
    virtual void WriteVerse(std::string_view shortName, std::string_view chapter,
                            std::string_view verseNumber, std::string_view verseText) = 0;
    // Finishes the open page (chapter or index page) and puts it in place or hands it on.
    virtual void EndPage() = 0;
    // Opens the index page and writes it up to where EndPage goes on.
    virtual void BuildIndex(int firstBook, int lastBook, std::string_view description,
                            std::string_view keywords) = 0;
    // The compile failed: the open page, if any, is dropped unfinished; the file of its name, if
    // any, stays as it was.
    virtual void DropOpenPage() noexcept = 0;
};

}  // namespace quillpress
