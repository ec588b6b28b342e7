// The text-file line splitter and the chapter conversion, on any line a text file can hold.

#include <string>
#include <string_view>

#include "engine/BibleText.h"
#include "errors/Failure.h"
#include "fuzz/FuzzSupport.h"

using namespace quillpress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    try {
        const VerseLine verse = SplitVerseLine(line);
        // The four fields and the four tabs that the split consumed fit in the line (the dropped
        // first field takes the rest).
        FUZZ_CHECK(verse.VerseText.find('\t') == std::string_view::npos);
        FUZZ_CHECK(verse.BookField.find('\t') == std::string_view::npos);
        FUZZ_CHECK(verse.ChapterField.find('\t') == std::string_view::npos);
        FUZZ_CHECK(verse.BookField.size() + verse.ChapterField.size() + verse.VerseField.size() +
                       verse.VerseText.size() + 4 <=
                   line.size());
        FUZZ_CHECK(line.size() >= verse.VerseText.size() &&
                   line.substr(line.size() - verse.VerseText.size()) == verse.VerseText);
        for (const std::string_view* field : {&verse.BookField, &verse.ChapterField, &verse.VerseField}) {
            try {
                (void)ToInteger16(*field);
            } catch (const Failure& failure) {
                FUZZ_CHECK(failure.number() == FailureNumber::TypeMismatch ||
                           failure.number() == FailureNumber::Overflow);
            }
        }
    } catch (const Failure& failure) {
        FUZZ_CHECK(failure.number() == FailureNumber::InvalidCall);
        // Only a line with fewer than four tabs cannot be split.
        size_t tabs = 0;
        for (char c : line) tabs += c == '\t';
        FUZZ_CHECK(tabs < 4);
    }
    try {
        (void)ToInteger16(line);
    } catch (const Failure& failure) {
        FUZZ_CHECK(failure.number() == FailureNumber::TypeMismatch ||
                   failure.number() == FailureNumber::Overflow);
    }
    return 0;
}
