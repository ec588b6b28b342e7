#pragma once

// The host program's folders, as its settings give them or as the user types them in when its
// lists cannot be read, and the paths of the files in them.

#include <string>

#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "settings/SettingsStore.h"

namespace quillpress {

// HostPath, ModulePath and SysdefsPath; each ends in "/" when the host's settings are sound.
struct HostFolders {
    std::string HostPath;
    std::string ModulePath;
    std::string SysdefsPath;
};

// Discovery at start-up: reads the host's two keys (never writes them) and sets SysdefsPath.
void DiscoverHostFolders(const SettingsStore& hostStore, HostFolders& folders);

// Manual path entry after a failed reading of the host's lists: reports the failure ("Populate
// Combos", the path being read), explains, asks for both folders and counts the attempt. After
// the fourth failed attempt throws ProgramEnd.
void ManualPathEntry(const Failure& failure, const std::string& path, int& failedAttempts,
                     HostFolders& folders, UserInterface& ui, ErrorReporter& reporter);

// HostPath + "Books/" + list name: the names of books from 67 on for the host's book-name list of
// that name, one line "<number> TAB <short name> TAB <full name>" each, from 67 in order.
std::string FurtherBookNamesPath(const HostFolders& folders, const std::string& listName);

// Paths of a translation's files.
std::string TextFilePath(const HostFolders& folders,
                         const std::string& fileBaseName);  // ModulePath + "Bible/" + name + ".TXT"
std::string ChapterIndexPath(const HostFolders& folders,
                             const std::string& fileBaseName);  // HostPath + "Index/" + name + ".TXT.INDEX"

}  // namespace quillpress
