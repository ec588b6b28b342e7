#pragma once

// A library's translation folder, built where nobody sees it and moved into its place whole: a
// hidden folder beside its place (".quillpress-" 16 hexadecimal digits ".new"), held by a
// FolderLock while it is built. A translation whose folder is there starts from that folder's
// files, linked (so a page the compile finds unchanged keeps its inode and times), and the two
// folders are exchanged in one step once the compile is over; a new one is renamed to its name,
// and only while that name still holds nothing. A translation whose compile fails is never put in
// place: the hidden folder is removed and whatever had the name keeps it, as it was. A site being
// served thus shows each translation's old folder or its new one, whole, and the pages can be made
// under their own names at once (OutputFiles::TreatAsUnpublished), which costs the file system far
// less than making each page nameless and linking it in.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FolderLock.h"

namespace quillpress {

class StagedFolder {
public:
    StagedFolder() = default;  // holds nothing
    StagedFolder(StagedFolder&& other) noexcept;
    StagedFolder& operator=(StagedFolder&& other) noexcept;
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;
    // A folder that was not put in place is removed, with everything in it.
    ~StagedFolder();

    // The hidden folder for `name` in `parent` (which ends in "/"), empty. Holds nothing when it
    // cannot be made and held; `cause` is then the errno value (0 once held). Never throws.
    static StagedFolder Make(const std::string& parent, const std::string& name, int& cause);
    // The same, its hidden name made from `random`, a number nobody can guess ahead.
    static StagedFolder Make(const std::string& parent, const std::string& name, std::uint64_t random,
                             int& cause);

    bool held() const { return m_lock.held(); }
    // The hidden folder, ending in "/", while held.
    const std::string& path() const { return m_path; }

    // Looks at what the name holds, before anything is written: nothing (a new translation), or a
    // folder, which is taken for the compile (as OutputFiles::Claim takes one) and whose files are
    // linked into the hidden folder, through descriptors, never following a link (links are made
    // again as links; FIFOs, devices and sockets are left out; files of the temporary and hidden
    // names are left out). Returns 0, or the errno value: ENOTDIR when the name holds anything but
    // a folder (a symbolic link, a file), EWOULDBLOCK when another compile holds the folder, or
    // the failure of the linking. Never throws.
    int TakeOver();
    // True after TakeOver found a folder under the name.
    bool replacing() const { return m_old.held(); }

    // Gives the hidden folder its name: in one exchange with the folder TakeOver took, which is
    // then removed, or, for a new translation, if the name still holds nothing. Returns 0, or the
    // errno value of the failure (EEXIST or ENOTEMPTY: something took the name meanwhile, or put
    // another folder there); after a failure the hidden folder is removed when this is dropped,
    // and the name keeps what it holds. The folder stays held until then.
    int PutInPlace();

private:
    void Remove() noexcept;
    int Exchange(const std::string& hidden);

    std::string m_path;    // the hidden folder, ends in "/"
    std::string m_target;  // the folder's own name in its parent, as a path
    FolderLock m_lock;
    FolderLock m_old;  // the folder the name held, while it is being replaced
    bool m_placed = false;
};

// The hidden folders of a library's translations, made a batch at a time, each batch before any
// of its compiles starts. Folders made together land together on the file system: on ext4 their
// pages then fill one block group side by side and go on each in a block group of its own, where
// folders made one by one as others fill their groups share many. A batch holds a descriptor for
// each of its folders, so a library of thousands is made in several.
class StagedFolders {
public:
    // The folders of `names` in `parent` (which ends in "/"); an empty name is a translation
    // that gets none.
    StagedFolders(std::string parent, std::vector<std::string> names, std::size_t batch = 128);

    // The folder of the translation at `position`, made with its batch (and every batch before
    // it not made yet) if it was not; holds nothing where StagedFolder::Make would, and `cause`
    // is then its errno value. Each position is taken once; positions may be taken from several
    // threads, in any order.
    StagedFolder Take(std::size_t position, int& cause);

private:
    const std::string m_parent;
    const std::vector<std::string> m_names;
    const std::size_t m_batch;
    std::mutex m_mutex;
    std::vector<StagedFolder> m_made;  // made, and not yet taken
    std::vector<int> m_causes;         // why a folder could not be made
    std::size_t m_madeUpTo = 0;        // the positions before this have had theirs made
};

// True for the names StagedFolder gives its hidden folders.
bool IsStagedFolderName(const std::string& name);

// Removes the hidden folders in `parent` (which ends in "/") that nobody holds: what a library run
// killed there left. A folder being built by a run alive now is held, and stays. Never throws.
void RemoveDeadStagedFolders(const std::string& parent);

}  // namespace quillpress
