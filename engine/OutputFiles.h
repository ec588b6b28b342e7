#pragma once

// Every file operation of a compile on the output folder goes through OutputFiles, so that a
// folder a web server may be serving never shows half a page and no planted symbolic link is
// ever followed. A file is written to a fresh file in the same folder, nameless or under a
// temporary name, and put in place under its name when it is committed.

#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace quillpress {

// One file being made: its content is written where nobody sees it, then it is put in place
// under its name. A file dropped before it is put in place leaves nothing behind and the old file
// of that name untouched. Different files may be written on different threads at once; putting
// in place is left to one thread at a time.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Writes the whole content, once. Throws Failure when it cannot be written.
    virtual void Write(std::string_view content) = 0;
    // Puts the written file in place. Throws Failure when it cannot be put in place.
    virtual void PutInPlace() = 0;

    void Commit(std::string_view content) {
        Write(content);
        PutInPlace();
    }
};

class OutputFiles {
public:
    virtual ~OutputFiles() = default;
    // Starts a file `name` in `folder` (which ends in "/"). Throws Failure when the folder
    // cannot be written, and 52 (Bad file name or number) for a name that is empty, "." or
    // "..", or holds a "/".
    virtual std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) = 0;
    // Deletes `name` in `folder`; says whether it was deleted. Never throws.
    virtual bool Remove(const std::string& folder, const std::string& name) = 0;
};

// The file system's output folder. A file is written as a nameless file (O_TMPFILE) in the folder
// and linked under its name when put in place; where the file system has no nameless files, as
// a temporary file created with O_CREAT | O_EXCL | O_NOFOLLOW and renamed. Both get the usual
// permissions (0666 less the umask), so a web server can read them. Files are created through
// the folder's path, so none is created once the folder has gone; they are put in place through
// a descriptor of the folder taken at the first creation, so a file created before the folder
// was moved still lands in it, wherever it went.
class PosixOutputFiles : public OutputFiles {
public:
    std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) override;
    bool Remove(const std::string& folder, const std::string& name) override;

    struct Folder;  // an open folder, shared by its files

private:
    std::shared_ptr<Folder> OpenFolder(const std::string& folder);

    std::mt19937_64 m_random{std::random_device{}()};  // temporary names nobody can guess ahead
    bool m_nameless = true;  // false once the folder refused a nameless file
    std::shared_ptr<Folder> m_folder;  // the folder of the last file created
};

// True for a name that stays inside its folder: not empty, ".", "..", and without "/" or NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace quillpress
