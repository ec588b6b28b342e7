#pragma once

// A translation's text file: one verse per line, five tab-separated fields (an unused field,
// book, chapter, verse, verse text), lines ended by CR LF or LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillpress {

// The four used fields of one line, exactly as they stand (no trimming; "01" stays "01"). They
// are views into the line, which must outlive them: a translation has tens of thousands of lines.
struct VerseLine {
    std::string_view BookField;
    std::string_view ChapterField;
    std::string_view VerseField;
    std::string_view VerseText;
};

// Splits one line of a translation's text file into its four used fields. The verse text is
// what follows the last tab; the first field is dropped; extra middle fields join VerseField.
// Throws Failure (5, Invalid procedure call or argument) when the line has fewer than four tabs.
VerseLine SplitVerseLine(std::string_view line);

// The verses of one page, split: the chapter, verse and text fields of each verse one after
// another in `fields`, their lengths and the book's number in `verses`.
struct PageVerses {
    struct Verse {
        std::uint32_t chapterLength, verseLength, textLength;
        std::int16_t book;  // the book field's number
    };
    std::vector<Verse> verses;
    std::string fields;

    void Add(int book, const VerseLine& verse);
    void Append(const PageVerses& more);
    bool empty() const { return verses.empty(); }
    void clear() {
        verses.clear();
        fields.clear();
    }
    // Calls `write(book, chapter, verse, text)` for each verse in order.
    template <typename Write>
    void ForEach(Write&& write) const {
        std::string_view rest = fields;
        auto take = [&rest](std::size_t length) {
            const std::string_view field = rest.substr(0, length);
            rest.remove_prefix(length);
            return field;
        };
        for (const Verse& verse : verses) {
            const std::string_view chapter = take(verse.chapterLength);
            const std::string_view number = take(verse.verseLength);
            write(verse.book, chapter, number, take(verse.textLength));
        }
    }
};

// A field as a 16-bit whole number, the way the chapter is compared: blanks around it are
// allowed, a fraction rounds to the nearest whole number with halves to the even one. Throws
// Failure 13 (Type mismatch) for a text that is not a number and 6 (Overflow) outside the range.
std::int16_t ToInteger16(std::string_view text);

// A field's number, kept from the field before: most lines repeat their book and chapter.
class FieldNumber {
public:
    int Of(std::string_view field) {
        if (!m_known || field != m_field) {
            m_value = ToInteger16(field);
            m_field.assign(field);
            m_known = true;
        }
        return m_value;
    }

private:
    std::string m_field;
    int m_value = 0;
    bool m_known = false;
};

// The translation's text file, open for reading line by line. A line ends at LF, and a CR just
// before that LF is not part of the line; a CR anywhere else (a file with CR-only line ends, say)
// is an ordinary character of the line. A last line without a line end is read as well. Lines of
// any length are read exactly, as far as memory allows.
class BibleTextFile {
public:
    // The file is read in blocks of `blockSize` bytes. Throws Failure (53 File not found, 70
    // Permission denied, 52 for anything but a regular file, ...) when it cannot be opened.
    explicit BibleTextFile(const std::string& path, size_t blockSize = DefaultBlockSize);
    // Reads the open file `fd`, which stays the caller's, from byte `offset` on: several readers
    // may read one file side by side.
    BibleTextFile(int fd, std::uint64_t offset, size_t blockSize = DefaultBlockSize);
    // Opens the text file at `path` for such readers, throwing as the first constructor does.
    static int Open(const std::string& path);
    ~BibleTextFile();
    BibleTextFile(const BibleTextFile&) = delete;
    BibleTextFile& operator=(const BibleTextFile&) = delete;

    static constexpr size_t DefaultBlockSize = 1 << 16;

    // The next line, valid until the next call; false at the end of the file. Throws Failure
    // when reading fails, and Failure 7 (Out of memory) for a line that does not fit in memory.
    bool ReadLine(std::string_view& line);
    // Where in the file the line last read starts.
    std::uint64_t LineStart() const { return m_lineStart; }
    // The line last read is read again by the next ReadLine.
    void UnreadLine() { m_next = static_cast<size_t>(m_lineStart - m_bufferStart); }
    // Reads on past the next line end without keeping what it passes, however long the line;
    // false when the file ends first. The next line starts where it stops.
    bool SkipLine();
    // Reading goes on at byte `offset`.
    void Seek(std::uint64_t offset);
    // Closes the file and gives back the memory of its lines.
    void Close();

private:
    bool Fill();  // reads more behind what is left; false at the end of the file

    int m_fd = -1;
    bool m_ownsFd = true;
    std::uint64_t m_readAt = 0;       // where the next read starts in the file
    std::uint64_t m_bufferStart = 0;  // where in the file m_buffer starts
    std::uint64_t m_lineStart = 0;
    // The file is read in large blocks and its lines are handed out where they stand: the bytes
    // from m_next to m_filled are read and not yet handed out, and none of them is a line end.
    std::vector<char> m_buffer;
    size_t m_next = 0;
    size_t m_filled = 0;
    bool m_atEnd = false;
};

}  // namespace quillpress
