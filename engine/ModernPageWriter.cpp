#include "engine/ModernPageWriter.h"

#include <cctype>

#include "engine/GoToTable.h"
#include "engine/ModernParts.h"
#include "engine/PageNames.h"
#include "engine/PageParts.h"
#include "engine/SearchIndex.h"
#include "engine/Titles.h"
#include "errors/Failure.h"
#include "platform/TextCase.h"
#include "platform/TextPieces.h"
#include "platform/Version.h"

namespace quillpress {
namespace {

// A book that a page may link to: in the range, with chapters and a name.
bool Linkable(const CompileOptions& o, int book) { return IsCompiledBook(o, book); }

// Letters, digits and "-._:" only: a value that needs no quotes.
bool IsPlainAttributeValue(std::string_view value) {
    for (char c : value)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_' && c != ':')
            return false;
    return !value.empty();
}

int ChaptersOf(const CompileOptions& o, int book) { return o.BookChapters[static_cast<size_t>(book)]; }

// The note markers the import writes into a verse's text.
constexpr std::string_view NoteMarkerStart = "<sup class=\"fn\" title=\"";
constexpr std::string_view NoteMarkerEnd = "</sup>";

// One note marker at the start of `text`: its length, its note's text (as written for the
// attribute) and its letter; a length of 0 when the text does not start with a whole marker.
struct NoteMarker {
    size_t length = 0;
    std::string_view note, letter;
};

NoteMarker ReadNoteMarker(std::string_view text) {
    if (text.substr(0, NoteMarkerStart.size()) != NoteMarkerStart) return {};
    const size_t noteEnd = text.find('"', NoteMarkerStart.size());
    if (noteEnd == std::string_view::npos || noteEnd + 1 >= text.size() || text[noteEnd + 1] != '>')
        return {};
    const size_t letterEnd = text.find('<', noteEnd + 2);
    if (letterEnd == std::string_view::npos || text.substr(letterEnd, NoteMarkerEnd.size()) != NoteMarkerEnd)
        return {};
    const std::string_view letter = text.substr(noteEnd + 2, letterEnd - noteEnd - 2);
    if (letter.empty() || !IsPlainAttributeValue(letter)) return {};
    return {letterEnd + NoteMarkerEnd.size(),
            text.substr(NoteMarkerStart.size(), noteEnd - NoteMarkerStart.size()), letter};
}

// An attribute's text as an element's: "<" and ">", which an attribute may hold, as references.
void AppendAsElementText(std::string& out, std::string_view attributeText) {
    for (char c : attributeText) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

}  // namespace

std::optional<ChapterPlace> PreviousChapter(const CompileOptions& o, int book, int chapter) {
    if (Linkable(o, book) && chapter > 1)
        return ChapterPlace{book, std::min(chapter - 1, ChaptersOf(o, book))};
    for (int b = std::min(book - 1, o.EndBook); b >= o.StartBook && b >= 1; --b)
        if (b < BookTableSize && Linkable(o, b)) return ChapterPlace{b, ChaptersOf(o, b)};
    return std::nullopt;
}

std::optional<ChapterPlace> NextChapter(const CompileOptions& o, int book, int chapter) {
    if (Linkable(o, book) && chapter >= 1 && chapter < ChaptersOf(o, book))
        return ChapterPlace{book, chapter + 1};
    for (int b = std::max(book + 1, o.StartBook); b <= o.EndBook && b < BookTableSize; ++b)
        if (b >= 1 && Linkable(o, b)) return ChapterPlace{b, 1};
    return std::nullopt;
}

// The head's first and last lines are the same on every page; built at the first.
void ModernPageWriter::PrintOpening(const ModernHead& head) {
    if (m_headStart.empty()) {
        m_headStart = ModernHeadStart(m_options);
        m_headEnd = ModernHeadEnd(m_options);
    }
    m_page.Write(m_headStart);
    AppendModernHead(m_page.Text(), head);
    m_page.Write(m_headEnd);
}

std::string ModernPageWriter::Canonical(const std::string& name) const {
    return IsAbsoluteWebAddress(m_options.RootAddress) ? AddressInSite(m_options.RootAddress, name) : "";
}

std::string ModernPageWriter::ChapterAddress(const ChapterPlace& place) const {
    const std::string& bookName = m_options.BookList[static_cast<size_t>(place.book - 1)];
    return PercentEncodeName(PageFileName(bookName, place.book, place.chapter, m_options.Use83));
}

// The link back to the index page, at the top of a chapter page. Its title's book and chapter are
// fixed ("1", "1"), so building it reports nothing: every writer of a compile may build its own.
const std::string& ModernPageWriter::LinkBack() {
    if (!m_linkBack.empty()) return m_linkBack;
    const CompileOptions& o = m_options;
    const std::string back = BuildTitles(o.LinkBackText, o.BibleName, "1", "1", m_verseCounts, m_reporter);
    m_linkBack = "<a href=\"" + EscapeHtml(o.RootAddress) + "\">" + EscapeHtml(back) + "</a>";
    return m_linkBack;
}

// The go-to box, the same on every page; the example in it names a book of the chosen list: John
// where the list has it.
const std::string& ModernPageWriter::GoToForm() {
    if (!m_goToForm.empty()) return m_goToForm;
    const CompileOptions& o = m_options;
    const size_t exampleBook = o.BookList.size() >= 43 ? 42 : 0;
    const std::string example =
        o.BookList.empty() ? std::string("John 3:16") : EscapeHtml(o.BookList[exampleBook]) + " 3:16";
    // With search, what names no book is submitted to the search page (modern.js).
    const std::string searchAction =
        o.SiteSearch ? " action=\"" + std::string(SearchPageName) + "\" accept-charset=\"utf-8\""
                     : std::string();
    const std::string searchName = o.SiteSearch ? " name=\"q\"" : "";
    m_goToForm = "<form class=\"goto\" id=\"goto\" role=\"search\"" + searchAction + ">" + CRLF +
                 "<label for=\"ref\">" + EscapeHtml(o.Words.Word("go-to")) + "</label>" + CRLF +
                 "<input id=\"ref\" type=\"search\"" + searchName + " placeholder=\"" + example +
                 "\" autocomplete=\"off\">" + CRLF + "<button type=\"submit\">" +
                 EscapeHtml(o.Words.Word("go")) + "</button>" + CRLF +
                 "<output id=\"goto-say\" role=\"status\"></output>" + CRLF + "</form>" + CRLF;
    return m_goToForm;
}

// The previous and the next chapter's links (the arrows turn with right-to-left text); empty
// when there is neither. Written above the verses, beside the link back, and again below them,
// so a reader at either end of a long chapter goes on without passing every verse.
std::string ModernPageWriter::ChapterPager(int book, int chapter) const {
    const CompileOptions& o = m_options;
    auto name = [&](const ChapterPlace& p) {
        return EscapeHtml(o.BookList[static_cast<size_t>(p.book - 1)]) + " " + std::to_string(p.chapter);
    };
    std::string links;
    if (const auto previous = PreviousChapter(o, book, chapter))
        links +=
            "<a rel=\"prev\" href=\"" + ChapterAddress(*previous) + "\">&lsaquo; " + name(*previous) + "</a>";
    if (const auto next = NextChapter(o, book, chapter)) {
        if (!links.empty()) links += " ";
        links += "<a rel=\"next\" href=\"" + ChapterAddress(*next) + "\">" + name(*next) + " &rsaquo;</a>";
    }
    return links;
}

// The links of a book are the same on each of its pages but for the one marked current; their
// halves are built once per book ("<a href=name" and ">3</a>" CR LF), as file names are cased.
// The list is labelled with the book, and modern.js names each link with it ("Psalms 3"): written
// out on every page, 150 such names would make a short psalm's page nearly half as heavy again.
std::string ModernPageWriter::ChapterList(std::string_view bookName, int book, int current) {
    if (m_listBook != bookName || m_listNumber != book) {
        m_listStarts.clear();
        m_listEnds.clear();
        const int chapters = BookEntry(m_options.BookChapters, book);
        for (int chapter = 1; chapter <= chapters; ++chapter) {
            m_listStarts.push_back("<a href=" +
                                   PercentEncodeName(m_names.Name(bookName, book, chapter, m_options.Use83)));
            m_listEnds.push_back(">" + std::to_string(chapter) + "</a>" + CRLF);
        }
        m_listBook = std::string(bookName);
        m_listNumber = book;
        m_listOpening = "<nav class=\"chapters\" aria-label=\"" + EscapeHtml(bookName) + "\">" + CRLF;
    }
    std::string text = m_listOpening;
    for (size_t i = 0; i < m_listStarts.size(); ++i) {
        text += m_listStarts[i];
        if (static_cast<int>(i) + 1 == current) text += " aria-current=\"page\"";
        text += m_listEnds[i];
    }
    return text + "</nav>" + CRLF;
}

void ModernPageWriter::StartPage(std::string_view bookName, int bookNumber, int chapter,
                                 std::string_view description, std::string_view keywords) {
    const CompileOptions& o = m_options;
    const std::string name = m_names.Name(bookName, bookNumber, chapter, o.Use83);
    if (!IsSafePageName(name)) throw Failure(FailureNumber::BadFileName);
    const std::string chapterText = std::to_string(chapter);
    const std::string& titleBook = BookEntry(o.BookList, static_cast<long>(bookNumber) - 1);
    const std::string chapterList = ChapterList(bookName, bookNumber, chapter);
    m_page.Open(name);
    m_notes.clear();
    m_noteCount = 0;

    ModernHead head;
    head.title =
        BuildTitles(o.PageTitleTemplate, o.BibleName, titleBook, chapterText, m_verseCounts, m_reporter);
    head.description = std::string(description);
    head.keywords = std::string(keywords);
    head.generator = "5.0";
    head.canonical = Canonical(name);
    PrintOpening(head);
    if (m_navAbove.empty()) {
        m_navAbove = "<nav class=\"pager\" aria-label=\"" + EscapeHtml(o.Words.Word("pages-above")) + "\">";
        m_navBelow = "<nav class=\"pager\" aria-label=\"" + EscapeHtml(o.Words.Word("pages-below")) + "\">";
        m_mainOpening = "<main id=\"" + std::string(ModernTextId) + "\"" +
                        (o.DoubleSpace ? " class=\"double\">" : ">") + CRLF;
    }
    const std::string pager = ChapterPager(bookNumber, chapter);
    m_page.Write(m_navAbove + LinkBack() + (pager.empty() ? "" : " ") + pager + "</nav>" + CRLF);
    m_page.Write(GoToForm());
    m_page.Write(m_mainOpening);
    m_page.Write("<h1>" + EscapeHtml(bookName) + " " + chapterText + "</h1>" + CRLF);
    m_beforeFooter =
        "</main>" + CRLF + (pager.empty() ? "" : m_navBelow + pager + "</nav>" + CRLF) + chapterList;
}

void ModernPageWriter::WriteVerse(std::string_view shortName, std::string_view chapter,
                                  std::string_view verseNumber, std::string_view verseText) {
    std::string& page = m_page.Text();
    // The verse anchors go unquoted where HTML allows it, and the paragraph's end tag is left to the
    // next paragraph: with quotes and end tags a chapter of short verses (Lamentations 3) would
    // weigh more than a quarter above its legacy page.
    if (IsPlainAttributeValue(verseNumber)) {
        page.append("<p id=v").append(verseNumber).append("><a href=#v").append(verseNumber).append(">");
    } else {
        // An id holds no blanks: a verse field with one (a text file with a tab too many) still
        // gets an anchor of its own.
        std::string id = "v" + EscapeHtml(verseNumber);
        for (char& c : id)
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') c = '_';
        const char* quote = IsPlainAttributeValue(id) ? "" : "\"";
        page.append("<p id=").append(quote).append(id).append(quote).append("><a href=").append(quote);
        page.append("#").append(id).append(quote).append(">");
    }
    if (m_options.UseBookNames) {
        // Every verse of a page has the same book; its short name is cased once.
        if (shortName != m_verseBook) {
            m_verseBook = std::string(shortName);
            m_verseBookUpper = EscapeHtml(ToUpperText(shortName));
        }
        page.append(m_verseBookUpper).append(" ").append(chapter).append(":");
    }
    if (IsPlainAttributeValue(verseNumber))
        page.append(verseNumber);
    else
        page.append(EscapeHtml(verseNumber));
    page.append("</a> ");
    if (verseText.find(NoteMarkerStart) == std::string_view::npos)
        page.append(verseText);
    else
        AppendWithNoteLinks(page, verseText, verseNumber);
    page.append(CRLF);
}

// Each note marker becomes a link to the note's item in the list at the chapter's end, which
// links back to it: a tap, a click or the keyboard reaches the note where a title alone shows
// only to a mouse. The title stays for the mouse; the roles tell a screen reader that the link
// is a note's marker, the list the chapter's notes and its links the ways back.
void ModernPageWriter::AppendWithNoteLinks(std::string& page, std::string_view verseText,
                                           std::string_view verseNumber) {
    for (size_t at = 0; at < verseText.size();) {
        const size_t start = verseText.find(NoteMarkerStart, at);
        const NoteMarker marker =
            start == std::string_view::npos ? NoteMarker{} : ReadNoteMarker(verseText.substr(start));
        if (marker.length == 0) {
            const size_t end = start == std::string_view::npos ? verseText.size() : start + 1;
            page.append(verseText.substr(at, end - at));
            at = end;
            continue;
        }
        page.append(verseText.substr(at, start - at));
        const std::string number = std::to_string(++m_noteCount);
        page.append("<a class=\"fn\" role=\"doc-noteref\" id=\"fr").append(number).append("\" href=\"#fn");
        page.append(number);
        page.append("\" title=\"").append(marker.note).append("\">").append(marker.letter).append("</a>");
        m_notes.append("<li id=\"fn").append(number).append("\"><a role=\"doc-backlink\" href=\"#fr");
        m_notes.append(number).append("\">");
        m_notes.append(IsPlainAttributeValue(verseNumber) ? std::string(verseNumber)
                                                          : EscapeHtml(verseNumber));
        m_notes.append(" ").append(marker.letter).append("</a> ");
        AppendAsElementText(m_notes, marker.note);
        m_notes.append("</li>").append(CRLF);
        at = start + marker.length;
    }
}

// The chapter's notes, at the end of its text, in the order of their markers.
std::string ModernPageWriter::NotesList() const {
    if (m_noteCount == 0) return {};
    return "<section class=\"notes\" role=\"doc-endnotes\" aria-labelledby=\"notes\">" + CRLF +
           "<h2 id=\"notes\">" + EscapeHtml(m_options.Words.Word("notes")) + "</h2>" + CRLF + "<ol>" + CRLF +
           m_notes + "</ol>" + CRLF + "</section>" + CRLF;
}

void ModernPageWriter::EndPage() {
    m_page.Write(NotesList());
    m_page.Write(m_beforeFooter);
    if (m_closing.empty()) m_closing = ModernPageClosing(m_options);
    m_page.Write(m_closing);
    m_beforeFooter.clear();
    m_page.HandOver();
}

void ModernPageWriter::BuildIndex(int firstBook, int lastBook, std::string_view description,
                                  std::string_view keywords) {
    const CompileOptions& o = m_options;
    const std::string name = IndexFileName(o.RootAddress);
    if (!IsSafeIndexName(name)) throw Failure(FailureNumber::BadFileName);
    m_page.Open(name);

    ModernHead head;
    head.title = BuildTitles(o.IndexTitleTemplate, o.BibleName, "", "", m_verseCounts, m_reporter);
    head.description = std::string(description);
    head.keywords = std::string(keywords);
    head.generator = std::string(ProgramVersionText);
    head.canonical = Canonical(name);
    PrintOpening(head);

    m_page.Write("<main id=\"" + std::string(ModernTextId) + "\">" + CRLF + "<h1>" + EscapeHtml(o.BibleName) +
                 "</h1>" + CRLF + GoToForm() + "<div class=\"books\">" + CRLF);
    // Each book's chapters folded under its name, so the index is a screen or two of names at
    // phone width; the go-to box and an address ending in "#b43" unfold one. The links get their
    // book in their names from modern.js, as on the chapter pages.
    for (int book = firstBook; book <= lastBook; ++book) {
        if (book >= BookTableSize) throw Failure(FailureNumber::SubscriptOutOfRange);
        if (BookEntry(o.BookChapters, book) <= 0) continue;  // a book the translation does not hold
        const std::string& bookName = BookEntry(o.BookList, static_cast<long>(book) - 1);
        const std::string label = EscapeHtml(bookName);
        std::string text = "<details class=\"book\" id=\"b" + std::to_string(book) + "\"><summary>" + label +
                           "</summary>" + CRLF + "<nav class=\"chapters\" aria-label=\"" + label + "\">" +
                           CRLF;
        const int chapters = BookEntry(o.BookChapters, book);
        for (int chapter = 1; chapter <= chapters; ++chapter) {
            text += "<a href=" + PercentEncodeName(m_names.Name(bookName, book, chapter, o.Use83)) + ">" +
                    std::to_string(chapter) + "</a>" + CRLF;
            m_ui.StatusText("Building index file" + std::to_string(chapter) + " Please stand by...");
        }
        m_page.Write(text + "</nav></details>" + CRLF);
    }
    m_beforeFooter = "</div>" + CRLF + "</main>" + CRLF;
}

}  // namespace quillpress
