#pragma once

// Writes the pages of one compile: chapter pages (StartPage, WriteVerse, EndPage) and the index
// page (BuildIndex, EndPage). One page is open at a time (PageFile), put in place whole when it
// is closed (OpenPage).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Library.h"
#include "engine/PageNames.h"
#include "engine/PageWritingBase.h"
#include "engine/Titles.h"

namespace quillpress {

class PageWriter : public PageWritingBase {
public:
    using PageWritingBase::PageWritingBase;

    // Opens the chapter page of the book and chapter and writes it up to the verse block.
    // Throws Failure 52 for a long name that could reach outside the output folder, 9 for a book
    // number with no entry in the book tables, and any failure of creating the file.
    void StartPage(std::string_view bookName, int bookNumber, int chapter, std::string_view description,
                   std::string_view keywords) override;

    // One verse line ("GEN 1:1 text<br>" with book names), and "<br>" after it when double spacing.
    void WriteVerse(std::string_view shortName, std::string_view chapter, std::string_view verseNumber,
                    std::string_view verseText) override;

    // Finishes the open page (chapter or index page), closes it and puts it in place.
    void EndPage() override;

    // Opens the index page (named after the root address) and writes it up to where EndPage
    // goes on: the books firstBook to lastBook, each with links to all its chapters. Throws
    // Failure 52 for an index name that is empty, "." or "..", and 9 for a book beyond 66.
    void BuildIndex(int firstBook, int lastBook, std::string_view description,
                    std::string_view keywords) override;

    // Opens the top page of a library (named after the root address) and writes it, in the
    // index page's style, up to where EndPage goes on: a link to each translation's index page,
    // by display name, in the order given. BibleName is the page's caption. Throws as BuildIndex.
    void BuildLibraryIndex(const std::vector<LibraryEntry>& entries, std::string_view description,
                           std::string_view keywords);

    bool PageOpen() const { return m_page.IsOpen(); }

private:
    // What every page of the compile has the same, made for its first page: the options
    // stay as they are while a compile runs.
    struct FixedParts {
        std::string linkBack;
        std::string bodyTag;
        std::string footer;
        std::string versesOpen;  // the font paragraph around the verses; none in stylesheet mode
        std::string headingOpen, headingClose;  // around a heading's text
    };
    const FixedParts& Fixed();

    void WriteHead(std::string_view generatorVersion, std::string_view description, std::string_view keywords,
                   std::string_view title);
    std::string Heading(std::string_view text);
    const std::string& ChapterLinksOf(std::string_view bookName, int bookNumber);
    std::string BookListText(int firstBook, int lastBook);
    // The index page and the top page up to their list, the font tag the list starts with
    // (none in stylesheet mode), and what follows the list.
    void OpenIndexPage(std::string_view description, std::string_view keywords);
    std::string ListFontTag() const;
    void EndIndexList();

    std::optional<FixedParts> m_fixed;
    PageFileNamer m_names;
    TitleTemplate m_pageTitles{m_options.PageTitleTemplate};

    // The links row is the same on every page of a book; built once per book.
    std::string m_linksBook;
    int m_linksNumber = -1;
    std::string m_links;

    // The verses' book short name as last given, and upper-cased.
    std::string m_verseBook;
    std::string m_verseBookUpper;
};

}  // namespace quillpress
