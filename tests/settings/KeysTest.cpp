/*
 * Exercises the typed readers and writers of settings against an in-memory store. Each test, and
 * each row of the failure table, builds a fresh store, so no value carries over. Writers put text
 * under a key; readers turn that text into the key's type, give the key's default when nothing is
 * stored, and throw a Failure when the text does not convert.
 */
#include "settings/Keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "errors/Failure.h"
#include "settings/MemorySettingsStore.h"
#include "support/Failures.h"

namespace quillpress {
namespace {

using testing::FailureOf;

TEST(Keys, FirstRunGivesTheDefaults) {
    MemorySettingsStore store;
    EXPECT_EQ(ReadText(store, keys::Font), "Verdana");
    EXPECT_EQ(ReadFontSize(store, keys::FontSize), 12.0f);
    // The three components sit in one byte each, lowest first: 2 + 512 + 8388608 = 8389122.
    EXPECT_EQ(ReadColour(store, keys::ForeColor), 2 + 2 * 256 + 128 * 65536);
    EXPECT_EQ(ReadColour(store, keys::BackColor), 0xFFFFFF);
    EXPECT_FALSE(ReadBoolean(store, keys::FontBold));
    EXPECT_EQ(ReadCheckBox(store, keys::chkUseNames), 1);
    EXPECT_EQ(ReadCheckBox(store, keys::chkCSS), 0);
    EXPECT_EQ(ReadText(store, keys::cboLang), "BOOKS.TXT");
    EXPECT_EQ(ReadSmallNumber(store, keys::LCR), 2);
    EXPECT_EQ(store.size(), 0u);  // reading wrote nothing

    // Every key of the table is found by name, once, and none is the host's.
    size_t count = 0;
    const KeyDefinition* all = AllKeys(count);
    std::set<std::string_view> names;
    for (size_t i = 0; i < count; ++i) {
        // Compares addresses, not contents: two entries sharing a name would fail here, since one
        // lookup cannot return both.
        EXPECT_EQ(FindKey(all[i].name), &all[i]);
        names.insert(all[i].name);
    }
    EXPECT_EQ(names.size(), count);
    EXPECT_EQ(FindKey("LumenstackPath"), nullptr);
}

TEST(Keys, StoredValuesThatDoNotConvertFail) {
    struct Case {
        const char* why;
        const KeyDefinition& key;
        std::string stored;
        int wantFailure;
    };
    // Text that is not a number is a TypeMismatch, while a number too large for its type is an
    // Overflow: 40000 exceeds the signed 16-bit limit of 32767, and 4294967296 is 2 to the power
    // 32.
    const Case cases[] = {
        {"colour holding letters", keys::ForeColor, "blue", FailureNumber::TypeMismatch},
        {"empty check box", keys::chkCSS, "", FailureNumber::TypeMismatch},
        {"check box beyond 16 bits", keys::chkCSS, "40000", FailureNumber::Overflow},
        {"colour beyond 32 bits", keys::BackColor, "4294967296", FailureNumber::Overflow},
        {"font size of letters", keys::FontSize, "big", FailureNumber::TypeMismatch},
        {"boolean of another word", keys::FontBold, "Yes", FailureNumber::TypeMismatch},
        {"small number with junk", keys::LinkBackSize, "3px", FailureNumber::TypeMismatch},
        {"infinity is no number", keys::FontSize, "inf", FailureNumber::TypeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        MemorySettingsStore store;
        // WriteText takes a key of any kind and does not check the text against it, which lets the
        // bad value reach the reader.
        WriteText(store, c.key, c.stored);
        // A reader that accepts the bad text yields 0 here, which then differs from the wanted
        // number.
        int got = FailureOf([&] {
            // A new KeyKind needs a case here, otherwise nothing is read and its rows get 0.
            switch (c.key.kind) {
                case KeyKind::CheckBox:
                    ReadCheckBox(store, c.key);
                    break;
                case KeyKind::SmallNumber:
                    ReadSmallNumber(store, c.key);
                    break;
                case KeyKind::Colour:
                    ReadColour(store, c.key);
                    break;
                case KeyKind::FontSize:
                    ReadFontSize(store, c.key);
                    break;
                case KeyKind::Boolean:
                    ReadBoolean(store, c.key);
                    break;
                case KeyKind::Text:
                    ReadText(store, c.key);
                    break;
            }
        });
        EXPECT_EQ(got, c.wantFailure);
    }
}

// A NUL byte stored by hand (as "\x00" in the file) used to reach the pages.
TEST(Keys, NulBytesOfAStoredValueAreDropped) {
    MemorySettingsStore store;
    // The explicit length 12 keeps both NULs; without it the string would end at "Main".
    WriteText(store, keys::LinkToMain, std::string("Main\0 Index\0", 12));
    EXPECT_EQ(ReadText(store, keys::LinkToMain), "Main Index");
    WriteText(store, keys::FontSize, std::string("14\0", 3));
    EXPECT_EQ(ReadFontSize(store, keys::FontSize), 14.0f);
}

TEST(Keys, WrittenFormsReadBack) {
    MemorySettingsStore store;
    WriteBoolean(store, keys::FontBold, true);
    // Reads the store directly to pin the stored text itself, which a round trip through
    // ReadBoolean would not show.
    EXPECT_EQ(store.Read(ProgramApplication, ProgramSection, "FontBold", ""), "True");
    EXPECT_TRUE(ReadBoolean(store, keys::FontBold));
    WriteFontSize(store, keys::FontSize, 10.5f);
    EXPECT_EQ(store.Read(ProgramApplication, ProgramSection, "FontSize", ""), "10.5");
    WriteFontSize(store, keys::FontSize, 14.0f);
    EXPECT_EQ(store.Read(ProgramApplication, ProgramSection, "FontSize", ""), "14");
    WriteNumber(store, keys::BackColor, 16777215);
    EXPECT_EQ(ReadColour(store, keys::BackColor), 16777215);
    // A check box holds a number, so 2 must come back as 2 and not collapse to 1.
    WriteNumber(store, keys::chkBack, 2);
    EXPECT_EQ(ReadCheckBox(store, keys::chkBack), 2);
}

}  // namespace
}  // namespace quillpress
