#pragma once

// The small records the import writes beside a translation (its licence, its language): lines of
// `key=value`, CR LF, one value a line.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillpress {

// `value` as one record line holds it: line ends and tabs become blanks.
std::string RecordValue(std::string_view value);

// Calls `each` with the key and the value of every line of `content` that holds an "=", as
// written (CR LF or LF lines; nothing trimmed).
void ForEachRecordLine(std::string_view content,
                       const std::function<void(std::string_view key, std::string_view value)>& each);

// The content of the record file at `path`, or nothing when no regular file is there or it cannot
// be read (anything else in its place, a FIFO that would block the read, is no record).
std::optional<std::string> ReadRecordFile(const std::string& path);

}  // namespace quillpress
