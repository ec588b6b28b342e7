#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quillpress {

// The failure numbers that Quillpress raises, numbered as the classic BASIC run-time errors so
// that the error report shows the numbers users and the documentation know.
namespace FailureNumber {
inline constexpr int InvalidCall = 5;           // Invalid procedure call or argument
inline constexpr int Overflow = 6;              // Overflow
inline constexpr int OutOfMemory = 7;           // Out of memory
inline constexpr int SubscriptOutOfRange = 9;   // Subscript out of range
inline constexpr int TypeMismatch = 13;         // Type mismatch
inline constexpr int TooManyFiles = 67;         // Too many files
inline constexpr int BadFileName = 52;          // Bad file name or number
inline constexpr int FileNotFound = 53;         // File not found
inline constexpr int DeviceIoError = 57;        // Device I/O error
inline constexpr int DiskFull = 61;             // Disk full
inline constexpr int InputPastEndOfFile = 62;   // Input past end of file
inline constexpr int PermissionDenied = 70;     // Permission denied
inline constexpr int PathFileAccessError = 75;  // Path/File access error
inline constexpr int PathNotFound = 76;         // Path not found
}  // namespace FailureNumber

// The standard description of a failure number ("File not found" for 53); an unknown number
// gives "Application-defined or object-defined error".
std::string_view StandardDescription(int number);

// An unexpected failure: a number and its description. Thrown by any procedure that meets one;
// caught by the nearest procedure that has a handler, which reports it with its own label.
class Failure : public std::runtime_error {
public:
    explicit Failure(int number);
    Failure(int number, std::string description);

    int number() const { return m_number; }
    const std::string& description() const { return m_description; }
    // What the user must know beyond the number to find the cause, as a line of its own (the
    // file in whose place a folder stands, say); empty for most failures.
    const std::string& detail() const { return m_detail; }
    Failure& WithDetail(std::string detail) {
        m_detail = std::move(detail);
        return *this;
    }

private:
    int m_number;
    std::string m_description;
    std::string m_detail;
};

// Turns an errno value from a failed file operation into the matching Failure.
Failure FailureFromErrno(int errnoValue);

}  // namespace quillpress
