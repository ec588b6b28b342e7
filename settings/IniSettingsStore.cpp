#include "settings/IniSettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

constexpr std::string_view kFileName = "settings.ini";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kHex[] = "0123456789ABCDEF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}


void AppendHexEscape(std::string& out, unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Escapes that every stored text uses; true when `c` was written.
bool AppendCommonEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '\\':
            out += "\\\\";
            return true;
        case '\n':
            out += "\\n";
            return true;
        case '\r':
            out += "\\r";
            return true;
        case '\t':
            out += "\\t";
            return true;
        default:
            if (c < 0x20 || c == 0x7F) {
                AppendHexEscape(out, c);
                return true;
            }
            return false;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the escapes; an unknown or incomplete escape stays as it stands, so a hand-typed
// backslash (a Windows path, say) survives.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        char next = text[i + 1];
        switch (next) {
            case '\\':
                out += '\\';
                ++i;
                continue;
            case 'n':
                out += '\n';
                ++i;
                continue;
            case 'r':
                out += '\r';
                ++i;
                continue;
            case 't':
                out += '\t';
                ++i;
                continue;
            case 'x':
                if (i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
                    out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
                    i += 3;
                    continue;
                }
                break;
            default:
                break;
        }
        out += c;
    }
    return out;
}

// One line of the file as the store understands it.
struct IniLine {
    enum class Kind { Other, Section, DamagedSection, Entry };
    Kind kind = Kind::Other;
    std::string text;      // the line as it stands, without its line end
    std::string section;   // Section: its name; Entry: the section it belongs to
    std::string key;       // Entry only
    std::string value;     // Entry only, stored form
    bool readable = true;  // Entry: false below a damaged section header
};

struct IniDocument {
    bool byteOrderMark = false;
    std::vector<IniLine> lines;
};

IniLine ParseLine(std::string text, const std::string& section, bool sectionReadable) {
    IniLine line;
    line.text = std::move(text);
    std::string_view content = Trimmed(line.text);
    if (content.empty() || content.front() == ';' || content.front() == '#') return line;
    if (content.front() == '[') {
        size_t close = content.find(']');
        if (close == std::string_view::npos) {
            line.kind = IniLine::Kind::DamagedSection;
        } else {
            line.kind = IniLine::Kind::Section;
            line.section = DecodeIniName(content.substr(1, close - 1));
        }
        return line;
    }
    size_t equals = content.find('=');
    if (equals == std::string_view::npos) return line;
    line.kind = IniLine::Kind::Entry;
    line.section = section;
    line.readable = sectionReadable;
    line.key = DecodeIniName(content.substr(0, equals));
    // The value keeps its own edge blanks until DecodeIniValue; `content` lost the trailing ones.
    std::string_view full = line.text;
    line.value = std::string(full.substr(full.find('=') + 1));
    return line;
}

IniDocument Parse(std::string_view content) {
    IniDocument document;
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        document.byteOrderMark = true;
        content.remove_prefix(kByteOrderMark.size());
    }
    std::string section;
    bool readable = true;
    while (!content.empty()) {
        size_t end = content.find('\n');
        std::string_view raw = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        IniLine line = ParseLine(std::string(raw), section, readable);
        if (line.kind == IniLine::Kind::Section) {
            section = line.section;
            readable = true;
        } else if (line.kind == IniLine::Kind::DamagedSection) {
            // Entries below a header that cannot be read belong to no known section.
            readable = false;
        }
        document.lines.push_back(std::move(line));
    }
    return document;
}

std::string Serialize(const IniDocument& document) {
    std::string out;
    if (document.byteOrderMark) out += kByteOrderMark;
    for (const auto& line : document.lines) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

std::optional<size_t> FindEntry(const IniDocument& document, std::string_view section, std::string_view key) {
    for (size_t i = 0; i < document.lines.size(); ++i) {
        const IniLine& line = document.lines[i];
        if (line.kind == IniLine::Kind::Entry && line.readable && EqualIgnoringAsciiCase(line.section, section) &&
            EqualIgnoringAsciiCase(line.key, key))
            return i;
    }
    return std::nullopt;
}

void SetEntry(IniDocument& document, std::string_view section, std::string_view key, std::string_view value) {
    IniLine entry;
    entry.kind = IniLine::Kind::Entry;
    entry.section = std::string(section);
    entry.key = std::string(key);
    entry.value = EncodeIniValue(value);
    entry.text = EncodeIniName(key) + "=" + entry.value;

    if (auto at = FindEntry(document, section, key)) {
        document.lines[*at] = std::move(entry);
        return;
    }
    // A new key goes after the last entry of the section's first group.
    auto& lines = document.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != IniLine::Kind::Section || !EqualIgnoringAsciiCase(lines[i].section, section)) continue;
        size_t insertAt = i + 1;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j].kind == IniLine::Kind::Section || lines[j].kind == IniLine::Kind::DamagedSection)
                break;
            if (lines[j].kind == IniLine::Kind::Entry) insertAt = j + 1;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
        return;
    }
    if (!lines.empty() && !Trimmed(lines.back().text).empty()) lines.push_back(IniLine{});
    IniLine header;
    header.kind = IniLine::Kind::Section;
    header.section = std::string(section);
    header.text = "[" + EncodeIniName(section) + "]";
    lines.push_back(std::move(header));
    lines.push_back(std::move(entry));
}

// Creates the folder and its missing parents (0700, as for per-user configuration).
bool MakeFolders(const std::string& folder, int& errnoValue) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            errnoValue = errno;
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (!FolderExists(folder)) {
        errnoValue = ENOTDIR;
        return false;
    }
    return true;
}

// Holds the exclusive lock of one settings file for as long as it lives.
class FileLock {
public:
    explicit FileLock(const std::string& lockPath) {
        m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) throw FailureFromErrno(errno);
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(m_fd);
            throw FailureFromErrno(saved);
        }
    }
    ~FileLock() { ::close(m_fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

// The current content under the lock; a missing file is empty, any other failure throws so that
// a file that could not be read is never replaced.
std::string ReadForChange(const std::string& path) {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(path, content, error)) {
        if (error == ENOENT) return {};
        throw FailureFromErrno(error);
    }
    return content;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The file a write replaces: the target of a symbolic link (a settings file kept elsewhere by a
// dotfile manager stays a link), the path itself otherwise.
std::string ReplacedFile(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* target = ::realpath(path.c_str(), nullptr);
    if (!target) return path;
    std::string resolved = target;
    std::free(target);
    return resolved;
}

}  // namespace

std::string EncodeIniValue(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    for (unsigned char c : value)
        if (!AppendCommonEscape(out, c)) out += static_cast<char>(c);
    // Quotes keep edge blanks, and tell a value that itself starts with a quote from a quoted one.
    if (!out.empty() && (out.front() == ' ' || out.back() == ' ' || out.front() == '"'))
        out = "\"" + out + "\"";
    return out;
}

std::string DecodeIniValue(std::string_view stored) {
    std::string_view text = Trimmed(stored);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return Unescape(text);
}

std::string EncodeIniName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (AppendCommonEscape(out, c)) continue;
        bool edgeBlank = c == ' ' && (i == 0 || i + 1 == name.size());
        if (edgeBlank || c == '=' || c == '[' || c == ']' || c == ';' || c == '#' || c == '"')
            AppendHexEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string DecodeIniName(std::string_view stored) { return Unescape(Trimmed(stored)); }

IniSettingsStore::IniSettingsStore(std::string configFolder) : m_configFolder(std::move(configFolder)) {
    while (m_configFolder.size() > 1 && m_configFolder.back() == '/') m_configFolder.pop_back();
}

std::string IniSettingsStore::DefaultConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] != '\0') {
        home = env;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home + "/.config";
}

std::string IniSettingsStore::FilePath(std::string_view application) const {
    // The name becomes a folder name; it must not lead anywhere else.
    if (application.empty() || application == "." || application == ".." ||
        application.find('/') != std::string_view::npos || application.find('\0') != std::string_view::npos)
        throw Failure(FailureNumber::BadFileName);
    return m_configFolder + "/" + std::string(application) + "/" + std::string(kFileName);
}

std::string IniSettingsStore::Read(std::string_view application, std::string_view section,
                                   std::string_view key, std::string_view missing) const {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(FilePath(application), content, error)) return std::string(missing);
    IniDocument document = Parse(content);
    auto at = FindEntry(document, section, key);
    return at ? DecodeIniValue(document.lines[*at].value) : std::string(missing);
}

void IniSettingsStore::Write(std::string_view application, std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::string path = FilePath(application);
    int error = 0;
    if (!MakeFolders(FolderOf(path), error)) throw FailureFromErrno(error);
    FileLock lock(path + ".lock");
    const std::string file = ReplacedFile(path);
    IniDocument document = Parse(ReadForChange(file));
    SetEntry(document, section, key, value);
    if (!ReplaceFileContent(file, Serialize(document), error)) throw FailureFromErrno(error);
}

void IniSettingsStore::Remove(std::string_view application) {
    const std::string path = FilePath(application);
    if (!FolderExists(FolderOf(path))) return;
    FileLock lock(path + ".lock");
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FailureFromErrno(errno);
}

}  // namespace quillpress
