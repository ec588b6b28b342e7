#pragma once

// Small, throw-free layer over the file system. Callers above turn the errno values into
// failures (errors/Failure.h: FailureFromErrno); this layer never reports anything itself.

#include <string>
#include <string_view>
#include <vector>

namespace quillpress {

// Opens a regular file for reading and returns its descriptor (close-on-exec), or -1 with
// errnoValue set. Anything else under the name is refused at once, without reading or waiting:
// a folder (EISDIR), a FIFO, a device or a socket (EINVAL), so a FIFO with no writer or
// /dev/zero is met like a file that cannot be read.
int OpenRegularFile(const std::string& path, int& errnoValue);

// True when the file can be opened for reading (opened and closed at once; only a regular file
// counts). Never fails.
bool FileExists(const std::string& path);

// True when the path names an existing folder.
bool FolderExists(const std::string& path);

// What a file is and when it last changed: two looks at a name that give the same identity saw
// the same file with the same content, short of a write within one tick of the file system's
// clock that kept the size.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (followed through links). False when there is none.
bool IdentityOf(const std::string& path, FileIdentity& identity);

// The whole content of a regular file (OpenRegularFile), and its identity as it was opened when
// `identity` is given. On failure returns false and sets errnoValue (ENOMEM when it does not fit
// in memory).
bool ReadWholeFile(const std::string& path, std::string& content, int& errnoValue,
                   FileIdentity* identity = nullptr);

// The rest of an open file, from where it stands to its end. On failure returns false and sets
// errnoValue (ENOMEM when it does not fit in memory). The descriptor stays open.
bool ReadToEnd(int fd, std::string& content, int& errnoValue);

// Host files are named by the host without regard to letter case. Gives the path of the
// existing file or folder that matches `path` component by component, an exact match winning
// over a case-insensitive one. From the first component that matches nothing on, the path
// stays as given, so a file still to be made lands in the folders the host already has.
std::string ResolveHostPath(const std::string& path);

// The names (without folder) of the files in `folder` whose names start with `prefix` and end
// with `suffix`, both compared without regard to ASCII letter case; sorted by name. The folder
// itself is resolved with ResolveHostPath. On failure returns false and sets errnoValue.
bool ListMatchingFiles(const std::string& folder, std::string_view prefix, std::string_view suffix,
                       std::vector<std::string>& names, int& errnoValue);

// Replaces a file's content so that a crash or a full disk leaves either the old or the new
// content: the text goes to a temporary file in the same folder (<path>.tmp-XXXXXX), is flushed
// to disk, then renamed over the old name. On failure returns false, sets errnoValue and leaves
// the old file.
bool ReplaceFileContent(const std::string& path, std::string_view content, int& errnoValue);

// Deletes the temporary files of ReplaceFileContent for `path` that a killed process left
// behind. Only for a caller that holds a lock under which no other replacement of `path` runs.
void RemoveStaleReplacements(const std::string& path);

// Appends to a file, creating it when missing. On failure returns false and sets errnoValue.
bool AppendToFile(const std::string& path, std::string_view content, int& errnoValue);

// Deletes a file; the result says whether it was deleted.
bool DeleteFile(const std::string& path);

// The current working folder, ending in "/".
std::string CurrentFolder();

}  // namespace quillpress
