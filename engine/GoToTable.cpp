/*
 * Builds the script file that gives the pages' go-to box its data: each book of the list with its
 * names, the start of its page names and the verse count of each chapter. WriteGoToTable drives
 * the work: it reads a tab-separated abbreviation table, lets AbbreviationsFor pick the rows of
 * one language, has GoToTableText turn these and the compile options into a single JavaScript
 * assignment, and commits the result to the output folder. The helpers split lines into views of
 * the table text, so that text must stay alive until AbbreviationsFor has copied out the names it
 * returns.
 */
#include "engine/GoToTable.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/PageCharset.h"
#include "engine/PageNames.h"
#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "platform/TextPieces.h"

namespace quillpress {
namespace {

// Keeps empty parts: "a,,b" gives three, and an empty text gives one empty part, so the result is
// never empty. The parts are views into `text`.
std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Lines are split at '\n' alone, so in a file with CRLF ends the last field would keep its '\r'
// and fail every comparison.
std::string_view WithoutCarriageReturn(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// "BOOKS_Spanish.txt" is "Spanish"; a name without the prefix or the extension stays as it is.
std::string_view ListLanguage(std::string_view bookNameList) {
    // The strict size tests leave at least one character, so "BOOKS_" alone is not cut down to
    // nothing.
    if (bookNameList.size() > 6 && EqualIgnoringAsciiCase(bookNameList.substr(0, 6), "BOOKS_"))
        bookNameList.remove_prefix(6);
    if (bookNameList.size() > 4 &&
        EqualIgnoringAsciiCase(bookNameList.substr(bookNameList.size() - 4), ".txt"))
        bookNameList.remove_suffix(4);
    return bookNameList;
}

// The language code a table row is for, chosen as AbbreviationsFor says.
std::string ChosenLanguage(const std::vector<std::vector<std::string_view>>& rows,
                           std::string_view bookNameList, std::string_view pageLanguage) {
    const std::string_view listLanguage = ListLanguage(bookNameList);
    // The book name list decides first: a "name" row whose values include its language, in any
    // ASCII case, gives the code. For "BOOKS_Spanish.txt" a row "es", "name", "Spanish" gives
    // "es".
    for (const auto& row : rows)
        if (row[1] == "name")
            for (size_t i = 2; i < row.size(); ++i)
                if (!listLanguage.empty() && EqualIgnoringAsciiCase(row[i], listLanguage))
                    return std::string(row[0]);
    // Failing that, the page language without its region decides, so "en-us" looks for "en". The
    // code is returned as the row spells it, because AbbreviationsFor then compares it exactly.
    const std::string_view primary = pageLanguage.substr(0, pageLanguage.find_first_of("-_"));
    for (const auto& row : rows)
        if (!primary.empty() && EqualIgnoringAsciiCase(row[0], primary)) return std::string(row[0]);
    return {};
}

// A text as a JavaScript string literal; bytes beyond ASCII pass as they are.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; the unsigned value prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendStrings(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ',';
        AppendString(out, texts[i]);
    }
    out += ']';
}

// The verses of each chapter by book * 256 + chapter, the later record winning as in VerseCounts.
std::unordered_map<int, int> VersesByChapter(const VerseCounts& counts) {
    // The key is unique as long as chapters stay below 256: book 19, chapter 119 gives 19 * 256 +
    // 119 = 4983.
    std::unordered_map<int, int> verses;
    for (const VerseCountRecord& r : counts.records()) verses[r.Book * 256 + r.Chapter] = r.Verses;
    return verses;
}

}  // namespace

BookAbbreviations AbbreviationsFor(std::string_view tableText, std::string_view bookNameList,
                                   std::string_view pageLanguage) {
    std::vector<std::vector<std::string_view>> rows;
    for (std::string_view line : SplitOn(tableText, '\n')) {
        line = WithoutCarriageReturn(line);
        if (line.empty() || line.front() == '#') continue;
        auto fields = SplitOn(line, '\t');
        // Three fields are the minimum, a language code, a key and one value, so later code may
        // read row[0] and row[1] unchecked.
        if (fields.size() >= 3 && !fields[0].empty()) rows.push_back(std::move(fields));
    }
    BookAbbreviations abbreviations;
    abbreviations.language = ChosenLanguage(rows, bookNameList, pageLanguage);
    // Without a matching language all lists stay empty, and the books are still written with their
    // full and short names.
    if (abbreviations.language.empty()) return abbreviations;
    static constexpr std::string_view ordinalNames[] = {"first", "second", "third"};
    for (const auto& row : rows) {
        if (row[0] != abbreviations.language) continue;
        std::vector<std::string> names;
        for (size_t i = 2; i < row.size(); ++i)
            if (!row[i].empty()) names.emplace_back(row[i]);
        // A repeated ordinal or "joins" row replaces the earlier one, while repeated rows of a
        // book number add up.
        for (size_t n = 0; n < 3; ++n)
            if (row[1] == ordinalNames[n]) abbreviations.ordinals[n] = names;
        if (row[1] == "joins") abbreviations.joins = names;
        int book = 0;
        // A book number has one to three digits; "007" counts as 7, and 0 is dropped further down.
        bool number = !row[1].empty() && row[1].size() < 4;
        for (char c : row[1]) {
            number = number && c >= '0' && c <= '9';
            book = book * 10 + (c - '0');
        }
        if (number && book >= 1) {
            auto& known = abbreviations.names[book];
            known.insert(known.end(), names.begin(), names.end());
        }
    }
    return abbreviations;
}

// The range tests come before the table lookups and protect them. BookChapters is indexed by the
// book number itself, BookList by the number less one. With EndBook 0, nothing selected, no book
// qualifies.
bool IsCompiledBook(const CompileOptions& o, int book) {
    return book >= o.StartBook && book <= o.EndBook && book >= 1 && book < BookTableSize &&
           o.BookChapters[static_cast<size_t>(book)] > 0 && static_cast<size_t>(book - 1) < o.BookList.size();
}

std::string GoToTableText(const CompileOptions& o, const VerseCounts& counts,
                          const BookAbbreviations& abbreviations) {
    std::string text = "QuillpressBooks={\"index\":";
    AppendString(text, PercentEncodeName(IndexFileName(o.RootAddress)));
    // A chapter's page is the book's stem, the chapter (zero-padded to `pad` digits) and `ext`.
    text += o.Use83 ? ",\"pad\":3,\"ext\":\".htm\"" : ",\"pad\":0,\"ext\":\".html\"";
    text += ",\"notFound\":";
    AppendString(text, o.Words.Word("not-found") + " ");
    text += ",\"ordinals\":[";
    for (size_t n = 0; n < abbreviations.ordinals.size(); ++n) {
        if (n) text += ',';
        AppendStrings(text, abbreviations.ordinals[n]);
    }
    text += "],\"joins\":";
    AppendStrings(text, abbreviations.joins);
    text += ",\"books\":[";
    const auto verses = VersesByChapter(counts);
    bool first = true;
    // A book of the list that was not compiled is there too, without pages, so that the box can
    // say it is not in this Bible rather than take its name for another book's.
    for (int book = 1; book < BookTableSize && static_cast<size_t>(book - 1) < o.BookList.size(); ++book) {
        const bool compiled = IsCompiledBook(o, book);
        const std::string& name = o.BookList[static_cast<size_t>(book - 1)];
        std::string stem;
        if (compiled) {
            // The stem is the encoded name of chapter 1's page less its last seven characters
            // ("001.htm") or six ("1.html"). It holds only while PageFileName ends names this way,
            // in step with the "pad" and "ext" written above.
            const std::string firstPage = PercentEncodeName(PageFileName(name, book, 1, o.Use83));
            stem = firstPage.substr(0, firstPage.size() - (o.Use83 ? std::string_view("001.htm").size()
                                                                   : std::string_view("1.html").size()));
        }
        // Each name once: a short name or an abbreviation may be the full name itself ("Juan").
        std::vector<std::string> names = {name, o.BookShortNames[static_cast<size_t>(book)]};
        // The short name is emptied rather than erased, so the full name stays first, the short
        // name second and abbreviations follow from the third place.
        if (names[1] == name) names[1].clear();
        if (const auto known = abbreviations.names.find(book); known != abbreviations.names.end())
            for (const std::string& abbreviation : known->second)
                if (std::find(names.begin(), names.end(), abbreviation) == names.end())
                    names.push_back(abbreviation);
        text += first ? "\r\n[" : ",\r\n[";
        first = false;
        text += std::to_string(book) + ",";
        AppendString(text, stem);
        text += ",";
        AppendStrings(text, names);
        text += ",[";
        // A book that was not compiled gets an empty stem and an empty chapter list.
        const int chapters = compiled ? o.BookChapters[static_cast<size_t>(book)] : 0;
        for (int chapter = 1; chapter <= chapters; ++chapter) {
            // The list has one number per chapter, in order, so a chapter without a record must
            // still be written, as 0: counts of 31 and 25 and a missing third give [31,25,0].
            const auto found = verses.find(book * 256 + chapter);
            if (chapter > 1) text += ',';
            text += std::to_string(found == verses.end() ? 0 : found->second);
        }
        text += "]]";
    }
    return text + "]};" + CRLF;
}

void WriteGoToTable(const CompileOptions& options, const VerseCounts& counts, OutputFiles& files) {
    std::string table;
    int errnoValue = 0;
    // The abbreviation table is optional: a failed read counts as an empty table, dropping
    // whatever part was read, and the compile goes on.
    if (!ReadWholeFile(options.ProgramFolder + "/" + std::string(AbbreviationsName), table, errnoValue))
        table.clear();
    const BookAbbreviations abbreviations =
        AbbreviationsFor(table, options.BookNameLanguage, ModernPageLanguage(options));
    // Read as the pages are, in UTF-8: names in a legacy host's code page are converted as theirs are.
    std::string text = GoToTableText(options, counts, abbreviations);
    // The conversion must come before Commit, which receives the finished bytes.
    PageCharset(options.PageCharset, true).Match(text);
    files.Create(options.OutputFolder, std::string(GoToTableName))->Commit(text);
}

}  // namespace quillpress
