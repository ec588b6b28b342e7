#pragma once

// The character set a page declares, and its bytes made to match it. A page is made of pieces
// from many sources (the host's text and book names, the user's templates, header and footer,
// the program's own words); a legacy host writes them in the chosen code page, the import and
// the window in UTF-8. Each piece is judged on its own, word by word: a run of bytes between
// ASCII spaces, digits, punctuation and markup (no byte below 0x40 is part of a multi-byte
// character of UTF-8 or of the East Asian code pages), so a word holds one piece's bytes.
//
// - Modern pages declare UTF-8. A word that is not valid UTF-8 is converted from the chosen
//   character set (Windows-1252 when that is UTF-8 itself, empty, or unknown to ICU).
// - Legacy pages declare the chosen character set. A word that is valid UTF-8 and not ASCII is
//   converted into that set when it is not UTF-8, characters the set lacks becoming numeric
//   character references ("&#1488;"). Words that are not valid UTF-8 stay byte for byte, so a
//   page made from a legacy host's files is the page it always was; so does every word when
//   ICU does not know the set.
//
// A page that is all ASCII, as most pages from a legacy host are, is looked at once and left
// as it is. Not safe for use from two threads at once: each page writer has its own.

#include <memory>
#include <string>
#include <string_view>

namespace quillpress {

// The character set modern pages declare.
inline constexpr std::string_view ModernCharset = "utf-8";

class PageCharset {
public:
    // `chosenCharset`: PageCharset, the code of the chosen entry ("windows-1252", "big5").
    PageCharset(std::string_view chosenCharset, bool modern);
    ~PageCharset();
    PageCharset(PageCharset&&) noexcept;
    PageCharset& operator=(PageCharset&&) noexcept;

    // Converts the page's words as described above, in place.
    void Match(std::string& page);

private:
    struct Converter;
    bool m_modern;
    std::unique_ptr<Converter> m_converter;  // opened at the first page that needs it
};

}  // namespace quillpress
