#pragma once

// The search of a modern site, built by the compile from the verses its pages show and written
// into the folder "search/" beside the pages, with the page "search.html" that shows results.
//
// The index is split so that a query loads a few pieces only, as scripts (a page read from
// file:// may not fetch, but it may load a script):
// - "index.js": how many verses, the first word of each word piece and the first verse of each
//   text piece;
// - "w<N>.js": the words of one run of the sorted word list, each with the verses it is in;
// - "p<N>.js": the same words' places within those verses, loaded only for a quoted phrase;
// - "t<N>.js": the reference and address of one run of verses, and their texts (a JSON array,
//   deflated and in base64: the texts are most of the index), for the results shown;
// - "search.js": the script of the search page and of the boxes that search.
// Verses are numbered in the order of the pages, which is Bible order. Every file goes through
// OutputFiles, so an unchanged re-compile leaves every one of them untouched.
//
// "index.js" begins with a record of what the index was built from (a digest of every chapter's
// reference, address, verse fields and visible texts, and of the way the index is built) and of
// what was written (a digest of every piece's bytes). A compile whose chapters give the same
// digest, in a folder whose pieces all still hold what the record says, has nothing to build: the
// words are not split, nothing is compressed and no piece is written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BibleText.h"
#include "engine/CompileOptions.h"
#include "engine/OutputFiles.h"
#include "engine/PageCharset.h"
#include "engine/SearchText.h"

namespace quillpress {

// The folder of the index below the output folder, and the page that shows results.
inline constexpr std::string_view SearchFolderName = "search";
inline constexpr std::string_view SearchPageName = "search.html";

// A 128-bit digest (XXH3) of what the index is built from or of what it wrote.
struct SearchDigest {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const SearchDigest&) const = default;
};

// One chapter page as the index keeps it.
struct SearchChapter {
    std::string reference;            // the page's heading, "John 3"
    std::string address;              // the page's address relative to its folder, "john_3.html"
    std::vector<std::string> verses;  // each verse's field, "16"
    std::vector<std::string> texts;   // each verse's visible text, once made (MakeSearchTexts)
    std::vector<std::string> htmls;   // each verse's text as the page has it, until then
    // Each word of the chapter in order: its number in `vocabulary` of the compile's WordTable, and its
    // place, the verse (in this chapter) times 65536 plus the word's position in the verse.
    struct Word {
        std::uint32_t word;
        std::uint32_t place;
    };
    std::vector<Word> words;
    std::uint32_t vocabulary = 0;  // of the splitter that numbered them
    bool split = false;            // `words` made (SplitSearchWords)
    SearchDigest digest;           // of the reference, the address, the verse fields and texts
};

// The chapter's verses as the index keeps them and their digest. With `texts`, each verse's
// visible text in UTF-8 as the modern pages have it (`charset`, the calling thread's, converts it
// as it converts theirs); without, its text as the page has it, for MakeSearchTexts. The words are
// left to SplitSearchWords.
SearchChapter MakeSearchChapter(PageCharset& charset, std::string reference, std::string address,
                                const PageVerses& verses, bool texts = true);

// The visible texts of a chapter made without them.
void MakeSearchTexts(PageCharset& charset, SearchChapter& chapter);

// The chapter's words, numbered by `splitter` (the calling thread's).
void SplitSearchWords(WordSplitter& splitter, SearchChapter& chapter);

// The anchor of a verse on its chapter page, as an id (not yet made an address): "v16".
std::string VerseAnchorId(std::string_view verseField);

// What the index pieces hold, for a benchmark or a test to weigh them.
struct SearchIndexSizes {
    std::size_t files = 0;
    std::size_t bytes = 0;
};

class SearchIndex {
public:
    // The table the chapters' words are numbered in.
    WordTable& words() { return m_words; }

    // Reads the record of the index in OutputFolder + "search/", if any, before the pages are
    // built. Where one was written the same way this compile writes, the index is likely unchanged
    // and the words are best left unsplit until Write knows (SplitsOnPages false); elsewhere they
    // are split on the page threads, as the pages are built.
    void ReadRecord(const CompileOptions& options);
    bool SplitsOnPages() const { return !m_recordFound; }

    // Chapters are added in page order.
    void Add(SearchChapter chapter);

    // Writes OutputFolder + "search/" (made when missing; Failure 75 when the name holds anything
    // but a folder) with the pieces, the script, and removes the pieces of an earlier compile
    // that this one no longer has. Where the record there says the pieces were built from what
    // the chapters hold now, and every piece is read and found to hold what it says, nothing is
    // built or written. Throws Failure when a file cannot be written.
    SearchIndexSizes Write(const CompileOptions& options, OutputFiles& files);

private:
    void SplitWordsLeft(const CompileOptions& options);

    WordTable m_words;
    std::vector<SearchChapter> m_chapters;
    bool m_recordFound = false;
};

// One translation a search page searches: its name, and where its pages are relative to the
// search page ("" beside it, "kjv/" below it).
struct SearchSource {
    std::string name;
    std::string folder;
};

// "search.html" in the output folder: a modern page with the search box (the query in its
// address, "search.html?q=only+begotten"), a role="status" count, one <ol class="results"> per
// translation (headed by its name when there are several) and a button for more. It searches
// the translations of `sources`, each through its index in its folder's "search/".
void WriteSearchPage(const CompileOptions& options, OutputFiles& files,
                     const std::vector<SearchSource>& sources);

// Removes what an earlier compile with search left, for a compile that makes no search (classic
// pages, or modern ones without search) in OutputFolder: "search.html" where it is a regular file
// holding the search page's list of sources (a page of another maker's stays); in "search/"
// (never through a link), where its "index.js" holds this program's record or its "search.js"
// is this program's script, the index's own files ("index.js", "search.js", the pieces, a
// killed compile's temporary files), then the folder if that empties it. Never fails.
void RemoveSearch(const CompileOptions& options, OutputFiles& files);

// The box of the search page and a library's top page: a form that opens "search.html?q=...",
// lines ending in CR LF.
std::string SearchBox(const CompileOptions& options);

// The search script alone, as written into "search/search.js".
std::string_view SearchScript();

}  // namespace quillpress
