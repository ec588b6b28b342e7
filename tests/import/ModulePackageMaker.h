#pragma once

// Module packages made in the tests, the way a SWORD repository packs a module (mods.d/ and the
// data folder in one .zip), with libzip's writer. Entries can be added under any name and as
// links, so that a test can make the hostile packages the import must refuse.

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillpress::testing {

struct PackageEntry {
    std::string name;
    std::string content;
    bool link = false;  // a symbolic link whose target is `content`
};

inline std::string FileContent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The entries of a SWORD library folder's module: its conf (as `conf`, or the file's own
// content when empty) and every file of its data folder.
inline std::vector<PackageEntry> ModuleEntries(const std::filesystem::path& library,
                                               const std::string& confFile, const std::string& dataPath,
                                               const std::string& conf = {}) {
    std::vector<PackageEntry> entries;
    entries.push_back(
        {"mods.d/" + confFile, conf.empty() ? FileContent(library / "mods.d" / confFile) : conf});
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(library / dataPath))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        entries.push_back({dataPath + file.filename().string(), FileContent(file)});
    return entries;
}

inline void WritePackage(const std::filesystem::path& zipPath, const std::vector<PackageEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot make the package " + zipPath.string());
    for (const auto& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS | ZIP_FL_OVERWRITE);
        if (index < 0) throw std::runtime_error("cannot add " + entry.name + ": " + zip_strerror(archive));
        mode_t mode = (entry.link ? S_IFLNK | 0777 : S_IFREG | 0644);
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(mode) << 16);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write the package " + zipPath.string());
}

}  // namespace quillpress::testing
