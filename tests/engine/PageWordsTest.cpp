// Modern pages' own words: the shipped table's languages, the fall-backs, and a program folder's
// table laid over the built-in one.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/PageWords.h"
#include "support/TempFolder.h"

namespace quillpress::testing {
namespace {

TEST(PageWords, TakeThePageLanguagesWordsElseEnglish) {
    struct Case {
        const char* why;
        std::string language, key, want;
    };
    const Case cases[] = {
        {"a shipped language", "es", "not-found", "No encontrado:"},
        {"a country's code finds its language", "pt-BR", "go-to", "Ir para"},
        {"written with _ and in capitals", "NL_be", "next", "Volgende"},
        {"a language the table lacks speaks English", "grc", "go-to", "Go to"},
        {"the legacy pages' default language", "en-us", "previous", "Previous"},
        {"no language at all", "", "go", "Go"},
        {"a key no section has shows itself", "de", "no-such-key", "no-such-key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PageWords({}, c.language).Word(c.key), c.want);
    }
    EXPECT_EQ(PageWords().Word("go-to"), "Go to");
}

TEST(PageWords, TakeTheProgramFoldersTableOverTheBuiltInOne) {
    TempFolder program;
    std::ofstream(program.path() / "words.txt", std::ios::binary)
        << "# a user's own\r\n[es]\r\ngo = Vamos \r\n[pt-br]\r\ngo-to=Ir pra\r\n[xx]\r\nnot a "
           "line\r\ngo=Xo\r\n";
    const std::string folder = program.path().string();
    EXPECT_EQ(ReadPageWords(folder, "es").Word("go"), "Vamos");         // blanks round it trimmed
    EXPECT_EQ(ReadPageWords(folder, "es").Word("next"), "Siguiente");   // the rest as built in
    EXPECT_EQ(ReadPageWords(folder, "pt-BR").Word("go-to"), "Ir pra");  // the country before the language
    EXPECT_EQ(ReadPageWords(folder, "pt-BR").Word("next"), "Próximo");
    EXPECT_EQ(ReadPageWords(folder, "xx").Word("go"), "Xo");  // a language the user added
    EXPECT_EQ(ReadPageWords(folder, "xx").Word("next"), "Next");
    EXPECT_EQ(ReadPageWords(folder + "/missing", "fr").Word("go-to"), "Aller à");  // no file: built in
}

}  // namespace
}  // namespace quillpress::testing
