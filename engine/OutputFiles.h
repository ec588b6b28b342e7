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

// One file being made. Commit writes the content and puts it in place under its name; a file
// dropped without Commit leaves nothing behind and the old file of that name untouched.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Throws Failure when the content cannot be written or put in place.
    virtual void Commit(std::string_view content) = 0;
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
// and linked under its name at its commit; where the file system has no nameless files, as a
// temporary file created with O_CREAT | O_EXCL | O_NOFOLLOW and renamed. Both get the usual
// permissions (0666 less the umask), so a web server can read them.
class PosixOutputFiles : public OutputFiles {
public:
    std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) override;
    bool Remove(const std::string& folder, const std::string& name) override;

private:
    std::mt19937_64 m_random{std::random_device{}()};  // temporary names nobody can guess ahead
    bool m_nameless = true;  // false once the folder refused a nameless file
};

// The replace step: the temporary file takes the target's name. An existing target (a file or a
// symbolic link, which is replaced and never followed) is removed first. On failure returns
// false and sets errnoValue.
bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, int& errnoValue);

// True for a name that stays inside its folder: not empty, ".", "..", and without "/" or NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace quillpress
