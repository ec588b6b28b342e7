#pragma once

// Writes the pages of one compile in the modern format: HTML5 chapter pages that reflow on any
// width, with an anchor on every verse ("john_3.html#v16"), the link back, the previous and next
// chapter within the compiled range (above and below the verses) and the chapter list of the
// book; and an index page listing every book of the range, its chapters folded under its name.
// Every page has a skip link to its text and a "go to" box that works offline (modern.js with
// the compile's books.js); every navigation landmark is labelled, the chapter lists by the book. File names,
// templates, custom header and footer are the legacy pages' own. Pages are put in place as PageWriter puts
// them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CompileOptions.h"
#include "engine/ModernParts.h"
#include "engine/PageNames.h"
#include "engine/PageWritingBase.h"

namespace quillpress {

// A chapter of the compiled range that a page links to.
struct ChapterPlace {
    int book = 0;
    int chapter = 0;
    bool operator==(const ChapterPlace&) const = default;
};

// The chapter before and after one, across book boundaries, counting only books StartBook to
// EndBook that have chapters (BookChapters) and a name (BookList); none at either end.
std::optional<ChapterPlace> PreviousChapter(const CompileOptions& options, int book, int chapter);
std::optional<ChapterPlace> NextChapter(const CompileOptions& options, int book, int chapter);

class ModernPageWriter : public PageWritingBase {
public:
    using PageWritingBase::PageWritingBase;

    // As PageWriter::StartPage: Failure 52 for a long name that could reach outside the output
    // folder, 9 for a book number with no entry in the book tables.
    void StartPage(std::string_view bookName, int bookNumber, int chapter, std::string_view description,
                   std::string_view keywords) override;
    // "<p id=v16><a href=#v16>16</a> text"; with book names the link reads "JOHN 3:16". A note
    // marker of the import in the text (<sup class="fn" title="NOTE">c</sup>) becomes a link to
    // the note's text in the chapter's list of notes, <a class="fn" id="fr1" href="#fn1">c</a>.
    void WriteVerse(std::string_view shortName, std::string_view chapter, std::string_view verseNumber,
                    std::string_view verseText) override;
    void EndPage() override;
    // As PageWriter::BuildIndex: Failure 52 for an index name that is empty, "." or "..", 9 for a
    // book beyond 66.
    void BuildIndex(int firstBook, int lastBook, std::string_view description,
                    std::string_view keywords) override;

private:
    PageFileNamer m_names;  // the pages' names, the book's part once a book
    void PrintOpening(const ModernHead& head);
    std::string Canonical(const std::string& name) const;
    std::string ChapterAddress(const ChapterPlace& place) const;
    const std::string& LinkBack();
    const std::string& GoToForm();
    std::string ChapterPager(int book, int chapter) const;
    std::string ChapterList(std::string_view bookName, int book, int current);
    void AppendWithNoteLinks(std::string& page, std::string_view verseText, std::string_view verseNumber);
    std::string NotesList() const;

    std::string m_beforeFooter;  // what the open page writes after its verses or books
    std::string m_notes;         // the open page's list of notes so far, one item each
    int m_noteCount = 0;

    // The same on every page; built at the first.
    std::string m_linkBack, m_goToForm;
    std::string m_headStart, m_headEnd, m_closing;
    std::string m_navAbove, m_navBelow, m_mainOpening;

    // The chapter list's links of the last book, in halves: before and after the current mark.
    std::string m_listBook;
    int m_listNumber = -1;
    std::vector<std::string> m_listStarts, m_listEnds;
    std::string m_listOpening;

    std::string m_verseBook;  // the verses' book short name as last given, and upper-cased
    std::string m_verseBookUpper;
};

}  // namespace quillpress
