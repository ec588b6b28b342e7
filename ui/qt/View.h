#pragma once

// The widget side of one window: its Qt widgets, each bound to a control of the window class.
// A binding reads its control into its widget (Pull) and turns what the user does with the
// widget into the control change and handler call of docs/windows.md, delivered through the
// toolkit. Widgets are named after their controls, which gives the help topics and lets tests
// find them.

#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScrollArea>
#include <QSize>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Controls.h"
#include "ui/Window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeView;
class QTimer;
class QFileSystemModel;

namespace quillpress::qt {

class QtToolkit;

// A multi-line box with this property set keeps its lines as they are (no wrapping), whatever
// its control says.
inline constexpr char KeepsLines[] = "keepsLines";
// A multi-line box with this property (a number of lines) asks for that many lines' height.
inline constexpr char LinesAsked[] = "linesAsked";

class Bindings {
public:
    Bindings(QtToolkit& toolkit, Window& window) : m_toolkit(toolkit), m_window(window) {}

    QLabel* label(Label& label, const char* name);
    QGroupBox* frame(Frame& frame, const char* name);
    // With `dropQueuedInput`, what the user does while the handler runs is dropped (Compile).
    QPushButton* button(Button& button, const char* name, std::function<void()> click,
                        bool dropQueuedInput = false);
    QCheckBox* check(CheckBox& box, const char* name, std::function<void()> click);
    // The buttons of `group` (those of one frame) are cleared when this one is chosen.
    QRadioButton* option(OptionButton& button, const char* name, std::function<void()> click,
                         std::vector<OptionButton*> group);
    // A QLineEdit, or a QPlainTextEdit for a multi-line box.
    QWidget* text(TextBox& box, const char* name);
    // An editable list; `click` runs when the user chooses an item (none: no handler).
    QComboBox* combo(ComboBox& combo, const char* name, std::function<void()> click);
    QLabel* swatch(ColourSwatch& swatch, const char* name);
    // The drive list and the folder tree of the main window, with the handlers they report to.
    QComboBox* drives(DriveList& drives, const char* name, std::function<void()> change);
    QTreeView* folders(FolderList& folders, const char* name, std::function<void()> change);

    // A reader of something a binding above does not cover.
    void onPull(std::function<void()> pull) { m_pulls.push_back(std::move(pull)); }
    // The name a screen reader gives `control`, read again at every Pull, for a control that no
    // caption or label names. A control that a label names (its buddy) takes the label's text,
    // a frame its caption, a button or box its own caption.
    void nameAs(QWidget* control, std::function<QString()> name);

    // A widget of the adapter's own (a Browse button) in the tab order.
    void Track(QWidget* widget) { m_order.push_back(widget); }
    // The tab order follows the order the widgets were made in, which is the visual order.
    void ChainTabOrder();

    void Pull();
    QWidget* Find(std::string_view name) const;
    // The member names of the bound controls (and the adapter's own widgets that have one).
    std::vector<std::string> Names() const;
    // The member name of the control a widget (or one of its parents) shows; "" when none.
    std::string NameOf(const QWidget* widget) const;
    bool pulling() const { return m_pulling; }

private:
    void Name(QWidget* widget, const char* name);
    void Deliver(const std::function<void()>& handler, bool dropQueuedInput = false);
    // Key releases in text boxes reach the window's Form_KeyUp.
    void WatchKeys(QWidget* widget);

    QtToolkit& m_toolkit;
    Window& m_window;
    std::vector<std::function<void()>> m_pulls;
    std::map<std::string, QWidget*, std::less<>> m_named;
    std::vector<QWidget*> m_order;
    bool m_pulling = false;
};

// The page of a window in a scroll area: on a screen too small for the window (a small screen,
// or one at a large scale) the window fits the screen and its page scrolls, so that every
// control stays in reach. Unlike QScrollArea's, its size hint is its page's, however large.
class ScrollingPage : public QScrollArea {
public:
    explicit ScrollingPage(QWidget* page);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab scrolls to the control it moves the focus to, as much of it as the view holds.
    bool focusNextPrevChild(bool next) override;

private:
    // Gives the page the room of the scroll area, and no less than it needs.
    void FitPage();
    void ScrollTo(const QWidget& control);
};

// What the toolkit holds for every window that has widgets.
class View {
public:
    View(QtToolkit& toolkit, Window& window)
        : bindings(toolkit, window), m_toolkit(toolkit), m_window(window) {}
    virtual ~View() = default;
    virtual QWidget& widget() = 0;
    Window& window() { return m_window; }
    void Pull();

    Bindings bindings;
    // The least size the window opens at, where the screen has room for it.
    QSize least;

protected:
    QtToolkit& m_toolkit;
    Window& m_window;
};

// A dialog: modal, its close box and Esc are the window's close box.
class DialogView : public QDialog, public View {
public:
    DialogView(QtToolkit& toolkit, Window& window);
    QWidget& widget() override { return *this; }
    // What the dialog's layout goes into: the page inside its scroll area.
    QWidget* page() const { return m_page; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_page;
};

// The main window, with its three-panel status bar.
class MainView : public QMainWindow, public View {
public:
    MainView(QtToolkit& toolkit, Window& window);
    QWidget& widget() override { return *this; }
    // Shows the panels at once, without waiting for the event loop, at most once in
    // StatusInterval: a compile sets a text for every page, and painting each one cost more
    // than the compile itself. A text that comes sooner waits and is painted when the interval
    // is over (by the event loop) or by FlushStatus, so the last text is always painted.
    void PaintStatus(const StatusBar& bar);
    // Paints the text that waits, if one does.
    void FlushStatus();
    static constexpr int StatusInterval = 16;  // milliseconds: about 60 paints a second
    QLabel* panels[3] = {};

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Paint(const StatusBar& bar);

    std::optional<StatusBar> m_waiting;
    QElapsedTimer m_sincePaint;
    QTimer* m_paintLater = nullptr;
};

// The widgets of a window class, laid out in the frames and groups of that window.
std::unique_ptr<View> MakeView(QtToolkit& toolkit, Window& window);

// Gives a window, its texts read in, the size that shows all of its content: what its layout
// asks for and at least `least`, wide enough for its title, tall enough for its wrapped labels
// at the width it gets, and within the available room of the screen (or of a screen of the
// given size) less a frame and title bar; a page that does not fit then scrolls.
void InitialSize(QWidget& window, QSize least);
void InitialSize(QWidget& window, QSize least, QSize screen);

// White or black, whichever contrasts more with `background`: the caption of a colour swatch.
QColor ReadableOn(const QColor& background);

// Qt's colour for a colour value (red in the lowest byte) and back.
QColor ToQColor(ColourValue value);
ColourValue FromQColor(const QColor& colour);

}  // namespace quillpress::qt
