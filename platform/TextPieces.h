#pragma once

// The two pieces that page, message and report texts are joined from: the double quote and the
// line end every written text uses, whatever the system's own.

#include <string>

namespace quillpress {

inline const std::string Q = "\"";
inline const std::string CRLF = "\r\n";

}  // namespace quillpress
