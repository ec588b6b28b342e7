#pragma once

// The drives of the drive list: the mounted roots that can hold an output folder, and how a
// folder and a stored drive name map onto them.

#include <string>
#include <string_view>
#include <vector>

namespace quillpress {

// "/" first, then every other mount point of `mountTable` (the text of /proc/self/mounts: device,
// mount point with blanks written as octal escapes, file-system type, ...), each once and sorted.
// Pseudo file systems and the mounts below /proc, /sys, /dev and /run are left out: they hold
// no folder a site belongs in.
std::vector<std::string> MountedRootsFrom(std::string_view mountTable);
// The same for this system's mount table; "/" alone when it cannot be read.
std::vector<std::string> MountedRoots();

// Settings written on Windows name the system drive "C:" (either case): here that is "/".
// Any other name is taken as a root already.
std::string RootOfStoredDrive(const std::string& stored);

// The root of `roots` that holds `folder`: the deepest one whose path is a leading part of
// `folder` at a "/" boundary ("/mnt/data" holds "/mnt/data/site/" but not "/mnt/database/");
// "/" when none does.
std::string OwningRoot(const std::vector<std::string>& roots, const std::string& folder);

// The folder a drive list shows for `drive`: the working folder `current` (without its final
// "/") when it lies on that drive, the drive's root otherwise.
std::string FolderOnDrive(const std::vector<std::string>& roots, const std::string& drive,
                          const std::string& current);

}  // namespace quillpress
