#include "settings/IniSettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace {

constexpr std::string_view FileName = "settings.ini";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr char Hex[] = "0123456789ABCDEF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

void AppendHexEscape(std::string& out, unsigned char c) {
    out += "\\x";
    out += Hex[c >> 4];
    out += Hex[c & 15];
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

// What a line is to the store; the views point into the line's text.
struct LineShape {
    enum class Kind { Other, Section, DamagedSection, Entry };
    Kind kind = Kind::Other;
    std::string_view name;   // Section: the stored name between the brackets; Entry: the stored key
    std::string_view value;  // Entry: the stored value, edge blanks included
};

LineShape ShapeOf(std::string_view text) {
    LineShape shape;
    std::string_view content = Trimmed(text);
    if (content.empty() || content.front() == ';' || content.front() == '#') return shape;
    if (content.front() == '[') {
        size_t close = content.find(']');
        if (close == std::string_view::npos) {
            shape.kind = LineShape::Kind::DamagedSection;
        } else {
            shape.kind = LineShape::Kind::Section;
            shape.name = content.substr(1, close - 1);
        }
        return shape;
    }
    size_t equals = content.find('=');
    if (equals == std::string_view::npos) return shape;
    shape.kind = LineShape::Kind::Entry;
    shape.name = content.substr(0, equals);
    // The value keeps its own edge blanks until DecodeIniValue; `content` lost the trailing ones.
    shape.value = text.substr(text.find('=') + 1);
    return shape;
}

// The length of the first line, its line end included: LF, CR LF, or a CR alone (as old Mac
// editors end lines; such a file would otherwise read as one line and so as empty).
size_t LineLength(std::string_view content) {
    const size_t end = content.find_first_of("\r\n");
    if (end == std::string_view::npos) return content.size();
    if (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') return end + 2;
    return end + 1;
}

// A file in UTF-16, or one with NUL bytes, cannot be read as the lines of an INI file: read as
// such it would give no key at all, and every setting would silently be its default.
void CheckIsText(std::string_view content) {
    if (content.substr(0, 2) == "\xFF\xFE" || content.substr(0, 2) == "\xFE\xFF")
        throw Failure(FailureNumber::TypeMismatch, "it is in UTF-16; save it as UTF-8 text");
    if (content.find('\0') != std::string_view::npos)
        throw Failure(
            FailureNumber::TypeMismatch,
            "it holds NUL bytes (UTF-16 without a byte order mark, or no text); save it as UTF-8 text");
}

// Calls visit(text, lineEnd, shape, section, readable) for every line of the content, in order:
// `lineEnd` is the line's own end as it stands ("\r\n", "\n", or "" for a last line without one),
// `section` the decoded name of the section the line belongs to, `readable` false below a section
// header that cannot be read.
template <class Visit>
bool WalkLines(std::string_view content, Visit&& visit) {
    const bool byteOrderMark = content.substr(0, ByteOrderMark.size()) == ByteOrderMark;
    if (byteOrderMark) content.remove_prefix(ByteOrderMark.size());
    std::string section;
    bool readable = true;
    while (!content.empty()) {
        const size_t length = LineLength(content);
        std::string_view text = content.substr(0, length);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
        const std::string_view lineEnd = content.substr(text.size(), length - text.size());
        content.remove_prefix(length);
        const LineShape shape = ShapeOf(text);
        if (shape.kind == LineShape::Kind::Section) {
            section = DecodeIniName(shape.name);
            readable = true;
        } else if (shape.kind == LineShape::Kind::DamagedSection) {
            // Entries below a header that cannot be read belong to no known section.
            readable = false;
        }
        visit(text, lineEnd, shape, section, readable);
    }
    return byteOrderMark;
}

// One line of the file, kept as it stands so that a write gives back every line it did not
// change byte for byte, line end included.
struct IniLine {
    LineShape::Kind kind = LineShape::Kind::Other;
    std::string text;      // without its line end
    std::string lineEnd;   // as it stood; "" only for a last line without one
    std::string section;   // Section: its name; Entry: the section it belongs to
    std::string key;       // Entry only
    bool readable = true;  // Entry: false below a damaged section header
};

struct IniDocument {
    bool byteOrderMark = false;
    std::vector<IniLine> lines;
};

IniDocument Parse(std::string_view content) {
    IniDocument document;
    document.byteOrderMark =
        WalkLines(content, [&](std::string_view text, std::string_view lineEnd, const LineShape& shape,
                               const std::string& section, bool readable) {
            IniLine line;
            line.kind = shape.kind;
            line.text = std::string(text);
            line.lineEnd = std::string(lineEnd);
            line.readable = readable;
            if (shape.kind == LineShape::Kind::Section) line.section = section;
            if (shape.kind == LineShape::Kind::Entry) {
                line.section = section;
                line.key = DecodeIniName(shape.name);
            }
            document.lines.push_back(std::move(line));
        });
    return document;
}

std::string Serialize(const IniDocument& document) {
    std::string out;
    if (document.byteOrderMark) out += ByteOrderMark;
    for (size_t i = 0; i < document.lines.size(); ++i) {
        const IniLine& line = document.lines[i];
        out += line.text;
        out += line.lineEnd;
        // A last line without a line end is completed only when a line now follows it.
        const bool complete = !line.lineEnd.empty();
        if (!complete && i + 1 < document.lines.size()) out += "\r\n";
    }
    return out;
}

std::optional<size_t> FindEntry(const IniDocument& document, std::string_view section, std::string_view key) {
    for (size_t i = 0; i < document.lines.size(); ++i) {
        const IniLine& line = document.lines[i];
        if (line.kind == LineShape::Kind::Entry && line.readable &&
            EqualIgnoringAsciiCase(line.section, section) && EqualIgnoringAsciiCase(line.key, key))
            return i;
    }
    return std::nullopt;
}

IniLine OwnLine(LineShape::Kind kind, std::string text) {
    IniLine line;
    line.kind = kind;
    line.text = std::move(text);
    line.lineEnd = "\r\n";
    return line;
}

void SetEntry(IniDocument& document, std::string_view section, std::string_view key, std::string_view value) {
    IniLine entry = OwnLine(LineShape::Kind::Entry, EncodeIniName(key) + "=" + EncodeIniValue(value));
    entry.section = std::string(section);
    entry.key = std::string(key);

    if (auto at = FindEntry(document, section, key)) {
        // The line is ours now, but it keeps the line end the file gave it.
        entry.lineEnd = document.lines[*at].lineEnd;
        document.lines[*at] = std::move(entry);
        return;
    }
    // A new key goes after the last entry of the section's first group.
    auto& lines = document.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineShape::Kind::Section || !EqualIgnoringAsciiCase(lines[i].section, section))
            continue;
        size_t insertAt = i + 1;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j].kind == LineShape::Kind::Section || lines[j].kind == LineShape::Kind::DamagedSection)
                break;
            if (lines[j].kind == LineShape::Kind::Entry) insertAt = j + 1;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
        return;
    }
    if (!lines.empty() && !Trimmed(lines.back().text).empty())
        lines.push_back(OwnLine(LineShape::Kind::Other, ""));
    IniLine header = OwnLine(LineShape::Kind::Section, "[" + EncodeIniName(section) + "]");
    header.section = std::string(section);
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

// The settings folder's lock, held for as long as it lives. The lock is taken on the folder
// itself, so that no lock file is left beside the settings (nor made through a symbolic link
// planted under its name).
FolderLock LockFolder(const std::string& folder) {
    int cause = 0;
    FolderLock lock = FolderLock::Wait(folder, cause);
    if (!lock.held()) throw FailureFromErrno(cause);
    return lock;
}

// The current content under the lock; a missing file is empty, any other failure throws so that
// a file that could not be read is never replaced.
std::string ReadForChange(const std::string& path) {
    std::string content;
    int error = 0;
    if (!ReadWholeFile(path, content, error)) {
        if (error == ENOENT) return {};
        throw FailureFromErrno(error);
    }
    CheckIsText(content);
    return content;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return lower;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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
    return m_configFolder + "/" + std::string(application) + "/" + std::string(FileName);
}

// One reading of a settings file: its content and, for every readable entry, the first stored
// value of its (section, key), names lower-cased. The views point into `content`.
struct IniSettingsStore::FileView {
    struct stat identity {};
    std::string content;
    std::map<std::pair<std::string, std::string>, std::string_view> entries;
};

const IniSettingsStore::FileView* IniSettingsStore::CurrentView(std::string_view application) const {
    const std::string path = FilePath(application);
    const std::string name(application);
    struct stat now;
    if (::stat(path.c_str(), &now) != 0) {
        // Nothing is stored: no file, or no folder where its folder would be.
        if (errno == ENOENT || errno == ENOTDIR) {
            m_views.erase(name);
            return nullptr;
        }
        throw FailureFromErrno(errno);
    }
    auto known = m_views.find(name);
    if (known != m_views.end() && SameFile(known->second->identity, now)) return known->second.get();

    int error = 0;
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) {
        if (error == ENOENT) {
            m_views.erase(name);
            return nullptr;
        }
        throw FailureFromErrno(error);
    }
    auto view = std::make_shared<FileView>();
    // The identity and the content of what is read, both from one descriptor: the file may be
    // replaced at any moment.
    if (::fstat(fd, &view->identity) != 0) error = errno;
    const bool read = error == 0 && ReadToEnd(fd, view->content, error);
    ::close(fd);
    if (!read) throw FailureFromErrno(error);
    CheckIsText(view->content);
    WalkLines(view->content, [&](std::string_view, std::string_view, const LineShape& shape,
                                 const std::string& section, bool readable) {
        if (shape.kind != LineShape::Kind::Entry || !readable) return;
        view->entries.emplace(std::make_pair(AsciiLower(section), AsciiLower(DecodeIniName(shape.name))),
                              shape.value);
    });
    ++m_fileReads;
    return (m_views[name] = std::move(view)).get();
}

void IniSettingsStore::CheckReadable(std::string_view application) const { CurrentView(application); }

std::string IniSettingsStore::Read(std::string_view application, std::string_view section,
                                   std::string_view key, std::string_view missing) const {
    const FileView* view = CurrentView(application);
    if (!view) return std::string(missing);
    auto at = view->entries.find({AsciiLower(section), AsciiLower(key)});
    return at == view->entries.end() ? std::string(missing) : DecodeIniValue(at->second);
}

void IniSettingsStore::Write(std::string_view application, std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::string path = FilePath(application);
    int error = 0;
    if (!MakeFolders(FolderOf(path), error)) throw FailureFromErrno(error);
    const std::string file = ReplacedFile(path);
    // Every replacement of the file runs under the lock of the folder that holds it, so what a
    // killed writer left there can go.
    const FolderLock lock = LockFolder(FolderOf(file));
    RemoveStaleReplacements(file);
    IniDocument document = Parse(ReadForChange(file));
    SetEntry(document, section, key, value);
    if (!ReplaceFileContent(file, Serialize(document), error)) throw FailureFromErrno(error);
    m_views.erase(std::string(application));
}

void IniSettingsStore::Remove(std::string_view application) {
    const std::string path = FilePath(application);
    if (!FolderExists(FolderOf(path))) return;
    const FolderLock lock = LockFolder(FolderOf(path));
    RemoveStaleReplacements(path);
    m_views.erase(std::string(application));
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FailureFromErrno(errno);
}

}  // namespace quillpress
