/*
 * Turns numbers into failures: an errno value is mapped to a failure number, whose text is looked
 * up in one table and stored in the Failure with the number.
 */
#include "errors/Failure.h"

#include <cerrno>

namespace quillpress {

// The views point at string literals, so they stay valid for the whole run.
std::string_view StandardDescription(int number) {
    // One line per number: the table reads as the list it is.
    // clang-format off
    switch (number) {
        case 5: return "Invalid procedure call or argument";
        case 6: return "Overflow";
        case 7: return "Out of memory";
        case 9: return "Subscript out of range";
        case 13: return "Type mismatch";
        case 52: return "Bad file name or number";
        case 53: return "File not found";
        case 57: return "Device I/O error";
        case 61: return "Disk full";
        case 62: return "Input past end of file";
        case 67: return "Too many files";
        case 70: return "Permission denied";
        case 75: return "Path/File access error";
        case 76: return "Path not found";
        default: return "Application-defined or object-defined error";
    }
    // clang-format on
}

Failure::Failure(int number) : Failure(number, std::string(StandardDescription(number))) {}

// The base class is initialised first and copies the text for what(); only then may the member
// take it by move.
Failure::Failure(int number, std::string description)
    : std::runtime_error(description), m_number(number), m_description(std::move(description)) {}

Failure FailureFromErrno(int errnoValue) {
    // clang-format off
    switch (errnoValue) {
        case ENOENT: return Failure(FailureNumber::FileNotFound);
        case ENOTDIR: return Failure(FailureNumber::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS: return Failure(FailureNumber::PermissionDenied);
        // A used-up quota or a file over the size limit counts as a full disk too: EDQUOT gives
        // 61, "Disk full".
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Failure(FailureNumber::DiskFull);
        case ENAMETOOLONG:
        case EINVAL:
        case EISDIR:
        case ELOOP: return Failure(FailureNumber::BadFileName);
        case EIO: return Failure(FailureNumber::DeviceIoError);
        case ENOMEM: return Failure(FailureNumber::OutOfMemory);
        // Descriptors run out (a low "ulimit -n"): nothing is wrong with any file.
        case EMFILE:
        case ENFILE: return Failure(FailureNumber::TooManyFiles);
        // Even 0 ends here as failure 75, so call this only once an operation is known to have
        // failed.
        default: return Failure(FailureNumber::PathFileAccessError);
    }
    // clang-format on
}

}  // namespace quillpress
