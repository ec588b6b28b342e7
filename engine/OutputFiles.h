#pragma once

// Every file operation of a compile on the output folder goes through OutputFiles, so that a
// folder a web server may be serving never shows half a page, never loses a page for an instant
// and no planted symbolic link is ever followed. A file is written to a fresh file in the same
// folder, nameless or under a temporary name, and put in place under its name when it is
// committed; a file whose name already holds exactly its bytes is left alone.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "platform/FolderLock.h"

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
    // Takes `folder` (which ends in "/") for one compile, to be called before anything is
    // written in it: the lock is busy when another compile holds the folder, and then nothing
    // may be written. Once held, the temporary files that a compile killed in that folder left
    // are removed by the time the lock is dropped. Folders that are not the file system's have
    // nothing to lock.
    virtual FolderLock Claim(const std::string& folder);
    // Starts a file `name` in `folder` (which ends in "/"). Throws Failure when the folder
    // cannot be written, and 52 (Bad file name or number) for a name that is empty, "." or
    // "..", or holds a "/".
    virtual std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) = 0;
    // Deletes `name` in `folder`; says whether it was deleted. Never throws.
    virtual bool Remove(const std::string& folder, const std::string& name) = 0;
    // Deletes the folder `name` in `folder` where it is an empty folder (never a link); says
    // whether it was deleted. Never throws.
    virtual bool RemoveEmptyFolder(const std::string& folder, const std::string& name) {
        (void)folder;
        (void)name;
        return false;
    }
    // Says that nobody can see `folder` (which ends in "/") until the compile is over: the caller
    // made it empty beside its place, holds it, and moves it there whole afterwards. Its files may
    // then be made under their own names at once, and Claim has nothing to lock in it.
    virtual void TreatAsUnpublished(const std::string& folder) { (void)folder; }
};

// The moments between the system calls that write and put a file in place, where tests stop a
// compile as a kill would: the content written to the fresh file, the fresh file under its
// temporary name beside the old page, the two names exchanged (the old page now under the
// temporary name), the file in place.
enum class PlacingStep { Written, Aside, Exchanged, Placed };
using PlacingHook = std::function<void(PlacingStep)>;

struct ClaimedNames;  // the names a claimed folder held

// The file system's output folder.
//
// A file is compared first: when its name holds a regular file (never a link followed) with
// exactly the bytes to be written, nothing is made or written and the file keeps its inode and
// times. A name that holds nothing gets a nameless file (O_TMPFILE), made when the content is
// written and linked under the name when put in place. A name that holds anything else (an old
// page, a link, a FIFO) gets a file written under a temporary name beside it (O_CREAT | O_EXCL |
// O_NOFOLLOW); putting it in place exchanges the two names in one step (renameat2
// RENAME_EXCHANGE) and removes the old file, now under the temporary name. So every name holds
// the whole old file or the whole new one at every instant, and renaming over the old file
// (which makes ext4 write the new data back early) is avoided. Where the file system has no
// nameless files, every file is written under a temporary name; where it cannot exchange names,
// the file is renamed over the old one. Files get the usual permissions (0666 less the umask),
// so a web server can read them. A killed compile may leave a file under a temporary name
// (".quillpress-" 16 hexadecimal digits ".tmp", which no page name can be); the next compile in
// the folder removes it.
//
// Create checks through the folder's path that the folder is there and can be written, so a
// folder that has gone or cannot be written fails the file being started. Files are made, compared
// and put in place through a descriptor of the folder taken at its first file, so a file started
// before the folder was moved still lands in it, wherever it went.
//
// In a folder said to be unpublished, a file whose name holds nothing is made under that name at
// once and written there, as nobody can read it before the whole folder is in place; dropped
// before it is put in place, it is removed. A name that is taken (a page of the same name written
// before) goes the way above. Such a folder is checked through its path for its first file only.
//
// QUILLPRESS_REPLACE in the environment picks another way, so that a benchmark can weigh them:
// "named" writes every file under its temporary name, "rename-over" also renames it over the old
// file. A hook, for tests, is called at every PlacingStep, on the thread doing the work.
class PosixOutputFiles : public OutputFiles {
public:
    explicit PosixOutputFiles(PlacingHook hook = {});

    FolderLock Claim(const std::string& folder) override;
    std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) override;
    bool Remove(const std::string& folder, const std::string& name) override;
    bool RemoveEmptyFolder(const std::string& folder, const std::string& name) override;
    void TreatAsUnpublished(const std::string& folder) override { m_unpublished = folder; }

    enum class Placement { Nameless, Named, RenameOver };
    struct Folder;  // an open folder, shared by its files

private:
    std::shared_ptr<Folder> OpenFolder(const std::string& folder);
    const char* CheckPath(const std::string& folder);  // the path that checks the folder itself

    Placement m_placement;
    PlacingHook m_hook;
    std::string m_unpublished;                         // the folder said to be unpublished, if any
    std::mt19937_64 m_random{std::random_device{}()};  // temporary names nobody can guess ahead
    std::shared_ptr<Folder> m_folder;                  // the folder of the last file created
    std::string m_checkedFolder, m_checkPath;
    std::string m_listed;                           // the folder last claimed and listed
    std::shared_ptr<const ClaimedNames> m_listing;  // its names, once listed
};

// True for a name that stays inside its folder: not empty, ".", "..", and without "/" or NUL.
bool IsPlainFileName(std::string_view name);

// True for the names of the temporary files PosixOutputFiles makes.
bool IsTemporaryFileName(std::string_view name);

// Opens `name` in the folder open as `folderFd` for reading what this program wrote there: never
// through a link, never waiting on a FIFO, and without touching its access time where the file
// is ours (reading would otherwise dirty every page's inode at the first re-compile after a
// change); where O_NOATIME is refused (not the owner) and `keepAtime` is given, it is set to false
// and the file opened without it. Returns the descriptor, or -1 with errno set.
int OpenOwnFile(int folderFd, const std::string& name, std::atomic<bool>* keepAtime = nullptr);
// True where `name` in the folder open as `folderFd`, opened as OpenOwnFile does, is a regular
// file holding exactly `content`.
bool HoldsExactly(int folderFd, const std::string& name, std::string_view content);

}  // namespace quillpress
