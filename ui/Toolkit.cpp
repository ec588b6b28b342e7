/*
 * Supplies the default drive list from the platform's own function.
 */
#include "ui/Toolkit.h"

#include "platform/Drives.h"

namespace quillpress {

// Without the quillpress:: qualifier this would call itself forever.
std::vector<std::string> Toolkit::MountedRoots() { return quillpress::MountedRoots(); }

}  // namespace quillpress
