/*
 * Builds a help window around a QTextBrowser and wires its controls together. The browser keeps
 * the page, the history and the text cursor; the viewer stores none of these itself. Open gives it
 * an address, the history buttons drive it directly, and Find moves its cursor, so each search
 * continues from where the last one, or the user's click, left it.
 */
#include "ui/qt/HelpViewer.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillpress::qt {

// Qt::Window makes this a window of its own even when it has a parent, which still owns it.
HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(tr("Quillpress Help"));
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("helpPage"));
    // Addresses on the web open in the user's browser; the guide itself needs no network.
    m_browser->setOpenExternalLinks(true);

    m_back = new QToolButton;
    m_back->setObjectName(QStringLiteral("helpBack"));
    m_back->setText(tr("Back"));
    m_back->setShortcut(QKeySequence::Back);
    // Disabled while there is no history; the browser's backwardAvailable signal, connected below,
    // switches it from then on.
    m_back->setEnabled(false);
    m_forward = new QToolButton;
    m_forward->setObjectName(QStringLiteral("helpForward"));
    m_forward->setText(tr("Forward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    auto* findLabel = new QLabel(tr("&Find:"));
    m_find = new QLineEdit;
    m_find->setObjectName(QStringLiteral("helpFind"));
    m_find->setClearButtonEnabled(true);
    findLabel->setBuddy(m_find);
    auto* next = new QPushButton(tr("Find &Next"));
    next->setObjectName(QStringLiteral("helpFindNext"));
    next->setAutoDefault(false);

    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("helpClose"));
    close->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addSpacing(12);
    bar->addWidget(findLabel);
    bar->addWidget(m_find, 1);
    bar->addWidget(next);
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(close);
    // Installing the layout on this widget makes it the parent of the widgets created above
    // without one, so they are deleted with it.
    auto* page = new QVBoxLayout(this);
    page->addLayout(bar);
    page->addWidget(m_browser, 1);
    page->addLayout(closing);

    connect(close, &QPushButton::clicked, this, &QWidget::close);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // returnPressed carries no modifier keys, so the Shift state is read when the signal arrives.
    connect(m_find, &QLineEdit::returnPressed, this,
            [this] { Find(m_find->text(), QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(next, &QPushButton::clicked, this, [this] { Find(m_find->text()); });
    auto* findKey = new QAction(this);
    findKey->setShortcut(QKeySequence::Find);
    connect(findKey, &QAction::triggered, m_find, [this] {
        m_find->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old search text lets typing replace it.
        m_find->selectAll();
    });
    // The shortcut works only once the action is added to a widget; being its parent is not
    // enough.
    addAction(findKey);
    resize(720, 560);
}

// Receives the keys that the focused child widget leaves unhandled; those not matched here go on
// to QWidget.
void HelpViewer::keyPressEvent(QKeyEvent* event) {
    // Esc and Ctrl+W close the window, as they close a dialog and a browser's tab.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpViewer::Open(const QString& page, const QString& topic) {
    QUrl url = QUrl::fromLocalFile(page);
    if (!topic.isEmpty()) url.setFragment(topic);
    // The comparison includes the fragment: another topic on the same page counts as a new address
    // and goes through setSource.
    if (m_browser->source() == url) {
        // The same topic again: back to it, wherever the user has scrolled since.
        if (!topic.isEmpty()) m_browser->scrollToAnchor(topic);
        return;
    }
    m_browser->setSource(url);
}

// Searches from the cursor to one end of the page, then once more from the opposite end. With a
// single match already selected, the first search fails and the second finds that same match
// again, so the result is still true.
bool HelpViewer::Find(const QString& text, bool backward) {
    if (text.isEmpty()) return false;
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_browser->find(text, flags)) return true;
    // Round again from the other end.
    QTextCursor cursor = m_browser->textCursor();
    // Moving the cursor also drops the selection. textCursor() returned a copy, so the browser
    // sees the move only after setTextCursor.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(cursor);
    return m_browser->find(text, flags);
}

}  // namespace quillpress::qt
