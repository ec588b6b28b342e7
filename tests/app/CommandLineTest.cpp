/*
 * Checks how ReadCommandLine turns a vector of argument words, without the program's name, into a
 * CommandLine: a kind, and the fields that the kind fills. Accepted lines are compared field by
 * field; rejected ones must throw UsageError, and its message is compared in full, so a new
 * wording in the reader has to be made here too. The larger tests run tables of cases, and
 * SCOPED_TRACE puts a case's why into the failure report. The tests share no state.
 */
#include "app/cli/CommandLine.h"

#include <gtest/gtest.h>

namespace quillpress {
namespace {

TEST(ReadCommandLine, ReadsEveryChoiceOfCompile) {
    // Both spellings of a value are used: the next word ("--host-path", "/h") and the part after
    // "=" ("--module-path=/m"). "--css" stands right before "--83" to show that a flag takes no
    // word. "--background paper.gif" fills two fields, background and backgroundImage.
    CommandLine line = ReadCommandLine({"compile",
                                        "--host-path",
                                        "/h",
                                        "--module-path=/m",
                                        "--bible",
                                        "KJV",
                                        "--language",
                                        "BOOKS_German.txt",
                                        "--start",
                                        "Matthew",
                                        "--end",
                                        "66",
                                        "--output",
                                        "out",
                                        "--root",
                                        "index.htm",
                                        "--css",
                                        "--83",
                                        "--no-book-names",
                                        "--double-space",
                                        "--background",
                                        "paper.gif",
                                        "--watermark"});
    // ASSERT ends the test here, as the choices below are worth comparing only for a compile.
    ASSERT_EQ(line.kind, CommandKind::Compile);
    const CompileChoices& c = line.choices;
    EXPECT_EQ(c.hostPath, "/h");
    EXPECT_EQ(c.modulePath, "/m");
    EXPECT_EQ(c.bible, "KJV");
    EXPECT_EQ(c.language, "BOOKS_German.txt");
    EXPECT_EQ(c.startBook, "Matthew");
    // A book may be given by name or by number, and the number stays text at this stage.
    EXPECT_EQ(c.endBook, "66");
    EXPECT_EQ(c.output, "out");
    EXPECT_EQ(c.root, "index.htm");
    EXPECT_EQ(c.css, true);
    EXPECT_EQ(c.use83, true);
    // Compared with false instead of using EXPECT_FALSE: an unset optional is not equal to false,
    // so this holds only if "--no-book-names" really set the choice.
    EXPECT_EQ(c.bookNames, false);
    EXPECT_EQ(c.doubleSpace, true);
    EXPECT_EQ(c.background, true);
    EXPECT_EQ(c.backgroundImage, "paper.gif");
    EXPECT_EQ(c.watermark, true);
}

TEST(ReadCommandLine, LeavesUnsetWhatIsNotGivenAndLetsTheLastWin) {
    CommandLine line =
        ReadCommandLine({"compile", "--css", "--no-css", "--background", "a.gif", "--no-background"});
    const CompileChoices& c = line.choices;
    EXPECT_EQ(c.css, false);
    EXPECT_EQ(c.background, false);
    // "--no-background" also takes back the image given before it; a.gif must not live on beside a
    // background that is off.
    EXPECT_EQ(c.backgroundImage, "");
    EXPECT_FALSE(c.bible);
    // For an optional choice this asks whether it was given at all: one that was set to false
    // would count as true here and fail.
    EXPECT_FALSE(c.use83);
    EXPECT_FALSE(c.watermark);
}

TEST(ReadCommandLine, ReadsAllBiblesWithOrWithoutItsThreads) {
    const CommandLine withJobs =
        ReadCommandLine({"compile", "--all-bibles", "--jobs", "3", "--output", "lib"});
    EXPECT_TRUE(withJobs.choices.allBibles);
    EXPECT_EQ(withJobs.choices.jobs, 3);
    EXPECT_EQ(withJobs.choices.output, "lib");
    const CommandLine withoutJobs = ReadCommandLine({"compile", "--all-bibles"});
    EXPECT_TRUE(withoutJobs.choices.allBibles);
    // The reader leaves jobs unset and does not fill in a number, so later code can tell "not
    // given" from a count.
    EXPECT_FALSE(withoutJobs.choices.jobs) << "the machine's cores decide";
    EXPECT_FALSE(ReadCommandLine({"compile"}).choices.allBibles);
}

TEST(ReadCommandLine, ReadsTheOtherCommands) {
    // key, value and yes are compared for every row, so a kind that has no use for a field must
    // leave it empty or false.
    struct Case {
        const char* why;
        std::vector<std::string> args;
        CommandKind kind;
        std::string key, value;
        bool yes;
    };
    // Help wins even behind a complete compile line, so its row expects no trace of compile. The
    // value of "settings set" is one argument with blanks and percent signs, and must arrive
    // unchanged.
    const Case cases[] = {
        {"help alone", {"--help"}, CommandKind::Help, "", "", false},
        {"help wins over a command", {"compile", "--output", "x", "-h"}, CommandKind::Help, "", "", false},
        {"version", {"--version"}, CommandKind::Version, "", "", false},
        {"settings list", {"settings", "list"}, CommandKind::SettingsList, "", "", false},
        {"settings get", {"settings", "get", "Font"}, CommandKind::SettingsGet, "Font", "", false},
        {"settings set keeps the value whole",
         {"settings", "set", "LinkToMain", "Back to %bible%"},
         CommandKind::SettingsSet,
         "LinkToMain",
         "Back to %bible%",
         false},
        {"reset asks", {"reset"}, CommandKind::Reset, "", "", false},
        {"reset --yes does not", {"reset", "--yes"}, CommandKind::Reset, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CommandLine line = ReadCommandLine(c.args);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.key, c.key);
        EXPECT_EQ(line.value, c.value);
        EXPECT_EQ(line.yes, c.yes);
    }
}

TEST(ReadCommandLine, PassesImportSwordItsOwnArguments) {
    // After import-sword the reader interprets nothing: "--help" would mean Help behind compile,
    // but here it is handed on with the rest, in the given order and without the command word
    // itself.
    CommandLine line = ReadCommandLine({"import-sword", "KJV", "--host", "out/host", "--help", "--register"});
    EXPECT_EQ(line.kind, CommandKind::ImportSword);
    EXPECT_EQ(line.importArguments,
              (std::vector<std::string>{"KJV", "--host", "out/host", "--help", "--register"}));
}

TEST(ReadCommandLine, NamesTheBadArgument) {
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string message;
    };
    // What a message quotes depends on the fault: a flag with a value is quoted whole
    // ("--css=yes"), while a bad count shows only the value, "4x" for "--jobs=4x". The count must
    // be digits to its end and at least 1. "-2" is still taken as the value of "--jobs", not as an
    // option.
    const Case cases[] = {
        {"nothing", {}, "no command given"},
        {"unknown command", {"publish"}, "unknown command \"publish\""},
        {"unknown option before any command", {"--verbose"}, "unknown option \"--verbose\""},
        {"unknown choice", {"compile", "--colour"}, "unknown option \"--colour\""},
        {"a stray word", {"compile", "site"}, "unexpected argument \"site\""},
        {"a value missing at the end", {"compile", "--root"}, "option --root needs a value"},
        {"an empty value", {"compile", "--output="}, "option --output needs a value that is not empty"},
        {"a flag with a value", {"compile", "--css=yes"}, "option --css takes no value: \"--css=yes\""},
        {"settings without what", {"settings"}, "settings needs one of: list, get KEY, set KEY VALUE"},
        {"settings with an unknown what",
         {"settings", "delete"},
         "unknown settings command \"delete\" (list, get, set)"},
        {"set without its value", {"settings", "set", "Font"}, "settings set needs a KEY and a VALUE"},
        {"get with two keys", {"settings", "get", "Font", "FontSize"}, "unexpected argument \"FontSize\""},
        {"reset with something else", {"reset", "--force"}, "unexpected argument \"--force\""},
        {"one translation and all of them",
         {"compile", "--all-bibles", "--bible", "KJV"},
         "--bible and --all-bibles cannot be used together"},
        {"the same the other way round",
         {"compile", "--bible=KJV", "--all-bibles"},
         "--bible and --all-bibles cannot be used together"},
        {"threads for a single compile", {"compile", "--jobs", "4"}, "option --jobs needs --all-bibles"},
        {"no threads at all",
         {"compile", "--all-bibles", "--jobs", "0"},
         "option --jobs needs a whole number from 1 on: \"0\""},
        {"a number with something after it",
         {"compile", "--all-bibles", "--jobs=4x"},
         "option --jobs needs a whole number from 1 on: \"4x\""},
        {"a negative number",
         {"compile", "--all-bibles", "--jobs", "-2"},
         "option --jobs needs a whole number from 1 on: \"-2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            ReadCommandLine(c.args);
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining rows still run. An exception of another type is not caught here and
            // ends the test as a failure.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// The parser's own conventions must not leak into the command line: "--" and "++" are plain
// words here, a flag takes no "=VALUE", "--option=" is no way to take the next word, and a line
// with two faults names the first.
TEST(ReadCommandLine, NamesWhatTheParserWouldTakeOtherwise) {
    struct Case {
        const char* why;
        std::vector<std::string> args;
        std::string message;
    };
    // In the row with "--output=" followed by "--css", taking the next word would make "--css" the
    // output folder and hide the fault. The last two rows have two faults each, and the one
    // further left must be named, even if the other is of a kind found earlier, such as a missing
    // value.
    const Case cases[] = {
        {"the end of the options is no word of compile", {"compile", "--", "site"}, "unknown option \"--\""},
        {"nor is the end of a subcommand", {"compile", "++"}, "unexpected argument \"++\""},
        {"a flag with an empty value", {"compile", "--css="}, "option --css takes no value: \"--css=\""},
        {"an empty value does not take the next word",
         {"compile", "--output=", "--css"},
         "option --output needs a value that is not empty"},
        {"reset's flag with a value", {"reset", "--yes=1"}, "unexpected argument \"--yes=1\""},
        {"the first of two faults", {"compile", "--colour", "--jobs", "0"}, "unknown option \"--colour\""},
        {"likewise before a missing value", {"compile", "site", "--root"}, "unexpected argument \"site\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            ReadCommandLine(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    const CommandLine set = ReadCommandLine({"settings", "set", "LinkToMain", "--> back"});
    EXPECT_EQ(set.value, "--> back") << "a value may begin with dashes";
    // "--" is the value of "--root" here, so "--output" behind it is still an option. If "--"
    // ended the options, "--output" and "-x" would be stray words.
    EXPECT_EQ(ReadCommandLine({"compile", "--root", "--", "--output", "-x"}).choices.output, "-x")
        << "a value is the next word, whatever it looks like";
}

}  // namespace
}  // namespace quillpress
