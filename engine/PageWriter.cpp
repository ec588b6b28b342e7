/*
 * Writes the HTML of chapter pages and index pages, in order, through m_page. A chapter page takes
 * StartPage, then WriteVerse for its verses, then EndPage, which hands the page over. The two
 * index builders share OpenIndexPage and EndIndexList and differ in the list they print between
 * them. Text that depends on the options alone is built once and kept, as are the chapter links
 * and the upper-case name of the latest book, so the options must not change once pages are being
 * written.
 */
#include "engine/PageWriter.h"

#include "engine/PageNames.h"
#include "engine/PageParts.h"
#include "engine/Titles.h"
#include "errors/Failure.h"
#include "platform/TextCase.h"
#include "platform/TextPieces.h"
#include "platform/Version.h"

namespace quillpress {

void PageWriter::WriteHead(std::string_view generatorVersion, std::string_view description,
                           std::string_view keywords, std::string_view title) {
    const CompileOptions& o = m_options;
    m_page.Print({"<html>", CRLF, "<head>"});
    m_page.Print(
        {"<meta name=\"GENERATOR\" content=\"Lumenstack HTML Compiler Ver ", generatorVersion, "\">"});
    m_page.Print({"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=", o.PageCharset, "\">"});
    m_page.Print({"<meta http-equiv=\"Content-Language\" content=\"", o.PageLanguage, "\">"});
    m_page.Print({"<meta name=\"DESCRIPTION\" content=\"", description, "\">"});
    m_page.Print({"<meta name=\"KEYWORDS\" content=\"", keywords, "\">"});
    m_page.Print({"<meta name=\"ProgId\" content=\"By Lumenstack: ", o.HomePageAddress, "\">"});
    m_page.Print({"<title>", title, "</title>"});
    m_page.Print(o.UseStyleSheet ? o.StyleSheetLink : o.EffectsStyle);
    m_page.Print("</head>");
    m_page.Print("");
}

std::string PageWriter::Heading(std::string_view text) {
    const FixedParts& fixed = Fixed();
    std::string heading;
    heading.reserve(fixed.headingOpen.size() + text.size() + fixed.headingClose.size());
    return heading.append(fixed.headingOpen).append(text).append(fixed.headingClose);
}

// Keeps the links of the latest book only: consecutive chapters of one book build them once, and a
// change of number or name builds them again. A negative number never counts as a match. The
// returned reference shows the new links after a call for another book, so use it before the next
// call.
const std::string& PageWriter::ChapterLinksOf(std::string_view bookName, int bookNumber) {
    if (m_linksNumber != bookNumber || m_linksBook != bookName || m_linksNumber < 0) {
        // The links are built before the book they belong to is noted; if ChapterLinks throws, the
        // old links still stand with their own book.
        m_links = ChapterLinks(m_options, bookName, bookNumber);
        m_linksBook = std::string(bookName);
        m_linksNumber = bookNumber;
    }
    return m_links;
}

const PageWriter::FixedParts& PageWriter::Fixed() {
    // The parts are gathered in a local and moved in at the end, so a failure halfway leaves
    // m_fixed empty and the next call starts over. With a style sheet versesOpen stays empty.
    if (!m_fixed) {
        const CompileOptions& o = m_options;
        FixedParts parts;
        parts.linkBack = LinkBack(o, o.HtmlSize, o.FontName);
        parts.bodyTag = BodyTag(o);
        parts.footer = CreditFooter(o);
        const Around around = BoldAndItalic(o);
        parts.headingOpen = around.before + "<p><font face=" + Q + o.FontName + Q + " size=" + Q +
                            std::to_string(o.HtmlSize) + Q + "><u>";
        parts.headingClose = "<br><br></u>" + around.after;
        if (!o.UseStyleSheet)
            parts.versesOpen = "<p align=\"justify\"><font face=\"" + o.FontName + "\" size= \"" +
                               std::to_string(o.HtmlSize) + "\">";
        m_fixed = std::move(parts);
    }
    return *m_fixed;
}

void PageWriter::StartPage(std::string_view bookName, int bookNumber, int chapter,
                           std::string_view description, std::string_view keywords) {
    const CompileOptions& o = m_options;
    const std::string name = m_names.Name(bookName, bookNumber, chapter, o.Use83);
    // The name is checked before Open, so a refused name throws without a page being opened for
    // it.
    if (!IsSafePageName(name)) throw Failure(FailureNumber::BadFileName);
    const FixedParts& fixed = Fixed();
    m_page.Open(name);

    const std::string chapterText = std::to_string(chapter);
    // BookList is indexed one below the book number: book 1 reads entry 0. The title takes its
    // book name from there, while the heading and the links use the name passed in.
    const std::string& titleBook = BookEntry(o.BookList, static_cast<long>(bookNumber) - 1);
    WriteHead("5.0", description, keywords,
              m_pageTitles.Build(o.BibleName, titleBook, chapterText, m_verseCounts, m_reporter));
    m_page.Print(fixed.bodyTag);
    if (!o.CustomHeaderText.empty()) m_page.Print(o.CustomHeaderText);
    m_page.Print(fixed.linkBack);
    m_page.Print("<p>&nbsp;</p>");
    const std::string heading = std::string(bookName) + " " + chapterText;
    m_page.Print(o.UseStyleSheet ? "<h2>" + heading + "</h2>" : Heading(heading));
    m_page.Print("");
    m_page.Print(ChapterLinksOf(bookName, bookNumber));
    m_page.Print(CRLF);
    m_page.Print("<blockquote>");
    if (!o.UseStyleSheet) m_page.Print(fixed.versesOpen);
}

void PageWriter::WriteVerse(std::string_view shortName, std::string_view chapter,
                            std::string_view verseNumber, std::string_view verseText) {
    // With book names, short name "Gen", chapter 1 and verse 3 give "GEN 1:3 " before the text;
    // without them the line starts "1:3 ". The comparison is on the name as passed, not on its
    // upper-case form.
    if (m_options.UseBookNames) {
        // Every verse of a page has the same book; its short name is cased once.
        if (shortName != m_verseBook) {
            m_verseBook = std::string(shortName);
            m_verseBookUpper = ToUpperText(shortName);
        }
        m_page.Print({m_verseBookUpper, " ", chapter, ":", verseNumber, " ", verseText, "<br>"});
    } else {
        m_page.Print({chapter, ":", verseNumber, " ", verseText, "<br>"});
    }
    if (m_options.DoubleSpace) m_page.Print("<br>");
}

void PageWriter::EndPage() {
    const CompileOptions& o = m_options;
    // A page with a style sheet gets neither closing tag, whatever FontBold and FontItalic say.
    if (o.FontBold && !o.UseStyleSheet) m_page.Print("</B>");
    if (o.FontItalic && !o.UseStyleSheet) m_page.Print("</I>");
    m_page.Print({"</blockquote><p>&nbsp;</p>", CRLF});
    m_page.Print(Fixed().footer);
    if (!o.CustomFooterText.empty()) m_page.Print(o.CustomFooterText);
    m_page.Print({"</body>", CRLF, "</html>"});
    // Comes last, since everything printed before it belongs to this page.
    m_page.HandOver();
}

void PageWriter::BuildIndex(int firstBook, int lastBook, std::string_view description,
                            std::string_view keywords) {
    OpenIndexPage(description, keywords);
    // The list is built whole before it is printed, so a failure in BookListText prints none of
    // it, although the page is already open by then.
    m_page.Print(BookListText(firstBook, lastBook));
    EndIndexList();
}

void PageWriter::OpenIndexPage(std::string_view description, std::string_view keywords) {
    const CompileOptions& o = m_options;
    const std::string name = IndexFileName(o.RootAddress);
    if (!IsSafeIndexName(name)) throw Failure(FailureNumber::BadFileName);
    m_page.Open(name);

    WriteHead(ProgramVersionText, description, keywords,
              BuildTitles(o.IndexTitleTemplate, o.BibleName, "", "", m_verseCounts, m_reporter));
    m_page.Print(Fixed().bodyTag);
    // Printed even when empty, unlike in StartPage, which skips an empty header.
    m_page.Print(o.CustomHeaderText);
    m_page.Print("<p>&nbsp;</p>");
    m_page.Print(o.UseStyleSheet ? "<h1>" + o.BibleName + "</h1>" : Heading(o.BibleName));
    m_page.Print("<blockquote>");
    if (!o.UseStyleSheet) m_page.Print("<p align=" + Q + o.LinkAlignment + Q + ">");
}

// Empty with a style sheet, so both list builders can start their text with it without asking.
std::string PageWriter::ListFontTag() const {
    if (m_options.UseStyleSheet) return {};
    return "<font face=" + Q + m_options.FontName + Q + " size=" + Q + std::to_string(m_options.HtmlSize) +
           Q + ">";
}

void PageWriter::EndIndexList() {
    const CompileOptions& o = m_options;
    if (!o.UseStyleSheet) {
        m_page.Print("<p align=" + Q + "justify" + Q + "><font face=" + Q + o.FontName + Q + " size= " + Q +
                     std::to_string(o.HtmlSize) + Q + ">");
    }
}

void PageWriter::BuildLibraryIndex(const std::vector<LibraryEntry>& entries, std::string_view description,
                                   std::string_view keywords) {
    OpenIndexPage(description, keywords);
    std::string list = ListFontTag();
    // Links follow the order of `entries`; with no entries the list is just the font tag, or
    // nothing with a style sheet.
    for (const LibraryEntry& entry : entries)
        list += "<a href=" + Q + LibraryLink(entry.folder, m_options.RootAddress) + Q + ">" +
                entry.displayName + "</a><br>" + CRLF;
    m_page.Print(list);
    EndIndexList();
}

std::string PageWriter::BookListText(int firstBook, int lastBook) {
    const CompileOptions& o = m_options;
    std::string text = ListFontTag();
    // A namer of its own leaves m_names, which StartPage draws on, untouched by the names asked
    // for here.
    PageFileNamer names;
    for (int book = firstBook; book <= lastBook; ++book) {
        // A range reaching past the table is not cut short: the first book beyond it throws, and
        // the text gathered for earlier books is lost with it.
        if (book >= BookTableSize) throw Failure(FailureNumber::SubscriptOutOfRange);
        // A book the translation does not hold is not listed.
        const int chapters = BookEntry(o.BookChapters, book);
        if (chapters <= 0) continue;
        // The two tables are indexed differently: book 40 has its chapter count in entry 40 of
        // BookChapters but its name in entry 39 of BookList.
        const std::string& bookName = BookEntry(o.BookList, static_cast<long>(book) - 1);
        text += ToUpperText(bookName) + " " + CRLF;
        for (int chapter = 1; chapter <= chapters; ++chapter) {
            // A book with 3 chapters gives the links [1] [2] [3] on one line, or each on its own
            // line of the source with Use83.
            text += "[<a href=" + Q + names.Name(bookName, book, chapter, o.Use83) + Q + ">" +
                    std::to_string(chapter) + "</a>] ";
            if (o.Use83) text += CRLF;
            // Reported for each chapter link rather than once a book; the number shown is the
            // chapter and starts again at 1 with the next book.
            m_ui.StatusText("Building index file" + std::to_string(chapter) + " Please stand by...");
        }
        text += "<br><br>" + CRLF;
    }
    return text;
}

}  // namespace quillpress
