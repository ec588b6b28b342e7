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

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/OutputFiles.h"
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
    // As TakeOver, but where the folder under the name holds nothing but regular files, none of
    // them one of `readByTheCompile` (files a compile reads from its folder itself rather than
    // through its OutputFiles), they are linked only when Link is first called; until then the
    // hidden folder stays empty. A compile whose pages all match the old ones then never links
    // them, and PutInPlace leaves the old folder as it is.
    int TakeOverDeferred(const std::vector<std::string>& readByTheCompile);
    // Links the old folder's files into the hidden folder where TakeOverDeferred left that for
    // later, once. Returns 0 or the errno value of the failure. Never throws.
    int Link();
    // True once the hidden folder holds the old folder's files, or where there was no old folder.
    bool linked() const { return m_linked; }
    // The folder that was under the name, open, while it is being replaced; else -1.
    int oldDescriptor() const { return m_old.descriptor(); }

    // True after TakeOver found a folder under the name.
    bool replacing() const { return m_old.held(); }

    // Gives the hidden folder its name: in one exchange with the folder TakeOver took, which is
    // then removed, or, for a new translation, if the name still holds nothing. Where the old
    // folder's files were never linked (TakeOverDeferred), nothing was written: the old folder
    // stays, and the hidden one goes. Returns 0, or the
    // errno value of the failure (EEXIST or ENOTEMPTY: something took the name meanwhile, or put
    // another folder there); after a failure the hidden folder is removed when this is dropped,
    // and the name keeps what it holds. The folder stays held until then.
    int PutInPlace();

private:
    void Remove() noexcept;
    int TakeOver(bool link);
    int Exchange(const std::string& hidden);

    std::string m_path;    // the hidden folder, ends in "/"
    std::string m_target;  // the folder's own name in its parent, as a path
    FolderLock m_lock;
    FolderLock m_old;  // the folder the name held, while it is being replaced
    bool m_placed = false;
    bool m_linked = true;  // false while TakeOverDeferred's linking waits
};

// The files of a compile into a StagedFolder that replaces an old folder (TakeOverDeferred): a
// page is first compared with the old folder's file of its name, in place; the old folder's files
// are linked into the hidden folder (StagedFolder::Link) only when a page differs, a file is
// removed or a file is made in a folder below, and from then on every file goes to `files` in the
// hidden folder, as without this. A compile that finds every page the same thus writes and links
// nothing. Files may be written on several threads, as OutputFiles allows; the calls of `files`
// are made one at a time.
class StagedFiles : public OutputFiles {
public:
    StagedFiles(StagedFolder& folder, OutputFiles& files) : m_folder(folder), m_files(files) {}

    FolderLock Claim(const std::string& folder) override;
    std::unique_ptr<OutputFile> Create(const std::string& folder, const std::string& name) override;
    bool Remove(const std::string& folder, const std::string& name) override;
    bool RemoveEmptyFolder(const std::string& folder, const std::string& name) override;
    void TreatAsUnpublished(const std::string& folder) override;

    // A page found to differ from the old one: made in the hidden folder, once the old files are
    // linked there. Throws Failure when they cannot be linked or the file cannot be made.
    std::unique_ptr<OutputFile> CreateLinked(const std::string& name);
    bool linked() const { return m_linked.load(std::memory_order_acquire); }
    int oldDescriptor() const { return m_folder.oldDescriptor(); }

private:
    int LinkLocked();  // with m_mutex held

    StagedFolder& m_folder;
    OutputFiles& m_files;
    std::mutex m_mutex;
    std::atomic<bool> m_linked{false};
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
