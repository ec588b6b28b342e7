#pragma once

// Text set into written markup: an HTML attribute in double quotes, or XML element content.

#include <string>
#include <string_view>

namespace quillpress {

// The text with every "&", "<", ">" and '"' written as its character reference; nothing else
// changes, so an apostrophe or a byte beyond ASCII stays as it is.
std::string EscapeMarkup(std::string_view text);

}  // namespace quillpress
