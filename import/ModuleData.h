#pragma once

// Checks the data files of a SWORD Bible module before its text is read: libsword reads a
// damaged module without a word (an index cut short runs verses together, a text file cut
// short gives empty verses), so the import looks for itself.

#include <array>
#include <string>
#include <string_view>

namespace quillpress {

// The files of one testament ("ot" or "nt") of a verse module in `driver`'s layout: RawText
// and RawText4 ("ot.vss" indexing "ot"), zText and zText4 ("ot.bzv" indexing blocks in "ot.bzs"
// that index "ot.bzz"). Checks that every index file holds an entry for each of
// `entriesNeeded` positions of its testament (0 for the Old, 1 for the New; the positions of
// the module's versification, introductions included) and that every entry lies within the
// file it points into. A testament with neither files (or an empty index) is one the module
// leaves out. Throws Failure 62 naming the file, as `shownFolder` (the conf's DataPath) + its
// name, and the entry; does nothing for other drivers.
void CheckVerseModuleData(const std::string& folder, const std::string& shownFolder, std::string_view driver,
                          const std::array<long, 2>& entriesNeeded);

// The file that holds a testament's text (1 Old, 2 New) in `driver`'s layout ("ot", "nt.bzz"),
// "" for other drivers.
std::string TextFileOf(std::string_view driver, int testament);

}  // namespace quillpress
