#include "import/HostInstallation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "errors/Failure.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"

namespace quillpress {
namespace fs = std::filesystem;
namespace {

constexpr const char* CatalogueFile = "Sysdefs/Translations.txt";

Failure FileFailure(const std::string& what, const std::string& path, int errnoValue) {
    Failure cause = FailureFromErrno(errnoValue);
    return Failure(cause.number(), what + " " + path + ": " + cause.description());
}

Failure FileFailure(const std::string& what, const std::string& path, const std::error_code& error) {
    return FileFailure(what, path, error.value());
}

// `relative` ("Sysdefs/BOOKS.TXT") as the host folder already names it.
fs::path HostPathOf(const fs::path& hostFolder, const std::string& relative) {
    return ResolveHostPath((hostFolder / relative).string());
}

bool IsEmptyFolder(const fs::path& folder, std::error_code& error) {
    return fs::directory_iterator(folder, error) == fs::directory_iterator();
}

// A new folder named after `target` beside it, made with the user's usual permissions.
std::string MakeStagingFolder(const fs::path& target) {
    fs::path parent = target.parent_path();
    std::string base = "." + target.filename().string() + ".import-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = parent / (base + std::to_string(attempt));
        if (::mkdir(candidate.c_str(), 0777) == 0) return candidate.string() + "/";
        if (errno != EEXIST || attempt > 1000)
            throw FileFailure("cannot make a folder beside", target.string(), errno);
    }
}

}  // namespace

HostInstallation::HostInstallation(const std::string& hostFolder, bool force) {
    if (hostFolder.empty()) throw Failure(FailureNumber::BadFileName, "the host folder is empty");
    fs::path target = fs::absolute(fs::path(hostFolder)).lexically_normal();
    if (target.filename().empty()) target = target.parent_path();  // "DIR/" names DIR
    m_hostFolder = target.string() + "/";

    std::error_code error;
    fs::file_status status = fs::symlink_status(target, error);
    if (fs::exists(status)) {
        if (!fs::is_directory(fs::status(target, error))) {
            throw Failure(FailureNumber::PathFileAccessError,
                          "the host folder " + m_hostFolder + " is not a folder");
        }
        bool empty = IsEmptyFolder(target, error);
        if (error) throw FileFailure("cannot read the host folder", m_hostFolder, error);
        m_whole = false;  // an existing folder stays, with its permissions; the files move into it
        if (!empty && !force) {
            throw Failure(FailureNumber::PathFileAccessError,
                          "the host folder " + m_hostFolder +
                              " already holds other files (use --force to import into it)");
        }
    } else {
        // Parent folders are made now so that the staging folder can stand beside the host folder.
        std::vector<fs::path> missing;
        for (fs::path p = target.parent_path(); !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.root_path()) break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0777) != 0) {
                int cause = errno;
                for (auto made = m_createdParents.rbegin(); made != m_createdParents.rend(); ++made)
                    ::rmdir(made->c_str());
                throw FileFailure("cannot make the folder", it->string(), cause);
            }
            m_createdParents.push_back(it->string());
        }
    }

    if (!m_whole) {
        fs::path catalogue = HostPathOf(target, CatalogueFile);
        if (fs::exists(catalogue, error)) {
            std::string content;
            int cause = 0;
            if (!ReadWholeFile(catalogue.string(), content, cause))
                throw FileFailure("cannot read the host's catalogue", catalogue.string(), cause);
            try {
                m_catalogue = ParseCatalogue(content);
            } catch (const Failure& failure) {
                throw Failure(
                    FailureNumber::TypeMismatch,
                    "cannot read the host's catalogue " + catalogue.string() + ": " + failure.description());
            }
        }
    }
    try {
        m_stagingFolder = MakeStagingFolder(target);
    } catch (...) {
        for (auto made = m_createdParents.rbegin(); made != m_createdParents.rend(); ++made)
            ::rmdir(made->c_str());
        throw;
    }
}

HostInstallation::~HostInstallation() {
    if (m_committed) return;
    std::error_code ignored;
    fs::remove_all(m_stagingFolder, ignored);
    for (auto made = m_createdParents.rbegin(); made != m_createdParents.rend(); ++made)
        ::rmdir(made->c_str());
}

void HostInstallation::WriteStaged(const std::string& relative, const std::string& content) {
    fs::path path = fs::path(m_stagingFolder) / relative;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) throw FileFailure("cannot make the folder", path.parent_path().string(), error);
    int cause = 0;
    if (!ReplaceFileContent(path.string(), content, cause))
        throw FileFailure("cannot write", path.string(), cause);
    m_staged.push_back(relative);
}

void HostInstallation::AddBookNames(const BookNameFile& list) {
    std::string relative = "Sysdefs/" + list.fileName;
    std::error_code error;
    if (!m_whole && fs::exists(HostPathOf(m_hostFolder, relative), error))
        return;  // the host's own list stays
    WriteStaged(relative, BookNamesContent(list.names));
}

std::string HostInstallation::AddBible(const ImportedBible& bible) {
    std::string base = SafeFileBaseName(bible.moduleName);
    WriteStaged("Bible/" + base + ".TXT", BibleTextFileContent(bible));
    WriteStaged("Index/" + base + ".TXT.INDEX", ChapterIndexContent(bible));
    std::string fallback = SafeDisplayName(bible.moduleName);
    std::string preferred = bible.abbreviation.empty() ? fallback : SafeDisplayName(bible.abbreviation);
    AddToCatalogue(m_catalogue, preferred, fallback, base);
    for (const auto& record : m_catalogue)
        if (EqualIgnoringAsciiCase(record.fileBaseName, base)) return record.displayName;
    return preferred;
}

void HostInstallation::Commit() {
    WriteStaged(CatalogueFile, CatalogueContent(m_catalogue));
    if (m_whole) {
        CommitWhole();
    } else {
        CommitInto();
    }
    m_committed = true;
}

void HostInstallation::CommitWhole() {
    std::string staging = m_stagingFolder.substr(0, m_stagingFolder.size() - 1);
    std::string target = m_hostFolder.substr(0, m_hostFolder.size() - 1);
    // The finished folder takes the host folder's name in one step.
    if (::rename(staging.c_str(), target.c_str()) != 0)
        throw FileFailure("cannot move the import into", m_hostFolder, errno);
}

void HostInstallation::CommitInto() {
    struct Move {
        fs::path target;
        fs::path backup;  // empty when nothing stood at target
    };
    std::vector<Move> moves;
    std::vector<fs::path> madeFolders;
    fs::path backups = fs::path(m_stagingFolder) / ".replaced";
    auto undo = [&] {
        std::error_code ignored;
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            fs::remove(it->target, ignored);
            if (!it->backup.empty()) fs::rename(it->backup, it->target, ignored);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) fs::remove(*it, ignored);
    };

    // The catalogue goes last, so that it never names a translation whose files are not there.
    std::vector<std::string> order = m_staged;
    std::stable_partition(order.begin(), order.end(),
                          [](const std::string& r) { return r != CatalogueFile; });
    try {
        std::error_code error;
        fs::create_directory(backups, error);
        if (error) throw FileFailure("cannot make the folder", backups.string(), error);
        for (size_t i = 0; i < order.size(); ++i) {
            fs::path target = HostPathOf(m_hostFolder, order[i]);
            fs::path folder = target.parent_path();
            if (!fs::exists(folder, error)) {
                fs::create_directory(folder, error);
                if (error) throw FileFailure("cannot make the folder", folder.string(), error);
                madeFolders.push_back(folder);
            }
            Move move{target, {}};
            if (fs::exists(fs::symlink_status(target, error))) {
                move.backup = backups / std::to_string(i);
                fs::rename(target, move.backup, error);
                if (error) throw FileFailure("cannot replace", target.string(), error);
            }
            fs::rename(fs::path(m_stagingFolder) / order[i], target, error);
            if (error) {
                std::error_code ignored;
                if (!move.backup.empty()) fs::rename(move.backup, target, ignored);
                throw FileFailure("cannot move the import to", target.string(), error);
            }
            moves.push_back(move);
        }
    } catch (...) {
        undo();
        throw;
    }
    std::error_code ignored;
    fs::remove_all(m_stagingFolder, ignored);
}

}  // namespace quillpress
