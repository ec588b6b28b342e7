#pragma once

// A SWORD module package as users download it from a SWORD repository: a .zip holding
// mods.d/<name>.conf and the module's data folder.

#include <cstdint>
#include <string>

namespace quillpress {

// The most a package may unpack to; a package claiming more is refused before anything is
// written (a few large modules take a few hundred MB).
inline constexpr std::uint64_t MaxUnpackedPackageSize = std::uint64_t{4} << 30;

// Unpacks the package at `packagePath` into the empty folder `folder`, which the caller owns.
// Every entry is checked before anything is written: an entry whose name is absolute, holds a
// ".." component or a backslash, or that is a link or another special file, is refused, since
// it could land outside `folder`. Throws Failure with one line naming the package: 52 for a
// hostile entry (the entry named), 57 for a damaged or truncated package or one that is no zip
// file, 6 for one that would unpack to more than MaxUnpackedPackageSize; the failure of the file
// system otherwise. Folder and file permissions of the package are not carried over.
void UnpackModulePackage(const std::string& packagePath, const std::string& folder);

}  // namespace quillpress
