/*
 * Splits the text of a small record into key and value pairs, flattens a value so that it fits on
 * one line, and fetches a record from disk; the licence and language records both build on these
 * helpers.
 */
#include "host/RecordFile.h"

#include <sys/stat.h>

#include "platform/FileSystem.h"

namespace quillpress {

std::string RecordValue(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return out;
}

void ForEachRecordLine(std::string_view content,
                       const std::function<void(std::string_view key, std::string_view value)>& each) {
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // Without a further line end, npos + 1 would wrap to 0 and the same line would come round
        // forever; the empty view ends the loop.
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) each(line.substr(0, equals), line.substr(equals + 1));
    }
}

std::optional<std::string> ReadRecordFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string content;
    int ignored = 0;
    if (!ReadWholeFile(path, content, ignored)) return std::nullopt;
    return content;
}

}  // namespace quillpress
