#include "engine/PageWriter.h"

#include "engine/PageNames.h"
#include "engine/PageParts.h"
#include "engine/Titles.h"
#include "errors/Failure.h"
#include "platform/TextCase.h"
#include "platform/TextPieces.h"
#include "platform/Version.h"

namespace quillpress {

PageWriter::PageWriter(const CompileOptions& options, OutputFiles& files, UserInterface& ui,
                       const VerseCounts& verseCounts, ErrorReporter& reporter, PagePlacer* placer)
    : m_options(options),
      m_files(files),
      m_ui(ui),
      m_verseCounts(verseCounts),
      m_reporter(reporter),
      m_placer(placer) {}

void PageWriter::OpenPageFile(const std::string& name) {
    if (m_file) throw Failure(FailureNumber::BadFileName);
    m_file = m_files.Create(m_options.OutputFolder, name);
    m_text.clear();
}

void PageWriter::Print(std::string_view text) {
    // Writing with no page open is what the classic "Bad file name or number" means.
    if (!m_file) throw Failure(FailureNumber::BadFileName);
    m_text += text;
    m_text += CRLF;
}

void PageWriter::Print(std::initializer_list<std::string_view> pieces) {
    if (!m_file) throw Failure(FailureNumber::BadFileName);
    for (std::string_view piece : pieces) m_text += piece;
    m_text += CRLF;
}

void PageWriter::WriteHead(std::string_view generatorVersion, std::string_view description,
                           std::string_view keywords, std::string_view title) {
    const CompileOptions& o = m_options;
    Print({"<html>", CRLF, "<head>"});
    Print({"<meta name=\"GENERATOR\" content=\"Lumenstack HTML Compiler Ver ", generatorVersion, "\">"});
    Print({"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=", o.PageCharset, "\">"});
    Print({"<meta http-equiv=\"Content-Language\" content=\"", o.PageLanguage, "\">"});
    Print({"<meta name=\"DESCRIPTION\" content=\"", description, "\">"});
    Print({"<meta name=\"KEYWORDS\" content=\"", keywords, "\">"});
    Print({"<meta name=\"ProgId\" content=\"By Lumenstack: ", o.HomePageAddress, "\">"});
    Print({"<title>", title, "</title>"});
    Print(o.UseStyleSheet ? o.StyleSheetLink : o.EffectsStyle);
    Print("</head>");
    Print("");
    Print(BodyTag(o));
}

std::string PageWriter::Heading(std::string_view text) const {
    return BoldAndItalic(m_options, "<p><font face=" + Q + m_options.FontName + Q + " size=" + Q +
                                        std::to_string(m_options.HtmlSize) + Q + "><u>" + std::string(text) +
                                        "<br><br></u>");
}

const std::string& PageWriter::ChapterLinksOf(std::string_view bookName, int bookNumber) {
    if (m_linksNumber != bookNumber || m_linksBook != bookName || m_linksNumber < 0) {
        m_links = ChapterLinks(m_options, bookName, bookNumber);
        m_linksBook = std::string(bookName);
        m_linksNumber = bookNumber;
    }
    return m_links;
}

void PageWriter::StartPage(std::string_view bookName, int bookNumber, int chapter,
                           std::string_view description, std::string_view keywords) {
    const CompileOptions& o = m_options;
    const std::string name = PageFileName(bookName, bookNumber, chapter, o.Use83);
    if (!IsSafePageName(name)) throw Failure(FailureNumber::BadFileName);
    OpenPageFile(name);

    const std::string chapterText = std::to_string(chapter);
    const std::string& titleBook = BookEntry(o.BookList, static_cast<long>(bookNumber) - 1);
    WriteHead(
        "5.0", description, keywords,
        BuildTitles(o.PageTitleTemplate, o.BibleName, titleBook, chapterText, m_verseCounts, m_reporter));
    if (!o.CustomHeaderText.empty()) Print(o.CustomHeaderText);
    Print(LinkBack(o, o.HtmlSize, o.FontName));
    Print("<p>&nbsp;</p>");
    const std::string heading = std::string(bookName) + " " + chapterText;
    Print(o.UseStyleSheet ? "<h2>" + heading + "</h2>" : Heading(heading));
    Print("");
    Print(ChapterLinksOf(bookName, bookNumber));
    Print(CRLF);
    Print("<blockquote>");
    if (!o.UseStyleSheet)
        Print({"<p align=\"justify\"><font face=\"", o.FontName, "\" size= \"", std::to_string(o.HtmlSize),
               "\">"});
}

void PageWriter::WriteVerse(std::string_view shortName, std::string_view chapter,
                            std::string_view verseNumber, std::string_view verseText) {
    if (m_options.UseBookNames) {
        // Every verse of a page has the same book; its short name is cased once.
        if (shortName != m_verseBook) {
            m_verseBook = std::string(shortName);
            m_verseBookUpper = ToUpperText(shortName);
        }
        Print({m_verseBookUpper, " ", chapter, ":", verseNumber, " ", verseText, "<br>"});
    } else {
        Print({chapter, ":", verseNumber, " ", verseText, "<br>"});
    }
    if (m_options.DoubleSpace) Print("<br>");
}

void PageWriter::EndPage() {
    const CompileOptions& o = m_options;
    if (o.FontBold && !o.UseStyleSheet) Print("</B>");
    if (o.FontItalic && !o.UseStyleSheet) Print("</I>");
    Print({"</blockquote><p>&nbsp;</p>", CRLF});
    Print(CreditFooter(o));
    if (!o.CustomFooterText.empty()) Print(o.CustomFooterText);
    Print({"</body>", CRLF, "</html>"});
    HandOverPage(m_placer, std::move(m_file), m_text);
}

void PageWriter::BuildIndex(int firstBook, int lastBook, std::string_view description,
                            std::string_view keywords) {
    OpenIndexPage(description, keywords);
    Print(BookListText(firstBook, lastBook));
    EndIndexList();
}

void PageWriter::OpenIndexPage(std::string_view description, std::string_view keywords) {
    const CompileOptions& o = m_options;
    const std::string name = IndexFileName(o.RootAddress);
    if (!IsSafeIndexName(name)) throw Failure(FailureNumber::BadFileName);
    OpenPageFile(name);

    WriteHead(ProgramVersionText, description, keywords,
              BuildTitles(o.IndexTitleTemplate, o.BibleName, "", "", m_verseCounts, m_reporter));
    Print(o.CustomHeaderText);
    Print("<p>&nbsp;</p>");
    Print(o.UseStyleSheet ? "<h1>" + o.BibleName + "</h1>" : Heading(o.BibleName));
    Print("<blockquote>");
    if (!o.UseStyleSheet) Print("<p align=" + Q + o.LinkAlignment + Q + ">");
}

std::string PageWriter::ListFontTag() const {
    if (m_options.UseStyleSheet) return {};
    return "<font face=" + Q + m_options.FontName + Q + " size=" + Q + std::to_string(m_options.HtmlSize) +
           Q + ">";
}

void PageWriter::EndIndexList() {
    const CompileOptions& o = m_options;
    if (!o.UseStyleSheet) {
        Print("<p align=" + Q + "justify" + Q + "><font face=" + Q + o.FontName + Q + " size= " + Q +
              std::to_string(o.HtmlSize) + Q + ">");
    }
}

void PageWriter::BuildLibraryIndex(const std::vector<LibraryEntry>& entries, std::string_view description,
                                   std::string_view keywords) {
    OpenIndexPage(description, keywords);
    std::string list = ListFontTag();
    for (const LibraryEntry& entry : entries)
        list += "<a href=" + Q + LibraryLink(entry.folder, m_options.RootAddress) + Q + ">" +
                entry.displayName + "</a><br>" + CRLF;
    Print(list);
    EndIndexList();
}

std::string PageWriter::BookListText(int firstBook, int lastBook) {
    const CompileOptions& o = m_options;
    std::string text = ListFontTag();
    for (int book = firstBook; book <= lastBook; ++book) {
        if (book > 66) throw Failure(FailureNumber::SubscriptOutOfRange);
        const std::string& bookName = BookEntry(o.BookList, static_cast<long>(book) - 1);
        text += ToUpperText(bookName) + " " + CRLF;
        const int chapters = BookEntry(o.BookChapters, book);
        for (int chapter = 1; chapter <= chapters; ++chapter) {
            text += "[<a href=" + Q + PageFileName(bookName, book, chapter, o.Use83) + Q + ">" +
                    std::to_string(chapter) + "</a>] ";
            if (o.Use83) text += CRLF;
            m_ui.StatusText("Building index file" + std::to_string(chapter) + " Please stand by...");
        }
        text += "<br><br>" + CRLF;
    }
    return text;
}

void PageWriter::DropOpenPage() noexcept {
    m_file.reset();
    m_text.clear();
}

}  // namespace quillpress
