#pragma once

// Everything the windows need from a windowing system. Three implementations: the Qt toolkit of
// the desktop program, the console toolkit of the command-line program, and the scripted
// toolkit of the tests. docs/windows.md explains how an adapter renders a window and delivers
// its events.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/UserInterface.h"
#include "ui/Controls.h"

namespace quillpress {

class Window;

struct FontChoice {
    std::string name;
    float size = 12;
    bool bold = false;
    bool italic = false;
};

class Toolkit : public UserInterface {
public:
    // The windows never call these two on the Toolkit: Application sends status texts into the
    // main window's status bar (then RepaintStatusBar) and error reports into frmErr (then
    // ShowModal). An adapter may still override them for code that holds it as a plain
    // UserInterface.
    void StatusText(std::string_view) override {}
    void ShowErrorReport(std::string_view) override {}

    // The colour chooser, preset with `colour`. Returns false when the user cancelled, and
    // `colour` then keeps the preset. Only the low 24 bits matter.
    virtual bool ChooseColour(ColourValue& colour) = 0;

    // The font chooser (screen fonts, no effects such as colour or underline), preset with
    // `font`. Returns false when the user cancelled, and `font` then keeps the preset.
    virtual bool ChooseFont(FontChoice& font) = 0;

    // The file chooser for opening an existing file. `filter` is pairs of description and
    // pattern separated by "|" (the blanks belong to the text); `filterIndex` is the pair shown
    // first, from 1. Gives the full path chosen, or nothing when cancelled.
    virtual std::optional<std::string> ChooseFileToOpen(std::string_view filter, int filterIndex) = 0;

    // The names of the installed screen fonts, in the system's order.
    virtual std::vector<std::string> ScreenFonts() = 0;

    // The mounted roots for the drive list, "/" first. The default reads the system's mount
    // table.
    virtual std::vector<std::string> MountedRoots();

    // Shows the program's main window (not modally) and returns; the front end then runs its
    // own event loop.
    virtual void ShowMainWindow(Window& window) = 0;

    // Shows a window modally: returns when the window has been hidden or unloaded by one of its
    // handlers (Window::isShown() is then false). An adapter renders the window's controls,
    // delivers the user's actions to its handlers, and re-reads the controls after each one.
    virtual void ShowModal(Window& window) = 0;

    // The window has been hidden (its controls stay) or unloaded (its controls go; the next
    // use loads it anew). An adapter ends the modal showing and may drop its widgets on unload.
    virtual void Hide(Window& window) = 0;
    virtual void Unload(Window& window) = 0;

    // The window's controls changed outside an event the adapter delivered (for example the
    // main window during start-up); the adapter refreshes what it shows. Default: nothing.
    virtual void Refresh(Window&) {}

    // The status bar changed; repaint it at once (a compile blocks every other event).
    virtual void RepaintStatusBar(const StatusBar& bar) = 0;

    // The focus goes to a control of a window, named as its member ("Dir1", "cboLang", ...).
    virtual void SetFocus(Window& window, std::string_view control) = 0;

    // The system beep; none where the front end cannot beep.
    virtual void Beep() = 0;

    // Opens the program's help page (a file of the program folder) at a topic: the member
    // name of the control that has the focus, empty for the page as a whole.
    virtual void OpenHelp(std::string_view helpPage, std::string_view topic) = 0;
};

}  // namespace quillpress
