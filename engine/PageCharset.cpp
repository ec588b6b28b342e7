#include "engine/PageCharset.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/TextCase.h"

namespace quillpress {
namespace {

// The set legacy text is taken to be in when the chosen one cannot say: the system's code page.
constexpr const char* SystemCodePage = "windows-1252";

// The position of the first byte from `from` on that is not ASCII, or the text's size; eight
// bytes at a time, as pages are long and mostly ASCII.
size_t FindNonAscii(std::string_view text, size_t from) {
    size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t block;
        std::memcpy(&block, text.data() + i, 8);
        if (block & 0x8080808080808080ULL) break;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
    return text.size();
}

// A byte that ends a word: no byte below 0x40 is part of a multi-byte character.
bool EndsWord(char c) { return static_cast<unsigned char>(c) < 0x40; }

}  // namespace

// The chosen set's converter, and room for the words' UTF-16 form.
struct PageCharset::Converter {
    UConverter* set = nullptr;  // null: ICU does not know the chosen set
    bool isUtf8 = false;
    std::vector<UChar> wide;
    std::string bytes;

    explicit Converter(const std::string& name) {
        UErrorCode status = U_ZERO_ERROR;
        if (!name.empty()) set = ucnv_open(name.c_str(), &status);
        if (U_FAILURE(status)) set = nullptr;
        if (set) isUtf8 = ucnv_compareNames(ucnv_getName(set, &status), "UTF-8") == 0;
        if (set && !isUtf8) {
            // Characters the set lacks become "&#NNNN;".
            status = U_ZERO_ERROR;
            ucnv_setFromUCallBack(set, UCNV_FROM_U_CALLBACK_ESCAPE, UCNV_ESCAPE_XML_DEC, nullptr, nullptr,
                                  &status);
        }
    }
    ~Converter() {
        if (set) ucnv_close(set);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // UTF-8 into the chosen set; false when it cannot be done (the word then stays).
    bool FromUtf8(std::string_view word) {
        UErrorCode status = U_ZERO_ERROR;
        wide.resize(word.size() + 1);
        int32_t length = 0;
        u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &length, word.data(),
                      static_cast<int32_t>(word.size()), &status);
        if (U_FAILURE(status)) return false;
        // A reference is at most 10 bytes ("&#1114111;") for a character of at most 2 UTF-16 units.
        bytes.resize(static_cast<size_t>(length) * 10 + 16);
        status = U_ZERO_ERROR;
        ucnv_reset(set);
        const int32_t written = ucnv_fromUChars(set, bytes.data(), static_cast<int32_t>(bytes.size()),
                                                wide.data(), length, &status);
        if (U_FAILURE(status)) return false;
        bytes.resize(static_cast<size_t>(written));
        return true;
    }

    // From `source` (the chosen set, or the system's code page) into UTF-8.
    bool ToUtf8(UConverter* source, std::string_view word) {
        UErrorCode status = U_ZERO_ERROR;
        wide.resize(word.size() * 2 + 2);
        ucnv_reset(source);
        const int32_t length = ucnv_toUChars(source, wide.data(), static_cast<int32_t>(wide.size()),
                                             word.data(), static_cast<int32_t>(word.size()), &status);
        if (U_FAILURE(status)) return false;
        bytes.resize(static_cast<size_t>(length) * 3 + 4);
        int32_t written = 0;
        status = U_ZERO_ERROR;
        u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &written, wide.data(), length,
                           0xFFFD, nullptr, &status);
        if (U_FAILURE(status)) return false;
        bytes.resize(static_cast<size_t>(written));
        return true;
    }
};

PageCharset::PageCharset(std::string_view chosenCharset, bool modern) : m_modern(modern) {
    m_converter = std::make_unique<Converter>(std::string(chosenCharset));
    if (m_modern && (!m_converter->set || m_converter->isUtf8))
        m_converter = std::make_unique<Converter>(SystemCodePage);
}

PageCharset::~PageCharset() = default;
PageCharset::PageCharset(PageCharset&&) noexcept = default;
PageCharset& PageCharset::operator=(PageCharset&&) noexcept = default;

void PageCharset::Match(std::string& page) {
    size_t i = FindNonAscii(page, 0);
    if (i == page.size()) return;
    Converter& c = *m_converter;
    // Legacy pages whose set is UTF-8, or one ICU does not know, keep every byte.
    if (!m_modern && (!c.set || c.isUtf8)) return;
    std::string out;
    size_t copied = 0;  // page[copied..] is not in `out` yet
    for (; i < page.size(); i = FindNonAscii(page, i)) {
        size_t start = i;
        while (start > copied && !EndsWord(page[start - 1])) --start;
        size_t end = i;
        while (end < page.size() && !EndsWord(page[end])) ++end;
        const std::string_view word(page.data() + start, end - start);
        i = end;
        const bool utf8 = IsValidUtf8(word);
        if (utf8 == m_modern) continue;  // already in the set the page declares
        if (!(m_modern ? c.ToUtf8(c.set, word) : c.FromUtf8(word))) continue;
        if (out.empty()) out.reserve(page.size() + page.size() / 8);
        out.append(page, copied, start - copied).append(c.bytes);
        copied = end;
    }
    if (copied == 0) return;
    out.append(page, copied, std::string::npos);
    page.swap(out);
}

}  // namespace quillpress
