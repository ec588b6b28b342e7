// Each translation in its own language: the import records a module's language, and a compile
// of a library takes book names, page language and modern pages' words from it. Debian's KJV and
// Reina-Valera 1909 (sword-text-kjv, sword-text-sparv) in one host installation.

#include <filesystem>
#include <fstream>

#include "host/TranslationLanguage.h"
#include "tests/app/CliFixture.h"

namespace quillpress::testing {
namespace {

namespace fs = std::filesystem;
using TranslationLanguages = CliFixture;

// Each case pins the exact text written and then parses that text back, so the writer and the
// parser cannot drift apart unnoticed.
TEST(TranslationLanguageRecord, IsSmallAndReadsBack) {
    struct Case {
        const char* why;
        TranslationLanguage language;
        std::string content;
    };
    // Direction is written only for right to left: {"he", true} gives two CRLF lines, {"es",
    // false} just the Lang line. A missing Direction must therefore parse as false. An empty
    // language still writes its Lang line.
    const Case cases[] = {
        {"a language written left to right", {"es", false}, "Lang=es\r\n"},
        {"right to left says so", {"he", true}, "Lang=he\r\nDirection=RtoL\r\n"},
        {"a module that names no language", {"", false}, "Lang=\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TranslationLanguageContent(c.language), c.content);
        EXPECT_EQ(ParseTranslationLanguage(c.content), c.language);
    }
    // The parser takes more than the writer produces: blanks around key and value, bare LF, "rtol"
    // in lower case, a last line without an ending. An unknown key and a line without "=" leave
    // the result untouched.
    EXPECT_EQ(ParseTranslationLanguage("Lang = grc \nDirection=rtol\nother=1\nno equals"),
              (TranslationLanguage{"grc", true}));
}

TEST(TranslationLanguageRecord, NamesTheImportsBookNameListOfALanguage) {
    EXPECT_EQ(BookNameListOf("es"), "BOOKS_Spanish.txt");
    // The region does not matter here: pt_BR gets the list of pt.
    EXPECT_EQ(BookNameListOf("pt_BR"), "BOOKS_Portuguese.txt");
    EXPECT_EQ(BookNameListOf("nl"), "BOOKS_Dutch.txt");
    EXPECT_EQ(BookNameListOf("el"), "BOOKS_Greek.txt");
    // With no language or an unknown one the answer is empty, not a default list, so a caller can
    // tell that nothing matched.
    EXPECT_EQ(BookNameListOf(""), "");
    EXPECT_EQ(BookNameListOf("qqq"), "");
}

#ifdef QUILLPRESS_WITH_IMPORT
TEST_F(TranslationLanguages, ALibraryGivesEachTranslationItsOwnLanguage) {
    const std::string bibles = (work / "bibles").string() + "/";
    CliRun import = Run({"import-sword", "KJV", "RV1909", "--host", bibles});
    ASSERT_EQ(import.status, 0) << import.err;
    // The record is named after the module, spaRV1909eb, although the import was asked for RV1909.
    EXPECT_EQ(ReadFile(work / "bibles" / "Language" / "spaRV1909eb.txt"), "Lang=es\r\n");
    RegisterHost(bibles, bibles);

    const fs::path site = work / "site";
    CliRun library =
        Run({"compile", "--all-bibles", "--modern", "--root", "index.html", "--output", site.string()});
    ASSERT_EQ(library.status, 0) << library.err;

    // Each translation's folder is its module name in lower case: spaRV1909eb becomes sparv1909eb.
    const fs::path rv = site / "sparv1909eb";
    const std::string rvIndex = ReadFile(rv / "index.html");
    const std::string rvChapter = ReadFile(rv / "g\xC3\xA9nesis_1.html");
    for (const std::string* page : {&rvIndex, &rvChapter}) {
        EXPECT_NE(page->find("<html lang=\"es\">"), std::string::npos);
        EXPECT_NE(page->find("Creado con"), std::string::npos);
    }
    EXPECT_NE(rvChapter.find("<h1>G\xC3\xA9nesis 1</h1>"), std::string::npos);
    // The index takes its book names from the Spanish list too; an English list would give
    // Revelation here.
    EXPECT_NE(rvIndex.find(">Apocalipsis</summary>"), std::string::npos);
    EXPECT_NE(rvIndex.find("<label for=\"ref\">Ir a</label>"), std::string::npos);
    EXPECT_NE(ReadFile(rv / "books.js").find("\"No encontrado: \""), std::string::npos);

    // Both sites come from one compile run, so a language carried over from one translation to the
    // next would show in these pages or in the Spanish ones.
    const fs::path kjv = site / "engkjv2006eb";
    const std::string kjvIndex = ReadFile(kjv / "index.html");
    const std::string kjvChapter = ReadFile(kjv / "genesis_1.html");
    for (const std::string* page : {&kjvIndex, &kjvChapter}) {
        EXPECT_NE(page->find("<html lang=\"en\">"), std::string::npos);
        EXPECT_NE(page->find("Created with"), std::string::npos);
    }
    EXPECT_NE(kjvChapter.find("<h1>Genesis 1</h1>"), std::string::npos);
    EXPECT_NE(kjvIndex.find("<label for=\"ref\">Go to</label>"), std::string::npos);
    EXPECT_NE(ReadFile(kjv / "books.js").find("\"Not found: \""), std::string::npos);
    // The top page lists translations of both languages: it keeps the page language chosen.
    EXPECT_NE(ReadFile(site / "index.html").find("<html lang=\"en-us\">"), std::string::npos);

    // One translation, legacy pages: the recorded language's book names, unless --language says
    // otherwise; the page language stays the chosen one.
    const fs::path legacy = work / "legacy";
    ASSERT_EQ(Run({"compile", "--bible", "RV1909", "--end", "1", "--root", "index.html", "--output",
                   legacy.string()})
                  .status,
              0);
    EXPECT_TRUE(fs::exists(legacy / "g\xC3\xA9nesis_1.html"));
    // Legacy pages state their language in a content attribute, not in the html tag's lang as
    // modern pages do.
    EXPECT_NE(ReadFile(legacy / "index.html").find("content=\"en-us\""), std::string::npos);
    const fs::path chosen = work / "chosen";
    ASSERT_EQ(Run({"compile", "--bible", "RV1909", "--end", "1", "--language", "BOOKS_English.txt",
                   "--modern", "--root", "index.html", "--output", chosen.string()})
                  .status,
              0);
    // --language replaces the book names alone: the file is genesis_1.html without the accent,
    // while the page's lang is still the recorded es.
    EXPECT_TRUE(fs::exists(chosen / "genesis_1.html"));
    EXPECT_NE(ReadFile(chosen / "genesis_1.html").find("<html lang=\"es\">"), std::string::npos);
}

// After Restore ALL Defaults no Charset is stored: legacy pages declare windows-1252 and are
// written in it, modern pages declare UTF-8, over the import's UTF-8 text.
TEST_F(TranslationLanguages, PagesDeclareTheSetTheirBytesAreInAfterRestoreAllDefaults) {
    const std::string bibles = (work / "bibles").string() + "/";
    ASSERT_EQ(Run({"import-sword", "RV1909", "--host", bibles}).status, 0);
    // A different value is stored first, so that reading back windows-1252 shows the reset took
    // effect.
    Save("Charset", "utf-8 (Unicode UTF-8)");
    ASSERT_EQ(Run({"reset", "--yes"}).status, 0);
    ASSERT_EQ(Run({"settings", "get", "Charset"}).out, "windows-1252 (ANSI Latin 1)\n");
    // The two calls differ only in format and output folder, so neither can pass on the other's
    // pages. A failed run is reported with EXPECT because ASSERT returns no value and would not
    // compile in a lambda that returns a string.
    auto compile = [&](const std::string& name, const std::string& format) {
        const fs::path site = work / name;
        CliRun run = Run({"compile", "--host-path", bibles, "--module-path", bibles, "--end", "1", "--root",
                          "index.html", format, "--output", site.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        // The file name is UTF-8 in both formats, even where the page's content is windows-1252.
        return ReadFile(site / "g\xC3\xA9nesis_1.html");
    };
    const std::string legacy = compile("legacy", "--no-modern");
    EXPECT_NE(legacy.find("charset=windows-1252\">"), std::string::npos);
    // In windows-1252 é is the single byte E9. The n after it ends the hex escape, but an a is a
    // hex digit and would be read into it, which is why the literal with í is split.
    EXPECT_NE(legacy.find("G\xE9nesis 1<br><br>"), std::string::npos);
    // Génesis 1:2 "...y vacía..." in Windows-1252, nothing left in UTF-8.
    EXPECT_NE(legacy.find("vac\xED"
                          "a"),
              std::string::npos);
    // UTF-8 writes é as C3 A9 and í as C3 AD, so one unconverted letter would leave a C3 byte
    // behind.
    EXPECT_EQ(legacy.find('\xC3'), std::string::npos);
    const std::string modern = compile("modern", "--modern");
    EXPECT_NE(modern.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(modern.find("<h1>G\xC3\xA9nesis 1</h1>"), std::string::npos);
    // The same í that was the one byte ED in the legacy page stays two bytes here.
    EXPECT_NE(modern.find("vac\xC3\xAD"
                          "a"),
              std::string::npos);
}
#endif

}  // namespace
}  // namespace quillpress::testing
