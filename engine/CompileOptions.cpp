#include "engine/CompileOptions.h"

#include <climits>
#include <cmath>

#include "errors/Failure.h"

namespace quillpress {

std::string MakeStyleSheetLink() {
    return "<link rel=\"STYLESHEET\" type=\"text/css\" href=\"default.css\">";
}

int HtmlSizeOf(float fontSize) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double size = std::nearbyint(static_cast<double>(fontSize) - 9.0);
    // A stored font size may be any single-precision number; one beyond int cannot be converted.
    if (!(size >= INT_MIN && size <= INT_MAX)) throw Failure(FailureNumber::Overflow);
    return static_cast<int>(size);
}

namespace {
std::string TwoHexDigits(unsigned value) {
    const char* digits = "0123456789ABCDEF";
    return {digits[(value >> 4) & 15], digits[value & 15]};
}
}  // namespace

void SeperateRGB(std::int64_t colour24Bit, std::string& R, std::string& G, std::string& B) {
    R = TwoHexDigits(static_cast<unsigned>(colour24Bit & 255));
    G = TwoHexDigits(static_cast<unsigned>((colour24Bit & 65280) / 256));
    B = TwoHexDigits(static_cast<unsigned>((colour24Bit & 16711680) / 65536));
}

std::string ColourText(std::int64_t colour24Bit) {
    std::string R, G, B;
    SeperateRGB(colour24Bit, R, G, B);
    return R + G + B;
}

}  // namespace quillpress
