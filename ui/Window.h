#pragma once

// What every window of the program has: a name, a caption, and the lifecycle of a loaded,
// shown, hidden and unloaded window.
//
// - Load(): when the window is not loaded, its controls take their design-time state and its
//   load step (Form_Load) runs; the window stays hidden. A load step that throws leaves the
//   window unloaded.
// - Show(): loads the window when needed, then shows it modally through the Toolkit; returns
//   when the window has been hidden or unloaded.
// - Hide(): the window disappears and keeps its controls (a modal showing ends).
// - Unload(): the unload step (Form_Unload) runs, the window disappears and its controls are
//   dropped: the next use loads it anew.
// - closeBox(): the user pressed the window's close box. By default the window is unloaded;
//   a window whose close box does more overrides it.

#include <string>

namespace quillpress {

class Toolkit;

class Window {
public:
    Window(Toolkit& toolkit, std::string name, std::string caption);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return m_name; }  // "frmMain", "frmEffects", ...
    bool isLoaded() const { return m_loaded; }
    bool isShown() const { return m_shown; }

    std::string Caption;

    void Load();
    void Show();
    void Hide();
    void Unload();
    virtual void closeBox();

    // Called by the Toolkit when the user released a key anywhere in the window (after the
    // adapter has written the new text into the control). Most windows ignore it.
    virtual void Form_KeyUp() {}

protected:
    // Puts every control into its design-time state (captions, tooltips, initial texts).
    virtual void Design() = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

    // A window that is shown as the program's main window, not modally.
    void MarkShown() { m_shown = true; }

    Toolkit& m_toolkit;

private:
    std::string m_name;
    std::string m_designCaption;
    bool m_loaded = false;
    bool m_shown = false;
};

}  // namespace quillpress
