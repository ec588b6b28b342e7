#include "engine/CompileOptions.h"

#include <cmath>

namespace quillpress {

std::string MakeStyleSheetLink() {
    return "<link rel=\"STYLESHEET\" type=\"text/css\" href=\"default.css\">";
}

int HtmlSizeOf(float fontSize) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(std::nearbyint(static_cast<double>(fontSize) - 9.0));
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
