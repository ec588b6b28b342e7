// The field reader behind the catalogue, the chapter index files, lang.txt and enc.txt: the
// first byte picks the reading of each field, the rest is the file.

#include <string>

#include "errors/Failure.h"
#include "fuzz/FuzzSupport.h"
#include "host/FieldReader.h"

using namespace quillpress;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned pattern = data[0];
    FieldReader reader(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // Every field consumes at least one byte, so the reader reaches its end within the input.
    for (size_t field = 0; field <= size; ++field) {
        const bool atEnd = reader.AtEnd();
        try {
            switch ((pattern >> (2 * (field % 4))) & 3) {
                case 0:
                    (void)reader.ReadText();
                    break;
                case 1:
                    (void)reader.ReadNumber();
                    break;
                case 2: {
                    const int value = reader.ReadInt16();
                    FUZZ_CHECK(value >= -32768 && value <= 32767);
                    break;
                }
                default:
                    (void)reader.ReadByte();
                    break;
            }
            FUZZ_CHECK(!atEnd);
        } catch (const Failure& failure) {
            const int n = failure.number();
            FUZZ_CHECK(n == FailureNumber::InputPastEndOfFile || n == FailureNumber::TypeMismatch ||
                       n == FailureNumber::Overflow);
            FUZZ_CHECK((n == FailureNumber::InputPastEndOfFile) == atEnd);
            if (atEnd) return 0;
        }
    }
    FUZZ_CHECK(reader.AtEnd());
    return 0;
}
