/*
 * Checks how dialogs, error reports and compile progress come out as plain text on a console. Most
 * tests build a Console fixture, feed it typed input, drive the toolkit through its public calls
 * and compare what reached the output and error streams. The last two tests skip the toolkit and
 * call ReadProgress and RenderProgress directly, since these turn a status text into a progress
 * line without any stream.
 */
#include "ui/console/ConsoleToolkit.h"

#include <gtest/gtest.h>

#include <sstream>

#include "settings/MemorySettingsStore.h"
#include "ui/Application.h"
#include "ui/console/ProgressLine.h"

namespace quillpress {
namespace {

struct Console {
    // The one flag fills both terminal settings, so a test has a terminal for both or for neither.
    explicit Console(std::string input = "", bool terminal = false)
        : in(std::move(input)), toolkit({in, out, err, terminal, terminal, 60}) {}
    std::istringstream in;
    std::ostringstream out, err;
    // Must stay below the streams: members are initialised in declaration order, and the toolkit
    // is built from all three.
    ConsoleToolkit toolkit;
};

TEST(ConsoleToolkit, PrintsMessageBoxesWholeOnTheErrorStreamOrTheOutput) {
    Console console;
    // Has to come before the boxes: the second one below bears this same title and is expected on
    // the output stream.
    console.toolkit.SendToOutput("Compilation Complete Quillpress");

    EXPECT_EQ(console.toolkit.MessageBox("Line one\r\nLine two", "Some Title", MessageIcon::Exclamation),
              Answer::Ok);
    console.toolkit.MessageBox("Compilation Complete!\r\n2 HTML pages created.",
                               "Compilation Complete Quillpress", MessageIcon::Information);

    // Comparing each stream whole also proves that neither box leaks into the other stream, and
    // that CR LF has become a bare LF.
    EXPECT_EQ(console.err.str(), "[Some Title]\nLine one\nLine two\n");
    EXPECT_EQ(console.out.str(),
              "[Compilation Complete Quillpress]\nCompilation Complete!\n2 HTML pages created.\n");
}

TEST(ConsoleToolkit, AsksYesOrNoOnlyOnATerminal) {
    struct Case {
        const char* why;
        bool terminal;
        std::string typed;
        bool preset;
        Answer want;
    };
    const Case cases[] = {
        {"y on a terminal", true, "y\n", false, Answer::Yes},
        {"a CR LF line end is no part of the answer", true, "yes\r\n", false, Answer::Yes},
        {"n on a terminal", true, "n\n", false, Answer::No},
        {"the end of the input", true, "", false, Answer::No},
        {"no terminal: No without reading", false, "y\n", false, Answer::No},
        {"an answer given in advance", false, "", true, Answer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Console console(c.typed, c.terminal);
        // The answer is stored under the box's title, so this text must match the one passed to
        // MessageBox.
        if (c.preset) console.toolkit.PresetAnswer("Confirm", Answer::Yes);
        EXPECT_EQ(
            console.toolkit.MessageBox("Sure?", "Confirm", MessageIcon::Question, MessageButtons::YesNo),
            c.want);
        // rfind with position 0 is a starts-with test. The question is expected in every case,
        // even where the answer is preset or no terminal is there to reply.
        EXPECT_EQ(console.err.str().rfind("[Confirm]\nSure?\n(y/N) ", 0), 0u) << console.err.str();
    }
}

TEST(ConsoleToolkit, InputBoxesTakeTheProposedTextOnEnterAndAreCancelledWithoutATerminal) {
    struct Case {
        const char* why;
        bool terminal;
        std::string typed;
        std::string want;
    };
    // An empty result stands for a cancelled box. Enter sends an empty line, which yields the
    // proposal, whereas the end of the input delivers no line at all.
    const Case cases[] = {
        {"typed text", true, "/srv/host/\n", "/srv/host/"},
        {"Enter accepts the proposed text", true, "\n", "C:\\Proposed\\"},
        {"the end of the input cancels", true, "", ""},
        {"without a terminal the box is cancelled", false, "/srv/host/\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Console console(c.typed, c.terminal);
        EXPECT_EQ(console.toolkit.InputBox("Enter the Path", "Enter Path", "C:\\Proposed\\"), c.want);
        EXPECT_EQ(console.err.str().rfind("[Enter Path]\nEnter the Path [C:\\Proposed\\]: ", 0), 0u);
    }
}

TEST(ConsoleToolkit, PrintsEachErrorReportInFullAndGoesOn) {
    Console console;
    MemorySettingsStore store;
    Application app(console.toolkit, store, store, "/nonexistent");

    app.reporter().ReportError(53, "File not found", "GetLang", "first line\r\nsecond line");
    // A second report with other details shows that the first one neither stopped the program nor
    // blocked later output.
    app.reporter().ReportError(76, "Path not found", "Populate Combos", "");

    const std::string err = console.err.str();
    EXPECT_EQ(err.rfind("[An Error has ocurred.]\nAn Error has occured.\nTitle        : Quillpress\n", 0), 0u)
        << err;
    EXPECT_NE(err.find("Module       : GetLang.\nError Number : 53\nDescription  : File not found.\n"
                       "Extra Info   : \nfirst line\nsecond line\n\nIf the error persists"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Module       : Populate Combos."), std::string::npos);
    EXPECT_EQ(err.find('\r'), std::string::npos);
    // The report must go to the console alone, without the application's own error window opening.
    EXPECT_FALSE(app.errorWindow.isShown());
}

TEST(ConsoleToolkit, DrawsProgressOnlyOnATerminal) {
    StatusBar bar;
    bar.panels[0] = "Compiling file 3 Genesis";
    for (bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        Console console("", terminal);
        console.toolkit.SetProgressTotal([] { return 10; });
        console.toolkit.RepaintStatusBar(bar);
        console.toolkit.RepaintStatusBar(bar);  // a repaint of the other panels changes nothing
        console.toolkit.EndProgress();
        // Two repaints with the same text draw one line. File 3 of 10 counts as 1, which fills 3
        // of the 30 cells. The closing carriage return and erase sequence come from EndProgress,
        // which leaves the line blank.
        EXPECT_EQ(console.err.str(),
                  terminal ? "\r[###...........................] 1/10 Genesis\x1b[K\r\x1b[K" : "");
    }
}

TEST(ProgressLine, FollowsTheStatusTextsOfACompile) {
    struct Case {
        const char* why;
        std::string status;
        int total;
        std::string want;
    };
    // The count is the file number less two, capped at the total: file 5 gives 3, and 3 * 30 / 8
    // rounds down to 11 cells; file 12 would give 10 and is held at 8.
    const Case cases[] = {
        {"a chapter page begun: the count holds it and the index page", "Compiling file 5 Song of Solomon", 8,
         "[###########...................] 3/8 Song of Solomon"},
        {"never more than the total", "Compiling file 12 Jude", 8,
         "[##############################] 8/8 Jude"},
        {"the index page completes the bar", "Building index file3 Please stand by...", 8,
         "[##############################] 8/8 index page"},
        {"clean-up names the file", "Removing extra HTML .. genesis_1.html", 8,
         "[##############################] 8/8 removing genesis_1.html"},
        {"no total: no bar", "Compiling file 3 Exodus", 0, "Exodus"},
        {"another text stands as it is", "Ready", 0, "Ready"},
    };
    // Carried from row to row, as in a running compile, so each row starts from the state its
    // predecessor left; keep that in mind when reordering or inserting rows.
    ProgressState state;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        state = ReadProgress(c.status, c.total, state);
        EXPECT_EQ(RenderProgress(state, 80), c.want);
    }
}

TEST(ProgressLine, CutsALongLineBetweenCharacters) {
    ProgressState state{1, 2, "Matth\xC3\xA4us"};
    // Bar and count take 37 bytes, so 42 leaves room for the five letters before the two-byte
    // character.
    EXPECT_EQ(RenderProgress(state, 42), "[###############...............] 1/2 Matth");
    // The limit counts bytes: 44 just fits both bytes of the umlaut, though the line then shows 43
    // characters.
    EXPECT_EQ(RenderProgress(state, 44), "[###############...............] 1/2 Matth\xC3\xA4");
}

}  // namespace
}  // namespace quillpress
