#pragma once

// The Toolkit of the desktop program: a Qt widget for every window class of ui/, Qt's standard
// choosers and message boxes. The adapter only renders and routes: it writes what the user did
// into the window's controls, calls the window's handler and reads every shown window again
// (docs/windows.md); every rule stays in the window classes.
//
// - ShowModal runs a nested event loop until the window is hidden or unloaded.
// - ProgramEnd thrown by a handler never crosses Qt: the toolkit keeps it, leaves every event
//   loop, and rethrows it where a modal showing returns, so it unwinds the handlers that were
//   waiting; Run() then returns its exit status.
// - While a handler of the main window runs (a compile, above all) the main window takes no
//   input: events that arrive meanwhile are dropped, so no second compile can start.
// - Tests and the screenshot mode answer modal widgets through onModalShown.
// - Help opens in the program's own help window (HelpViewer), above the window that asked.

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/Toolkit.h"
#include "ui/Window.h"
#include "ui/qt/HelpViewer.h"

class QWidget;
class QDialog;
class QEventLoop;
class QObject;

namespace quillpress::qt {

class View;
class MainView;

class QtToolkit : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    // --- Toolkit ---------------------------------------------------------------------------
    Answer MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                      MessageButtons buttons) override;
    std::string InputBox(std::string_view prompt, std::string_view title, std::string_view proposed) override;
    bool ChooseColour(ColourValue& colour) override;
    bool ChooseFont(FontChoice& font) override;
    std::optional<std::string> ChooseFileToOpen(std::string_view filter, int filterIndex) override;
    std::vector<std::string> ScreenFonts() override;
    void ShowMainWindow(Window& window) override;
    void ShowModal(Window& window) override;
    void Hide(Window& window) override;
    void Unload(Window& window) override;
    void Refresh(Window& window) override;
    void RepaintStatusBar(const StatusBar& bar) override;
    void SetFocus(Window& window, std::string_view control) override;
    void Beep() override;
    void OpenHelp(std::string_view helpPage, std::string_view topic) override;

    // --- for the front end -----------------------------------------------------------------
    // The help page that F1 opens in a dialog (the main window's help names it itself).
    void setHelpPage(std::string path) { m_helpPage = std::move(path); }
    // The main event loop; returns the exit status of the ProgramEnd that ended the run.
    int Run();
    // The ProgramEnd that ended the run, if one did.
    const std::optional<ProgramEnd>& programEnd() const { return m_end; }
    // Drops every widget; no event reaches a window afterwards. Call before the windows go.
    void Shutdown();

    // Called from the event loop just after a modal widget appears: message boxes, input
    // boxes, choosers and the windows' dialogs.
    std::function<void(QWidget&)> onModalShown;

    // The widget of a window (built when needed, with its controls read in); for tests and
    // screenshots.
    QWidget* WidgetOf(Window& window);
    // The widget of a control of a shown window, by member name; null when there is none.
    QWidget* ControlWidget(Window& window, std::string_view control);
    // The help window, once OpenHelp has shown it; null before, or once its owner is gone.
    HelpViewer* helpViewer() const { return m_help; }

    // --- for the views ---------------------------------------------------------------------
    // Delivers one event: runs the handler, then reads every window again. With
    // `dropQueuedInput` the input that queued up for the main window meanwhile is dropped.
    void Deliver(Window& window, const std::function<void()>& handler, bool dropQueuedInput = false);
    // Reads the controls of every window that has a widget.
    void SyncAll();
    // Runs a modal Qt dialog, telling onModalShown about it.
    int ExecModal(QDialog& dialog);
    // F1 in a window: its own help topic, "<window>.<control>" in a dialog.
    void HelpFor(Window& window, const std::string& control);
    // The window a widget belongs to, with the member name of its control ("" when none).
    Window* WindowOfWidget(QWidget* widget, std::string* control);

private:
    View* ViewOf(const Window& window) const;
    View& EnsureView(Window& window);
    QWidget* DialogParent() const;
    void Announce(QWidget& widget);
    void EndRun(const ProgramEnd& end);
    // Paints the status text that waits for its turn, before anything else is shown.
    void FlushStatus();
    void FocusChanged(QWidget* now);

    std::map<const Window*, std::unique_ptr<View>> m_views;
    // The modal showings under way, innermost last.
    struct Showing {
        Window* window;
        QEventLoop* loop;
    };
    std::vector<Showing> m_showings;
    Window* m_main = nullptr;
    bool m_mainBusy = false;
    bool m_closing = false;
    bool m_running = false;
    std::optional<ProgramEnd> m_end;
    std::string m_helpPage;
    QObject* m_focusWatch = nullptr;
    // Owned by the window it was opened over, so that a modal dialog does not block it.
    QPointer<HelpViewer> m_help;
};

}  // namespace quillpress::qt
