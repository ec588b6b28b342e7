#pragma once

// The window that shows the user's guide inside the program, offline and on every desktop (a
// system browser may drop the topic of the address, or not start at all): the page in a
// QTextBrowser, with Back, Forward, a find box and Close. Enter in the find box finds the next
// match, Shift+Enter the one before, from the top again after the last one. Close, Esc and
// Ctrl+W close the window.

#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace quillpress::qt {

class HelpViewer : public QWidget {
public:
    explicit HelpViewer(QWidget* parent);

    // Shows `page` (a local file) at the anchor `topic`, or at its top when `topic` is empty;
    // the page shown before stays in the Back history.
    void Open(const QString& page, const QString& topic);
    // Selects the next match of `text` after the selection (the one before with `backward`);
    // false when the page has none.
    bool Find(const QString& text, bool backward = false);

    QTextBrowser* browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_browser;
    QLineEdit* m_find;
    QToolButton* m_back;
    QToolButton* m_forward;
};

}  // namespace quillpress::qt
