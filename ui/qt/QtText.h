#pragma once

// The texts of the windows are byte strings carried unchanged from the host's files to the
// pages; Qt works in Unicode. This pair converts between them without damage:
// - bytes that are valid UTF-8 are shown as UTF-8, any other bytes as Windows-1252 (the five
//   bytes that code page leaves unassigned show as the C1 control of the same number, so every
//   byte has a character);
// - a text goes back as the bytes it came from when it is unchanged; a changed text goes back in
//   Windows-1252 when the text it replaces was 8-bit and every character fits, otherwise in
//   UTF-8. So a host's 8-bit book names round-trip, and new text is UTF-8.
// Multi-line boxes hold CR LF between lines; Qt shows them as lines and typing gives LF, which
// the multi-line pair turns back into CR LF.

#include <QString>
#include <string>
#include <string_view>

namespace quillpress::qt {

bool IsValidUtf8(std::string_view bytes);

QString ToQt(std::string_view bytes);
std::string FromQt(const QString& text, std::string_view previous = {});

QString ToQtLines(std::string_view bytes);
std::string FromQtLines(const QString& text, std::string_view previous = {});

}  // namespace quillpress::qt
