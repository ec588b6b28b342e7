// The encoding dialog and the dialog that adds entries to its lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ui/UiFixture.h"

namespace quillpress::testing {
namespace {

using Encoding = UiFixture;

// Compares whole entries, code and description together, so a code by itself does not match.
bool Has(const ComboBox& list, const std::string& item) {
    return std::find(list.items.begin(), list.items.end(), item) != list.items.end();
}

// For an entry that is not in the list this returns the number of entries, one past the last
// index. The tests therefore pass entries that the shipped lists contain.
int IndexOf(const ComboBox& list, const std::string& item) {
    return static_cast<int>(std::find(list.items.begin(), list.items.end(), item) - list.items.begin());
}

// Follows the dialog through three showings: left by Done, by the close box and by Done again. The
// first must load it, and the last must not add the entries a second time.
TEST_F(Encoding, LoadsOnFirstShowingWithTheSavedEntries) {
    Application& a = Start();
    frmEncoding& enc = a.encoding;
    EXPECT_FALSE(enc.isLoaded());
    // The script has to be set before the click, because the click returns when the dialog has
    // been closed.
    ui.whenShown("frmEncoding", [&](Window&) { enc.cmdDone_Click(); });
    a.main.cmdPageEncoding_Click();

    EXPECT_TRUE(enc.isLoaded());
    EXPECT_FALSE(enc.isShown());
    EXPECT_EQ(enc.Caption, "Set Page Encoding Options");
    EXPECT_EQ(enc.cboCharset.text, "windows-1252 (ANSI Latin 1)");
    EXPECT_EQ(enc.txtLang.text, "en-us English USA");
    EXPECT_TRUE(Has(enc.cboLang, "en-us English USA"));
    EXPECT_TRUE(Has(enc.cboCharset, "big5 (Traditional Chinese - Big 5)"));
    EXPECT_TRUE(Has(enc.cboCharset, "utf-8 (Unicode UTF-8)"));
    EXPECT_TRUE(std::is_sorted(enc.cboLang.items.begin(), enc.cboLang.items.end()));
    // The pages get the code, which is the part of the entry before its first blank: "en-us
    // English USA" gives "en-us".
    EXPECT_EQ(a.state.PageLanguage, "en-us");
    EXPECT_EQ(a.state.PageCharset, "windows-1252");

    // Done only hides: the next showing keeps the lists as they are.
    const size_t entries = enc.cboLang.items.size();
    a.main.cmdPageEncoding_Click();  // closed by its close box this time
    EXPECT_FALSE(enc.isLoaded());
    ui.whenShown("frmEncoding", [&](Window&) { enc.cmdDone_Click(); });
    a.main.cmdPageEncoding_Click();
    EXPECT_EQ(enc.cboLang.items.size(), entries) << "an unloaded dialog fills its lists afresh";
}

// The list and the box are set to different languages on purpose, German and French. This shows
// which of the two feeds the settings and the status bar, and which feeds the pages.
TEST_F(Encoding, DoneSavesTheListsWhileThePagesUseTheBoxes) {
    Application& a = Start();
    frmEncoding& enc = a.encoding;
    ui.whenShown("frmEncoding", [&](Window&) {
        enc.cboLang.Select(IndexOf(enc.cboLang, "de German"));
        // The click handler copies the list's choice into the box, so the box has to be
        // overwritten after it and not before.
        enc.cboLang_Click();
        EXPECT_EQ(enc.txtLang.text, "de German");
        enc.txtLang.text = "fr French";
        enc.cboCharset.Select(IndexOf(enc.cboCharset, "utf-8 (Unicode UTF-8)"));
        enc.cboCharset_Click();
        enc.cmdDone_Click();
    });
    a.main.cmdPageEncoding_Click();
    EXPECT_EQ(stored("Lang"), "de German");
    EXPECT_EQ(stored("Charset"), "utf-8 (Unicode UTF-8)");
    // The status bar goes with the saved list entry, so it says "de" while the pages use "fr" from
    // the box.
    EXPECT_EQ(a.main.Sb.panels[1], "Language: de");
    EXPECT_EQ(a.main.Sb.panels[2], "Charset: utf-8");
    EXPECT_EQ(a.state.PageLanguage, "fr");
    EXPECT_EQ(a.state.PageCharset, "utf-8");
}

TEST_F(Encoding, CloseStepCodeRule) {
    Application& a = Start();
    frmEncoding& enc = a.encoding;
    enc.Load();
    // Done first sets both values from the saved list entries (en-us, windows-1252); the close
    // step then takes them from the boxes.
    struct Case {
        const char* why;
        std::string lang, charset;
        std::string wantLanguage, wantCharset;
        std::string reportExtra;  // empty: no report
    };
    // The language is cut at its first blank before the charset is looked at. When it has no
    // blank, the step stops there, so even the valid "big5 (x)" is not taken. When the charset
    // fails, the new language already stands.
    const Case cases[] = {
        {"codes before the first blank", "el Greek", "iso-8859-7 (ISO Greek)", "el", "iso-8859-7", ""},
        {"a leading blank gives an empty code", " el Greek", "utf-8 (Unicode UTF-8)", "", "utf-8", ""},
        {"no blank in the language keeps both", "el", "big5 (x)", "en-us", "windows-1252",
         "Lang: en-us\r\nCharset: windows-1252"},
        {"no blank in the charset keeps the charset", "sq Albanian", "big5", "sq", "windows-1252",
         "Lang: sq\r\nCharset: windows-1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The rows share one toolkit, so old reports must go before the next row counts its own.
        ui.reports.clear();
        ui.calls.clear();
        enc.txtLang.text = c.lang;
        enc.txtCharset.text = c.charset;
        enc.cmdDone_Click();
        EXPECT_EQ(a.state.PageLanguage, c.wantLanguage);
        EXPECT_EQ(a.state.PageCharset, c.wantCharset);
        ASSERT_EQ(ui.reports.size(), c.reportExtra.empty() ? 0u : 1u);
        if (!c.reportExtra.empty()) {
            // The extra lines of the report show the values as they are after the failure, which
            // tells how far the step got.
            EXPECT_EQ(ui.reportLabels().front(), "UnloadEncoding");
            EXPECT_NE(ui.reports[0].find("Extra Info   : \r\n" + c.reportExtra + "\r\n"), std::string::npos)
                << ui.reports[0];
        }
        // Done hides the dialog even when the codes could not be taken.
        EXPECT_FALSE(enc.isShown());
    }
}

// The close box first does what Done does and then runs the close step once more. "nonsense" has
// no blank, so both passes fail on the charset and the same report appears twice.
TEST_F(Encoding, CloseBoxRunsDoneAndTheCloseStepAgain) {
    Application& a = Start();
    frmEncoding& enc = a.encoding;
    ui.whenShown("frmEncoding", [&](Window&) {
        enc.cboLang.Select(IndexOf(enc.cboLang, "sq Albanian"));
        enc.txtCharset.text = "nonsense";
        enc.closeBox();
    });
    a.main.cmdPageEncoding_Click();
    EXPECT_EQ(stored("Lang"), "sq Albanian") << "the close box saves as Done does";
    EXPECT_EQ(ui.reportLabels(), (std::vector<std::string>{"UnloadEncoding", "UnloadEncoding"}));
    EXPECT_FALSE(enc.isLoaded());
}

TEST_F(Encoding, MissingListFilesAreReported) {
    struct Case {
        const char* why;
        const char* missing;
        bool charsets, languages;
    };
    const Case cases[] = {
        {"no enc.txt leaves both lists empty", "enc.txt", false, false},
        {"no lang.txt leaves only the language list empty", "lang.txt", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row gets its own toolkit, store and folder, so neither reports nor files carry over
        // from the row before.
        ScriptedToolkit fresh;
        MemorySettingsStore empty;
        TempFolder folder;
        for (const char* file : {"enc.txt", "lang.txt"})
            if (std::string(file) != c.missing)
                std::filesystem::copy_file(std::string(QUILLPRESS_SHIP_DIR) + "/" + file,
                                           folder.path() / file);
        Application a(fresh, empty, hostStore, folder.path().string());
        a.encoding.Load();
        // The label is the same for both files; the path in the extra information tells which one
        // was missing.
        EXPECT_EQ(fresh.reportLabels(), (std::vector<std::string>{"PopulateCharset"}));
        EXPECT_NE(fresh.reports[0].find("Extra Info   : \r\n" + folder.path().string() + "/" + c.missing),
                  std::string::npos);
        EXPECT_EQ(!a.encoding.cboCharset.items.empty(), c.charsets);
        EXPECT_EQ(!a.encoding.cboLang.items.empty(), c.languages);
    }
}

// Two dialogs are open at once here. The script of the second is set within the script of the
// first, and it runs when cmdAddNew_Click opens that dialog.
TEST_F(Encoding, AddNewAppendsRecordsAndRefreshesTheLists) {
    Application& a = Start();
    frmEncoding& enc = a.encoding;
    frmAddnew& add = a.addNew;
    const std::string langBefore = programFile("lang.txt");
    const std::string encBefore = programFile("enc.txt");
    ui.whenShown("frmEncoding", [&](Window&) {
        ui.whenShown("frmAddnew", [&](Window&) {
            // The abbreviation is still empty, so the record must be refused and the file left as
            // it was.
            add.txtLangLang.text = "Klingon";
            add.cmdUpdLang_Click();
            EXPECT_EQ(ui.lastMessage().title, "Blank Field(s)");
            EXPECT_EQ(ui.lastMessage().text, "Both fields must have text in them");
            EXPECT_EQ(programFile("lang.txt"), langBefore);

            // Records are written between quotation marks, so a mark inside a field would end it
            // too early.
            add.txtLangAbbr.text = "t\"lh";
            add.cmdUpdLang_Click();
            EXPECT_EQ(ui.lastMessage().title, "Invalid Character");
            EXPECT_EQ(programFile("lang.txt"), langBefore) << "a quote would garble the list";

            add.txtLangAbbr.text = "tlh";
            add.cmdUpdLang_Click();
            EXPECT_EQ(ui.lastMessage().title, "Record Added");
            add.txtEncAbbr.text = "x-klingon";
            add.txtEncLang.text = "(pIqaD)";
            add.cmdUpdEnc_Click();
            EXPECT_EQ(add.txtEncAbbr.text, "x-klingon") << "the boxes keep their text";
            // Text typed on the encoding dialog before the lists are refreshed; the refresh must
            // put the saved entry in its place.
            enc.cboLang.Type("typed but not saved");
            add.cmdCancel_Click();
        });
        enc.cmdAddNew_Click();
        EXPECT_TRUE(Has(enc.cboLang, "tlh Klingon"));
        EXPECT_TRUE(Has(enc.cboCharset, "x-klingon (pIqaD)"));
        EXPECT_EQ(enc.cboLang.text, "en-us English USA") << "back to the saved entry";
        // The refresh empties the lists before it fills them; if it merely added to them, this
        // entry would be there twice.
        EXPECT_EQ(std::count(enc.cboLang.items.begin(), enc.cboLang.items.end(), "en-us English USA"), 1);
        enc.cmdDone_Click();
    });
    a.main.cmdPageEncoding_Click();
    // The order of the fields differs between the files: a language record has its name first and
    // its code second, a charset record has its code first. The lists show the code first for
    // both.
    EXPECT_EQ(programFile("lang.txt"), langBefore + "\"Klingon\",\"tlh\"\r\n");
    EXPECT_EQ(programFile("enc.txt"), encBefore + "\"x-klingon\",\"(pIqaD)\"\r\n");
    EXPECT_EQ(add.Caption, "Add new Definitions to \"lang.txt\" and \"enc.txt\"");
}

}  // namespace
}  // namespace quillpress::testing
