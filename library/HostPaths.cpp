/*
 * Joins folder, subfolder and base name as plain text without touching the disk, so both folders
 * must already end in "/".
 */
#include "library/HostLibrary.h"

namespace quillpress {

std::string TextFilePath(const HostFolders& folders, const std::string& fileBaseName) {
    return folders.ModulePath + "Bible/" + fileBaseName + ".TXT";
}

std::string ChapterIndexPath(const HostFolders& folders, const std::string& fileBaseName) {
    return folders.HostPath + "Index/" + fileBaseName + ".TXT.INDEX";
}

}  // namespace quillpress
