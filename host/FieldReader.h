#pragma once

// Reads a host list file as a stream of comma-separated fields, the way the host writes its
// catalogue, its chapter index files and the program's lang.txt and enc.txt:
// - blanks (spaces, tabs) and line ends before a field are skipped, so a record may span lines
//   and a line may hold several records;
// - an unquoted field ends at a comma or a line end (CR LF, LF or CR); trailing blanks stay in it;
// - a field that begins with a double quote runs to the next double quote, commas and line ends
//   included; the quotes are not part of the value, and whatever follows the closing quote up
//   to the next comma or line end is dropped;
// - reading a field when only blanks and line ends remain fails with 62 (Input past end of file).
// Texts are byte strings and are returned unchanged.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace quillpress {

class FieldReader {
public:
    explicit FieldReader(std::string content) : m_content(std::move(content)) {}

    // The whole file at `path`, found without regard to letter case (ResolveHostPath), with the
    // file's identity as it was opened when `identity` is given. Throws the Failure matching the
    // reason it cannot be read (53 File not found, 70, 75, ...).
    static FieldReader FromFile(const std::string& path, FileIdentity* identity = nullptr);

    // True when no further field can be read: only blanks and line ends remain.
    bool AtEnd() const;

    // The next field as text. Throws Failure 62 past the end.
    std::string ReadText() { return std::string(ReadField()); }
    // The same, as a view into the reader's content: valid as long as the reader.
    std::string_view ReadField();

    // The next field as a number (optional sign, digits, optional fraction and exponent,
    // surrounding blanks allowed). 13 Type mismatch for anything else; 62 past the end.
    double ReadNumber();

    // The next field as a signed 16-bit whole number: 13 for anything but an optional sign and
    // digits, 6 Overflow outside -32768..32767; 62 past the end.
    std::int16_t ReadInt16();

    // The next field as an unsigned byte: 13 for anything but an optional sign and digits,
    // 6 Overflow outside 0..255; 62 past the end.
    std::uint8_t ReadByte();

private:
    std::string m_content;
    size_t m_at = 0;
};

// Conversions of an already read field text, with the same rules and failures as the readers.
double FieldAsNumber(std::string_view field);
long long FieldAsWholeNumber(std::string_view field, long long lowest, long long highest);

}  // namespace quillpress
