#pragma once

// The host tables that describe a translation, indexed by book number. Positions run from 0 to
// 255, the book numbers a chapter index record can hold; position 0 is never written. Books 1 to
// 66 are the Protestant canon; books from 67 are those a host's translations add after
// Revelation (a deuterocanon).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillpress {

inline constexpr int BookTableSize = 256;
inline constexpr int CanonicalBooks = 66;

using BookChapterTable = std::array<std::int16_t, BookTableSize>;   // chapters per book
using BookShortNameTable = std::array<std::string, BookTableSize>;  // short name per book

struct VerseCountRecord {
    std::uint8_t Book = 0;
    std::uint8_t Chapter = 0;
    std::uint8_t Verses = 0;
};

}  // namespace quillpress
