#pragma once

// Whether a SWORD module's DistributionLicense lets a user publish the text on a web site of
// their own. It does when one of its clauses (parts between ";", ",", ".", ":", brackets or a
// dash between blanks) names an open licence by its whole name or identifier (public domain in
// several languages, Creative Commons, CC0, CC BY..., the GNU licences, the MIT licence) and
// holds no word that denies it ("not", "kein", "pas", "no", "is not permitted", ...; "Non" in
// "Non-Commercial" is a term of the licence, not a denial). Everything else does not: a
// licence the conf leaves out, "Copyrighted", permissions given to someone else ("Permission
// to distribute granted to CrossWire"), addresses ("see https://.../cc/terms"), and letters
// inside other words ("mit" in "nur mit Genehmigung").

#include <string_view>

namespace quillpress {

bool IsOpenLicence(std::string_view distributionLicense);

}  // namespace quillpress
