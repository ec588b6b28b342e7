#pragma once

#include <string>
#include <string_view>

namespace quillpress {

enum class MessageIcon { Critical, Exclamation, Question, Information };
// YesNo boxes always have No as the default button.
enum class MessageButtons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// The narrow window onto the user that the engine and the library readers need. The Toolkit of
// ui/ extends it; tests use a recording implementation. Multi-line texts are joined by CR LF.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal message box; returns the button pressed.
    virtual Answer MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                              MessageButtons buttons = MessageButtons::Ok) = 0;

    // A modal input box; cancelling gives the empty text.
    virtual std::string InputBox(std::string_view prompt, std::string_view title,
                                 std::string_view proposed) = 0;

    // Sets the first status panel and repaints it at once (a compile blocks every other event).
    virtual void StatusText(std::string_view text) = 0;

    // Shows the error window modally with the finished report text; returns when it is closed.
    // The first report of a run is announced by two beeps where the front end can beep.
    virtual void ShowErrorReport(std::string_view reportText) = 0;
};

// "The program ends at once": thrown after the last message of a failure that ends the program
// (and by Restore ALL Defaults). It unwinds to the front end's top level, which exits without
// saving. Deep code never calls exit().
struct ProgramEnd {
    int exitStatus = 4;
};

}  // namespace quillpress
