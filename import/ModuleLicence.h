#pragma once

// Whether a SWORD module's DistributionLicense lets a user publish the text on a web site of
// their own: public domain and the open licences (Creative Commons, the GNU licences and the
// like) do; "Copyrighted; Permission to distribute granted to CrossWire" and other
// permissions given to someone else do not, nor does a licence the conf leaves out.

#include <string_view>

namespace quillpress {

bool IsOpenLicence(std::string_view distributionLicense);

}  // namespace quillpress
