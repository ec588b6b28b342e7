#include "ui/qt/View.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/qt/QtText.h"
#include "ui/qt/QtToolkit.h"

namespace quillpress::qt {
namespace {

// Text is centred vertically in each case; Left leaves the switch and shares the final return,
// which also catches a value outside the enumeration.
Qt::Alignment ToQtAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case TextAlignment::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case TextAlignment::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// The name a screen reader announces: a caption on one line, without the mark of a shortcut key.
void SetAccessibleName(QWidget* widget, QString name) {
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name.remove(QLatin1Char('&'));
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

// Spares Qt a tooltip-change event on each pull, since pulls run again after every delivered event
// and the tip is usually the same.
template <class W>
void SetIfChanged(W* widget, const QString& tip) {
    if (widget->toolTip() != tip) widget->setToolTip(tip);
}

// The display font of a text box: the toolkit's usual font unless the box names one.
QFont BoxFont(const QWidget* widget, const TextBox& box) {
    // Starts from the parent's font, not the widget's own, so a font set by an earlier pull does
    // not become the base of the next. An empty name or a size of 0 or less keeps that part of the
    // base.
    QFont font = widget->parentWidget() ? widget->parentWidget()->font() : QFont();
    if (!box.fontName.empty()) font.setFamily(ToQt(box.fontName));
    if (box.fontSize > 0) font.setPointSizeF(box.fontSize);
    return font;
}

// The relative luminance of a colour, 0 (black) to 1 (white), as contrast ratios are measured.
double Luminance(const QColor& colour) {
    // Undoes the gamma curve of one channel: near black it is a straight line, above that a power.
    // A channel of 128/255, about 0.502, becomes about 0.216, so mid grey is much darker in light
    // than its number suggests.
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// A multi-line box that shows whole lines at whatever height its window gives it: the part of a
// line that would be cut at the bottom is left blank instead.
class LinesBox : public QPlainTextEdit {
public:
    LinesBox() {
        // The blank below the last whole line is part of the box.
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }
    QSize sizeHint() const override {
        QSize hint = QPlainTextEdit::sizeHint();
        bool asked = false;
        const int lines = property(LinesAsked).toInt(&asked);
        if (asked && lines > 0)
            hint.setHeight(fontMetrics().lineSpacing() * lines + 2 * frameWidth() +
                           2 * static_cast<int>(document()->documentMargin()));
        return hint;
    }
    // A box of a few lines is as low as those lines, whatever its scroll bar would like.
    QSize minimumSizeHint() const override {
        QSize least = QPlainTextEdit::minimumSizeHint();
        if (property(LinesAsked).isValid()) least.setHeight(std::min(least.height(), sizeHint().height()));
        return least;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QPlainTextEdit::resizeEvent(event);
        // The lines start below the document's top margin and run to the bottom of the view.
        const int line = fontMetrics().lineSpacing();
        const int margin = static_cast<int>(document()->documentMargin());
        const int text = viewport()->height() + m_cut - margin;
        const int cut = line > 0 && text > line ? text % line : 0;
        if (cut == m_cut) return;
        m_cut = cut;
        setViewportMargins(0, 0, 0, cut);
    }
    void changeEvent(QEvent* event) override {
        QPlainTextEdit::changeEvent(event);
        // Another font gives other lines.
        if (event->type() == QEvent::FontChange) {
            QResizeEvent again(size(), size());
            resizeEvent(&again);
        }
    }

private:
    int m_cut = 0;
};

// The position of the item a list shows: its selected one, or else the item its edit field
// holds, so that the list opens there and the arrow keys go on from there.
int ShownPosition(const QComboBox& widget, const ComboBox& combo, const QString& shown) {
    if (combo.listIndex >= 0 || shown.isEmpty()) return combo.listIndex;
    const int exact = widget.findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return exact >= 0 ? exact : widget.findText(shown, Qt::MatchFixedString);
}

// The counterpart of the QFile::decodeName used when the folder tree is pulled: the path leaves Qt
// in the file system's own encoding, so it can be compared byte for byte with the path the control
// holds.
std::string PathBytes(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

// The two ratios meet at a luminance of about 0.18. Pure blue has 0.0722, giving 8.6 for white
// against 2.4 for black, so white is chosen; mid grey has about 0.216, giving 3.9 against 5.3, so
// black is. A tie goes to white.
QColor ReadableOn(const QColor& background) {
    const double lum = Luminance(background);
    // The contrast ratios of white and of black text on it; the higher one wins.
    const double onWhite = 1.05 / (lum + 0.05);
    const double onBlack = (lum + 0.05) / 0.05;
    return onWhite >= onBlack ? QColor(Qt::white) : QColor(Qt::black);
}

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0xFF8000 gives red 0, green
// 128, blue 255. Bits above the lowest 24 are ignored.
QColor ToQColor(ColourValue value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The inverse of ToQColor for opaque colours; the alpha of the QColor is dropped.
ColourValue FromQColor(const QColor& colour) {
    return static_cast<ColourValue>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

// ---- Bindings -----------------------------------------------------------------------------------

void Bindings::Name(QWidget* widget, const char* name) {
    // NameOf recognises a widget by this object name, read back as UTF-8, so names have to be
    // plain ASCII to survive the trip. If a name is used twice, lookups find the later widget,
    // while both stay in the tab order.
    widget->setObjectName(QString::fromLatin1(name));
    m_named[name] = widget;
    m_order.push_back(widget);
}

void Bindings::Deliver(const std::function<void()>& handler, bool dropQueuedInput) {
    // A signal raised while Pull is writing comes from the program, not the user; delivering it
    // would run a handler and start another round of pulls inside this one.
    if (m_pulling) return;
    m_toolkit.Deliver(m_window, handler, dropQueuedInput);
}

// Tab follows the order in which the builders were called. Widgets that take no focus, such as
// labels, are skipped, so the chain links their neighbours directly. Call it once the widgets are
// laid out in their window, since Qt links only widgets of the same window.
void Bindings::ChainTabOrder() {
    QWidget* previous = nullptr;
    for (QWidget* widget : m_order) {
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// Reports key releases to the window's Form_KeyUp. The character was inserted on the key press, so
// the control already holds the new text when the handler runs.
void Bindings::WatchKeys(QWidget* widget) {
    struct KeyWatch : QObject {
        KeyWatch(QObject* parent, std::function<void()> released)
            : QObject(parent), m_released(std::move(released)) {}
        bool eventFilter(QObject*, QEvent* event) override {
            // A held key sends repeated releases; those are skipped, so holding a key down leads
            // to one call, when it is let go.
            if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                m_released();
            // Returning false lets the widget handle the event as well.
            return false;
        }
        std::function<void()> m_released;
    };
    // The watch is a child of the widget it filters, so Qt deletes both together.
    widget->installEventFilter(new KeyWatch(widget, [this] { Deliver([this] { m_window.Form_KeyUp(); }); }));
}

// The pull keeps a reference to the control, as in the other builders, so the window's controls
// must outlive these bindings. Plain text format makes Qt show a caption with "<" in it literally
// instead of reading it as markup.
QLabel* Bindings::label(Label& label, const char* name) {
    auto* widget = new QLabel;
    Name(widget, name);
    widget->setTextFormat(Qt::PlainText);
    widget->setWordWrap(true);
    // The label is created without a parent, and making a parentless widget visible opens it as a
    // window of its own. It therefore has to be in a layout before the first pull.
    m_pulls.push_back([widget, &label] {
        const QString caption = ToQtLines(label.caption);
        if (widget->text() != caption) widget->setText(caption);
        widget->setVisible(label.visible);
    });
    return widget;
}

QGroupBox* Bindings::frame(Frame& frame, const char* name) {
    auto* widget = new QGroupBox;
    Name(widget, name);
    m_pulls.push_back([widget, &frame] {
        widget->setTitle(ToQt(frame.caption));
        SetAccessibleName(widget, widget->title());
        SetIfChanged(widget, ToQtLines(frame.tooltip));
        widget->setEnabled(frame.enabled);
    });
    return widget;
}

QPushButton* Bindings::button(Button& button, const char* name, std::function<void()> click,
                              bool dropQueuedInput) {
    auto* widget = new QPushButton;
    Name(widget, name);
    // Enter presses the focused button and no other (HandleEnter), so no button may take the
    // look of a dialog's default button, which Enter would press from anywhere.
    widget->setAutoDefault(false);
    QObject::connect(widget, &QPushButton::clicked, widget,
                     [this, click, dropQueuedInput] { Deliver(click, dropQueuedInput); });
    m_pulls.push_back([widget, &button] {
        widget->setText(ToQt(button.caption));
        SetAccessibleName(widget, widget->text());
        SetIfChanged(widget, ToQtLines(button.tooltip));
        widget->setEnabled(button.enabled);
    });
    return widget;
}

QCheckBox* Bindings::check(CheckBox& box, const char* name, std::function<void()> click) {
    auto* widget = new QCheckBox;
    Name(widget, name);
    // Qt has toggled the widget; the control takes the toolkit's toggle, then the handler runs,
    // and the next Pull shows whatever the handler left.
    QObject::connect(widget, &QCheckBox::clicked, widget, [this, &box, click] {
        Deliver([&box, click] {
            box.Toggle();
            click();
        });
    });
    m_pulls.push_back([widget, &box] {
        widget->setText(ToQt(box.caption));
        SetAccessibleName(widget, widget->text());
        SetIfChanged(widget, ToQtLines(box.tooltip));
        widget->setCheckState(box.value == 1   ? Qt::Checked
                              : box.value == 2 ? Qt::PartiallyChecked
                                               : Qt::Unchecked);
        widget->setEnabled(box.enabled);
    });
    return widget;
}

QRadioButton* Bindings::option(OptionButton& button, const char* name, std::function<void()> click,
                               std::vector<OptionButton*> group) {
    auto* widget = new QRadioButton;
    Name(widget, name);
    // Exclusive as option buttons are (a screen reader announces a radio button only then); the
    // window still decides which button is selected, and it may be none.
    widget->setAutoExclusive(true);
    QObject::connect(widget, &QRadioButton::clicked, widget, [this, &button, group, click] {
        Deliver([&button, group, click] {
            for (OptionButton* other : group) other->value = false;
            button.value = true;
            click();
        });
    });
    m_pulls.push_back([widget, &button] {
        widget->setText(ToQt(button.caption));
        SetAccessibleName(widget, widget->text());
        SetIfChanged(widget, ToQtLines(button.tooltip));
        if (!button.value && widget->isChecked()) {
            // The selected button of an exclusive group cannot be cleared otherwise.
            widget->setAutoExclusive(false);
            widget->setChecked(false);
            widget->setAutoExclusive(true);
        } else {
            widget->setChecked(button.value);
        }
        widget->setEnabled(button.enabled);
    });
    return widget;
}

QWidget* Bindings::text(TextBox& box, const char* name) {
    if (box.multiLine) {
        auto* widget = new LinesBox;
        Name(widget, name);
        widget->setTabChangesFocus(true);
        QObject::connect(widget, &QPlainTextEdit::textChanged, widget, [this, widget, &box] {
            if (m_pulling) return;
            box.text = FromQtLines(widget->toPlainText(), box.text);
        });
        WatchKeys(widget);
        m_pulls.push_back([widget, &box] {
            const QString shown = ToQtLines(box.text);
            if (widget->toPlainText() != shown) widget->setPlainText(shown);
            widget->setReadOnly(box.readOnly);
            widget->setEnabled(box.enabled);
            if (!widget->property(KeepsLines).toBool())
                widget->setLineWrapMode(box.horizontalScrollBar ? QPlainTextEdit::NoWrap
                                                                : QPlainTextEdit::WidgetWidth);
            widget->setVerticalScrollBarPolicy(box.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAsNeeded);
            SetIfChanged(widget, ToQtLines(box.tooltip));
            if (!box.fontName.empty() || box.fontSize > 0) {
                const QFont font = BoxFont(widget, box);
                if (widget->font() != font) widget->setFont(font);
            }
        });
        return widget;
    }
    auto* widget = new QLineEdit;
    Name(widget, name);
    QObject::connect(widget, &QLineEdit::textEdited, widget,
                     [&box](const QString& typed) { box.text = FromQt(typed, box.text); });
    WatchKeys(widget);
    m_pulls.push_back([widget, &box] {
        const QString shown = ToQt(box.text);
        if (widget->text() != shown) widget->setText(shown);
        widget->setReadOnly(box.readOnly);
        widget->setEnabled(box.enabled);
        widget->setAlignment(ToQtAlignment(box.alignment));
        SetIfChanged(widget, ToQtLines(box.tooltip));
        if (!box.fontName.empty() || box.fontSize > 0) {
            const QFont font = BoxFont(widget, box);
            if (widget->font() != font) widget->setFont(font);
        }
    });
    return widget;
}

QComboBox* Bindings::combo(ComboBox& combo, const char* name, std::function<void()> click) {
    auto* widget = new QComboBox;
    Name(widget, name);
    widget->setEditable(true);
    widget->setInsertPolicy(QComboBox::NoInsert);
    widget->setCompleter(nullptr);
    widget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    widget->setMinimumContentsLength(12);
    QObject::connect(widget, &QComboBox::activated, widget, [this, &combo, click](int position) {
        Deliver([&combo, click, position] {
            combo.Select(position);
            if (click) click();
        });
    });
    QObject::connect(widget->lineEdit(), &QLineEdit::textEdited, widget,
                     [&combo](const QString& typed) { combo.Type(FromQt(typed, combo.text)); });
    WatchKeys(widget->lineEdit());
    m_pulls.push_back([widget, &combo] {
        QStringList items;
        items.reserve(static_cast<qsizetype>(combo.items.size()));
        for (const auto& item : combo.items) items << ToQt(item);
        bool same = widget->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i) same = widget->itemText(i) == items[i];
        if (!same) {
            widget->clear();
            widget->addItems(items);
        }
        const QString shown = ToQt(combo.text);
        const int position = ShownPosition(*widget, combo, shown);
        if (widget->currentIndex() != position) widget->setCurrentIndex(position);
        if (widget->currentText() != shown) widget->setEditText(shown);
        widget->setEnabled(combo.enabled);
        SetIfChanged(widget, ToQtLines(combo.tooltip));
    });
    return widget;
}

QLabel* Bindings::swatch(ColourSwatch& swatch, const char* name) {
    auto* widget = new QLabel;
    Name(widget, name);
    widget->setTextFormat(Qt::PlainText);
    widget->setAlignment(Qt::AlignCenter);
    widget->setFrameShape(QFrame::Box);
    // Without this a label does not paint its Window colour, and the swatch would show its
    // parent's background.
    widget->setAutoFillBackground(true);
    widget->setMinimumWidth(widget->fontMetrics().horizontalAdvance(QStringLiteral("Default")) * 2);
    m_pulls.push_back([widget, &swatch] {
        QPalette palette = widget->palette();
        const QColor colour = ToQColor(swatch.backColour);
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::WindowText, ReadableOn(colour));
        widget->setPalette(palette);
        widget->setText(ToQt(swatch.caption));
    });
    return widget;
}

QComboBox* Bindings::drives(DriveList& drives, const char* name, std::function<void()> change) {
    auto* widget = new QComboBox;
    Name(widget, name);
    QObject::connect(widget, &QComboBox::activated, widget, [this, &drives, change](int position) {
        Deliver([&drives, change, position] {
            // The position refers to the list as last pulled; the test covers a control whose list
            // has become shorter since, and then neither the drive nor the handler is touched.
            if (position < 0 || static_cast<size_t>(position) >= drives.drives.size()) return;
            drives.drive = drives.drives[static_cast<size_t>(position)];
            change();
        });
    });
    m_pulls.push_back([widget, &drives] {
        QStringList items;
        for (const auto& drive : drives.drives) items << ToQt(drive);
        bool same = widget->count() == items.size();
        for (int i = 0; same && i < items.size(); ++i) same = widget->itemText(i) == items[i];
        if (!same) {
            widget->clear();
            widget->addItems(items);
        }
        // A drive that is not in the list gives -1, which shows an empty selection rather than a
        // wrong drive.
        widget->setCurrentIndex(static_cast<int>(widget->findText(ToQt(drives.drive))));
        widget->setEnabled(drives.enabled);
    });
    return widget;
}

QTreeView* Bindings::folders(FolderList& folders, const char* name, std::function<void()> change) {
    auto* widget = new QTreeView;
    Name(widget, name);
    auto* model = new QFileSystemModel(widget);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setReadOnly(true);
    // The model starts reading folders once it has a root path. Being read-only, it lets nobody
    // rename or move a folder through the tree.
    model->setRootPath(QStringLiteral("/"));
    widget->setModel(model);
    // Column 0 holds the name; the columns with size, type and date are hidden.
    for (int column = 1; column < model->columnCount(); ++column) widget->hideColumn(column);
    widget->header()->hide();
    widget->setSortingEnabled(true);
    widget->sortByColumn(0, Qt::AscendingOrder);
    // Four lines are enough to find the way; the window grows the tree with the screen.
    widget->setMinimumHeight(widget->fontMetrics().height() * 4);
    QObject::connect(widget->selectionModel(), &QItemSelectionModel::currentChanged, widget,
                     [this, model, &folders, change](const QModelIndex& current) {
                         // Setting the current index in the pull raises this signal too, hence the
                         // flag. The comparison of paths below keeps a move to the folder already
                         // held from running the handler.
                         if (m_pulling || !current.isValid()) return;
                         const std::string path = PathBytes(model->filePath(current));
                         if (path == folders.path) return;
                         Deliver([&folders, change, path] {
                             folders.path = path;
                             change();
                         });
                     });
    // The folders are read in the background: once those on the way to the current folder are
    // in, the current folder is brought back into view.
    QObject::connect(
        model, &QFileSystemModel::directoryLoaded, widget, [widget, model](const QString& loaded) {
            const QModelIndex current = widget->currentIndex();
            if (!current.isValid()) return;
            const QString path = model->filePath(current);
            // Acts when the loaded folder is the current one or lies above it. The added slash
            // makes "/home" match "/home/docs" but not "/homework"; the root already ends in one,
            // so it is not doubled.
            if (path == loaded ||
                path.startsWith(loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/')))
                widget->scrollTo(current);
        });
    m_pulls.push_back([widget, model, &folders] {
        const QModelIndex index = model->index(QFile::decodeName(QByteArray::fromStdString(folders.path)));
        // A path the model cannot find gives an invalid index, and the tree then keeps its current
        // folder. Scrolling only on a change leaves the user's own scroll position alone after
        // other events.
        if (index.isValid() && widget->currentIndex() != index) {
            widget->setCurrentIndex(index);
            widget->scrollTo(index);
        }
        widget->setEnabled(folders.enabled);
    });
    return widget;
}

void Bindings::nameAs(QWidget* control, std::function<QString()> name) {
    m_pulls.push_back([control, name = std::move(name)] { SetAccessibleName(control, name()); });
}

void Bindings::Pull() {
    m_pulling = true;
    for (auto& pull : m_pulls) pull();
    // A box or list is named by the label that names it; Qt would name a list by its entry.
    for (const auto& entry : m_named)
        if (auto* label = qobject_cast<QLabel*>(entry.second); label && label->buddy())
            SetAccessibleName(label->buddy(), label->text());
    m_pulling = false;
}

// Gives null for an unknown name, so callers have to test the result.
QWidget* Bindings::Find(std::string_view name) const {
    auto it = m_named.find(name);
    return it == m_named.end() ? nullptr : it->second;
}

std::vector<std::string> Bindings::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : m_named) names.push_back(entry.first);
    return names;
}

// Climbs from the widget to the nearest named control, so a part inside a control, such as the
// viewport of a tree, answers with that control's name. Comparing the pointer as well rules out a
// widget that merely shares the name. A null widget or one outside every control gives "".
std::string Bindings::NameOf(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget()) {
        std::string name = widget->objectName().toStdString();
        auto it = m_named.find(name);
        if (it != m_named.end() && it->second == widget) return name;
    }
    return {};
}

// ---- views --------------------------------------------------------------------------------------

void View::Pull() {
    QWidget& shown = widget();
    const QString caption = ToQt(m_window.Caption);
    if (shown.windowTitle() != caption) shown.setWindowTitle(caption);
    bindings.Pull();
}

namespace {
// F1 opens the help at the control that has the focus. A key event stops at its window, so
// a dialog's F1 never reaches the main window behind it.
bool HandleHelpKey(QKeyEvent* event, QWidget& host, QtToolkit& toolkit, Window& window) {
    // The focused widget sees a key first, so this handles an F1 it left alone. With the focus on
    // no known control, the name stays empty.
    if (event->key() != Qt::Key_F1) return false;
    std::string control;
    toolkit.WindowOfWidget(host.focusWidget(), &control);
    toolkit.HelpFor(window, control);
    event->accept();
    return true;
}

// Enter presses the button that has the focus and nothing else, so typing in a box and pressing
// Enter never closes a dialog behind the user's back.
bool HandleEnter(QKeyEvent* event, QWidget& host) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // animateClick shows the button pressed and clicks a moment later from the event loop, so the
    // handler runs after this key event has returned.
    if (auto* button = qobject_cast<QPushButton*>(host.focusWidget()); button && button->isEnabled())
        button->animateClick();
    // Accepted even when no button was pressed, which keeps QDialog from pressing its default
    // button. A multi-line box that can be edited uses Enter for a new line itself, so that key
    // does not arrive here.
    event->accept();
    return true;
}
}  // namespace

ScrollingPage::ScrollingPage(QWidget* page) {
    setObjectName(QStringLiteral("windowPage"));
    setFrameShape(QFrame::NoFrame);
    // The page is sized here: QScrollArea's own resizing keeps a page of wrapped labels at its
    // preferred height, and would scroll where the page could still shrink.
    setWidgetResizable(false);
    setWidget(page);
    page->installEventFilter(this);
}

bool ScrollingPage::eventFilter(QObject* watched, QEvent* event) {
    // What the page holds changed its size (a longer text, a font).
    if (watched == widget() && event->type() == QEvent::LayoutRequest) FitPage();
    return QScrollArea::eventFilter(watched, event);
}

void ScrollingPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    FitPage();
}

bool ScrollingPage::focusNextPrevChild(bool next) {
    if (!QScrollArea::focusNextPrevChild(next)) return false;
    // QScrollArea brings the control's text cursor into view, which for a list or tree is its
    // current item, wherever that has scrolled to: the control itself is what the user looks for.
    if (QWidget* focused = focusWidget(); focused && widget() && widget()->isAncestorOf(focused))
        ScrollTo(*focused);
    return true;
}

void ScrollingPage::ScrollTo(const QWidget& control) {
    const QRect place(control.mapTo(widget(), QPoint(0, 0)), control.size());
    auto scroll = [](QScrollBar* bar, int start, int length, int view) {
        if (length > view || start < bar->value())
            bar->setValue(start);
        else if (start + length > bar->value() + view)
            bar->setValue(start + length - view);
    };
    scroll(horizontalScrollBar(), place.x(), place.width(), viewport()->width());
    scroll(verticalScrollBar(), place.y(), place.height(), viewport()->height());
}

void ScrollingPage::FitPage() {
    QWidget* page = widget();
    if (!page) return;
    QLayout* layout = page->layout();
    const QSize least = page->minimumSizeHint().expandedTo(page->minimumSize());
    // The least height at a width: wrapped labels need more lines when narrower.
    auto leastHeight = [&](int width) {
        if (!layout || !layout->hasHeightForWidth()) return least.height();
        return std::max(least.height(), layout->totalMinimumHeightForWidth(width));
    };
    const QSize room = maximumViewportSize();
    const int across = verticalScrollBar()->sizeHint().width();
    const int down = horizontalScrollBar()->sizeHint().height();
    int width = std::max(room.width(), least.width());
    int height = leastHeight(width);
    bool scrollsDown = height > room.height();
    if (scrollsDown && width == room.width()) {
        // The scroll bar takes its width from the page.
        width = std::max(room.width() - across, least.width());
        height = leastHeight(width);
    }
    const bool scrollsAcross = width > room.width() - (scrollsDown ? across : 0);
    height = std::max(height, room.height() - (scrollsAcross ? down : 0));
    if (page->size() != QSize(width, height)) page->resize(width, height);
}

QSize ScrollingPage::sizeHint() const {
    const QWidget* page = widget();
    if (!page) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return page->sizeHint().expandedTo(page->minimumSizeHint()) + QSize(frame, frame);
}

DialogView::DialogView(QtToolkit& toolkit, Window& window) : View(toolkit, window), m_page(new QWidget) {
    setObjectName(QString::fromStdString(window.name()));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new ScrollingPage(m_page));
}

void DialogView::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the dialog on screen; whether it goes is up to the window's
    // closeBox, which may refuse.
    event->ignore();
    m_toolkit.Deliver(m_window, [this] { m_window.closeBox(); });
}

// QDialog calls this for Escape. The base version is not called, because it would hide the dialog
// without asking the window.
void DialogView::reject() {
    m_toolkit.Deliver(m_window, [this] { m_window.closeBox(); });
}

void DialogView::keyPressEvent(QKeyEvent* event) {
    if (HandleHelpKey(event, *this, m_toolkit, m_window) || HandleEnter(event, *this)) return;
    QDialog::keyPressEvent(event);
}

MainView::MainView(QtToolkit& toolkit, Window& window) : View(toolkit, window) {
    setObjectName(QString::fromStdString(window.name()));
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QLabel;
        panels[i]->setObjectName(QStringLiteral("Sb%1").arg(i + 1));
        panels[i]->setTextFormat(Qt::PlainText);
        // The progress panel takes the room the encoding panels leave; it gives it up first on
        // a narrow screen.
        if (i == 0)
            panels[i]->setMinimumWidth(panels[i]->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 12);
        statusBar()->addWidget(panels[i], i == 0 ? 1 : 0);
    }
    m_paintLater = new QTimer(this);
    m_paintLater->setSingleShot(true);
    connect(m_paintLater, &QTimer::timeout, this, [this] { FlushStatus(); });
}

// Limits repainting when a handler reports progress quickly. Within StatusInterval of the last
// paint the text is kept, each newer one replacing the one before, so intermediate texts may never
// be shown.
void MainView::PaintStatus(const StatusBar& bar) {
    if (m_sincePaint.isValid() && m_sincePaint.elapsed() < StatusInterval) {
        m_waiting = bar;
        // A running timer is not restarted, otherwise a steady stream of texts would keep
        // postponing the paint. The wait is what remains of the interval, and max covers the case
        // that it ran out between the two readings of the clock.
        if (!m_paintLater->isActive())
            m_paintLater->start(std::max(0, StatusInterval - static_cast<int>(m_sincePaint.elapsed())));
        return;
    }
    Paint(bar);
}

void MainView::FlushStatus() {
    if (!m_waiting) return;
    // Moved out first because Paint empties m_waiting at once; a reference into it would be dead
    // before the panels were read.
    const StatusBar bar = std::move(*m_waiting);
    Paint(bar);
}

void MainView::Paint(const StatusBar& bar) {
    // This text is the newest, so whatever was waiting is dropped and its timer stopped; otherwise
    // an older text could overwrite it later.
    m_waiting.reset();
    m_paintLater->stop();
    for (int i = 0; i < 3; ++i) {
        const QString text = ToQt(bar.panels[static_cast<size_t>(i)]);
        if (panels[i]->text() == text) continue;
        panels[i]->setText(text);
        // repaint draws immediately, whereas setText alone waits for the event loop, which does
        // not run while a long handler is busy.
        panels[i]->repaint();
    }
    m_sincePaint.start();
}

void MainView::closeEvent(QCloseEvent* event) {
    // As in the dialogs, Qt must not close the window by itself: closeBox decides.
    event->ignore();
    m_toolkit.Deliver(m_window, [this] { m_window.closeBox(); });
}

void MainView::keyPressEvent(QKeyEvent* event) {
    if (HandleHelpKey(event, *this, m_toolkit, m_window) || HandleEnter(event, *this)) return;
    QMainWindow::keyPressEvent(event);
}

}  // namespace quillpress::qt
