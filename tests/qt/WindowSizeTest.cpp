// The windows open large enough to show all of their content where the screen has room for it,
// and inside the screen where it has not; their pages then scroll, so that every control stays
// in reach. The same tests run at the screen scales 1, 1.5 and 2 (QT_SCALE_FACTOR) on screens of
// 800x600, 1280x800 and 1600x1200 pixels (see CMakeLists.txt): down to 400x300 logical pixels.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTreeView>
#include <sstream>

#include "tests/qt/QtFixture.h"
#include "ui/qt/Screenshots.h"

namespace quillpress::testing {
namespace {

// The height a control needs to show its text at its present width; a box of many lines scrolls,
// and two of its lines are enough.
int NeededHeight(const QWidget& control) {
    if (auto* label = qobject_cast<const QLabel*>(&control); label && label->wordWrap())
        return label->heightForWidth(label->width());
    if (auto* box = qobject_cast<const QPlainTextEdit*>(&control))
        return box->fontMetrics().lineSpacing() * 2 + 2 * box->frameWidth() +
               2 * static_cast<int>(box->document()->documentMargin());
    return control.minimumSizeHint().height();
}

// The width a control needs: a caption or a label that does not wrap is shown whole; a text
// box scrolls its text, so its smallest usable width is enough.
int NeededWidth(const QWidget& control) {
    if (auto* label = qobject_cast<const QLabel*>(&control))
        return label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
    if (qobject_cast<const QAbstractButton*>(&control)) return control.sizeHint().width();
    return control.minimumSizeHint().width();
}

// Every label, text box, list, tree and button of `window` that shows and is cut: smaller than
// its text needs, or reaching out of a frame or the window.
std::vector<std::string> ClippedControls(QWidget& window) {
    std::vector<std::string> clipped;
    auto* scroller = window.findChild<QScrollArea*>(QStringLiteral("windowPage"));
    const QWidget* page = scroller ? scroller->widget() : nullptr;
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const bool checked = qobject_cast<QLabel*>(control) || qobject_cast<QLineEdit*>(control) ||
                             qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                             qobject_cast<QAbstractButton*>(control) || qobject_cast<QTreeView*>(control);
        if (!checked || control->objectName().isEmpty() || !control->isVisibleTo(&window)) continue;
        // A combo box's own line edit is checked as the combo box.
        if (qobject_cast<QComboBox*>(control->parentWidget())) continue;
        std::ostringstream why;
        if (control->height() < NeededHeight(*control))
            why << " is " << control->height() << " pixels high and needs " << NeededHeight(*control) << ";";
        if (control->width() < NeededWidth(*control))
            why << " is " << control->width() << " pixels wide and needs " << NeededWidth(*control) << ";";
        // Up to the window's page, which scrolls where the screen is smaller.
        for (QWidget* outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect inside = control->rect().translated(control->mapTo(outer, QPoint(0, 0)));
            if (!outer->rect().contains(inside))
                why << " reaches out of " << outer->objectName().toStdString() << ";";
            if (outer == &window || outer == page) break;
        }
        if (!why.str().empty()) clipped.push_back(control->objectName().toStdString() + why.str());
    }
    return clipped;
}

// Scrolls the page as a user would to see `control`: as much of it as the view can hold, from its
// top left corner. (QScrollArea::ensureWidgetVisible only brings a text box's cursor into view.)
void ScrollTo(QScrollArea& scroller, QWidget& control) {
    const QRect place(control.mapTo(scroller.widget(), QPoint(0, 0)), control.size());
    auto scroll = [](QScrollBar* bar, int start, int length, int view) {
        if (length > view || start < bar->value())
            bar->setValue(start);
        else if (start + length > bar->value() + view)
            bar->setValue(start + length - view);
    };
    scroll(scroller.horizontalScrollBar(), place.x(), place.width(), scroller.viewport()->width());
    scroll(scroller.verticalScrollBar(), place.y(), place.height(), scroller.viewport()->height());
    QApplication::processEvents();
}

// Every named control of `window` that cannot be brought into view: scrolled to, it is not
// shown whole inside the window (or, larger than the window's page, not as much of it as fits).
std::vector<std::string> ControlsOutOfReach(QWidget& window) {
    std::vector<std::string> out;
    auto* scroller = window.findChild<QScrollArea*>(QStringLiteral("windowPage"));
    if (!scroller) return {"the window has no scrolling page"};
    QWidget* view = scroller->viewport();
    for (QWidget* control : scroller->widget()->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || !control->isVisibleTo(&window) ||
            control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ScrollTo(*scroller, *control);
        const QRect shown = control->rect().translated(control->mapTo(view, QPoint(0, 0)));
        const QRect visible = shown.intersected(view->rect());
        const QSize whole = control->size().boundedTo(view->size());
        const QRect inWindow = visible.translated(view->mapTo(&window, QPoint(0, 0)));
        if (visible.size() != whole || !window.rect().contains(inWindow))
            out.push_back(control->objectName().toStdString());
    }
    return out;
}

// The room of the screen, less what a frame and title bar take (as the windows reckon it).
QRect Room() { return QApplication::primaryScreen()->availableGeometry(); }
bool RoomyScreen() { return Room().width() >= 1024 && Room().height() >= 768; }

class WindowSizes : public QtFixture {
protected:
    // Opens every window as the program does, one after the other, and calls `check` with it.
    template <class Check>
    void ForEveryWindow(Check check) {
        for (Window* window : EveryWindow()) {
            SCOPED_TRACE(window->name() + " at scale " + qgetenv("QT_SCALE_FACTOR").toStdString() + " on " +
                         std::to_string(Room().width()) + "x" + std::to_string(Room().height()));
            window->Load();
            if (window == &app->errorWindow)
                app->errorWindow.txtErr.text =
                    "An Error has occured.\r\nIf the error persists, please report it at: "
                    "https://quillpress.example/support/\r\nLine 3";
            QWidget* widget = ShowWindow(*window);
            check(*widget);
            if (window != &app->main) widget->hide();
        }
    }
};

TEST_F(WindowSizes, EveryWindowFitsTheScreenAndShowsAllOfItsContentWhereTheScreenHasRoom) {
    Start();
    ForEveryWindow([&](QWidget& widget) {
        EXPECT_EQ(ClippedControls(widget), std::vector<std::string>{});
        EXPECT_LE(widget.frameGeometry().width(), Room().width());
        EXPECT_LE(widget.frameGeometry().height(), Room().height());
        EXPECT_TRUE(Room().contains(widget.frameGeometry()))
            << widget.frameGeometry().x() << "," << widget.frameGeometry().y() << " "
            << widget.frameGeometry().width() << "x" << widget.frameGeometry().height();
        // A screen of 1024x768 or more shows every window whole, without scrolling.
        if (RoomyScreen()) {
            auto* scroller = widget.findChild<QScrollArea*>(QStringLiteral("windowPage"));
            ASSERT_NE(scroller, nullptr);
            EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
            EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
        }
    });
}

TEST_F(WindowSizes, EveryControlOfEveryWindowCanBeScrolledIntoView) {
    Start();
    ForEveryWindow(
        [&](QWidget& widget) { EXPECT_EQ(ControlsOutOfReach(widget), std::vector<std::string>{}); });
}

// Tab moves the focus through the main window and scrolls its page to each control it reaches.
TEST_F(WindowSizes, TabScrollsTheMainWindowToTheControlItFocuses) {
    Start();
    QWidget* main = ShowWindow(app->main);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    auto* scroller = main->findChild<QScrollArea*>(QStringLiteral("windowPage"));
    ASSERT_NE(scroller, nullptr);
    Main("cboBibleName")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> outOfView;
    for (int step = 0; step < 60; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (!scroller->widget()->isAncestorOf(focused)) continue;
        const QRect place(focused->mapTo(scroller->viewport(), QPoint(0, 0)), focused->size());
        if (!place.intersects(scroller->viewport()->rect()))
            outOfView.push_back(focused->objectName().toStdString());
    }
    EXPECT_EQ(outOfView, std::vector<std::string>{});
}

TEST_F(WindowSizes, EveryWindowIsWideEnoughForItsTitle) {
    Start();
    ForEveryWindow([&](QWidget& widget) {
        // The title in a bold font, and room for a title bar's icon and three buttons.
        QFont bold = widget.font();
        bold.setBold(true);
        const int needed =
            QFontMetrics(bold).horizontalAdvance(widget.windowTitle()) + 4 * QFontMetrics(bold).height();
        EXPECT_GE(widget.width(), std::min(needed, Room().width() - 10))
            << widget.windowTitle().toStdString();
    });
}

// A box of several lines shows whole lines at any height its window gives it, never the top of a
// line cut off at the bottom.
TEST_F(WindowSizes, EveryMultiLineBoxShowsWholeLines) {
    Start();
    ForEveryWindow([&](QWidget& widget) {
        for (auto* box : widget.findChildren<QPlainTextEdit*>()) {
            if (!box->isVisibleTo(&widget)) continue;
            const int line = box->fontMetrics().lineSpacing();
            // The lines start below the document's top margin and run to the bottom of the view.
            const int text = box->viewport()->height() - static_cast<int>(box->document()->documentMargin());
            if (text > line) {
                EXPECT_EQ(text % line, 0) << box->objectName().toStdString() << " " << text;
            }
        }
    });
}

// The META dialog asks for a few lines per template, so that it leaves room on the screen.
TEST_F(WindowSizes, MetaDialogLeavesRoomOnTheScreen) {
    Start();
    if (!RoomyScreen()) GTEST_SKIP() << "a small screen: the dialog takes what there is and scrolls";
    app->keywords.Load();
    QWidget* dialog = toolkit.WidgetOf(app->keywords);
    EXPECT_LE(dialog->height(), Room().height() * 3 / 4);
    EXPECT_LE(dialog->width(), Room().width() * 3 / 4);
}

TEST_F(WindowSizes, MainWindowFitsAScreenOf800By600) {
    Start();
    QWidget* main = toolkit.WidgetOf(app->main);
    // Room for a title bar and a panel on an 800x600 screen.
    const QSize screen(800, 600 - 40);
    EXPECT_LE(main->minimumSizeHint().width(), screen.width());
    EXPECT_LE(main->minimumSizeHint().height(), screen.height());
    main->resize(screen);
    QApplication::processEvents();
    EXPECT_EQ(main->size(), screen);
    EXPECT_EQ(ClippedControls(*main), std::vector<std::string>{});
    // The book lists and the status bar are in reach.
    for (const char* name : {"cboStartBook", "cboEndBook", "cmdCompile", "Sb1"}) {
        QWidget* control = main->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        const QRect shown = control->rect().translated(control->mapTo(main, QPoint(0, 0)));
        EXPECT_TRUE(main->rect().contains(shown)) << name;
    }
}

TEST_F(WindowSizes, ScreenshotsShowEveryWindowWhole) {
    Start();
    TempFolder shots;
    std::vector<std::string> problems;
    const auto written = qt::RenderScreenshots(toolkit, *app, shots.path().string(), problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    ASSERT_EQ(written.size(), EveryWindow().size());
    size_t at = 0;
    for (Window* window : EveryWindow()) {
        SCOPED_TRACE(window->name() + " at scale " + qgetenv("QT_SCALE_FACTOR").toStdString());
        QWidget* widget = toolkit.WidgetOf(*window);
        EXPECT_EQ(ClippedControls(*widget), std::vector<std::string>{});
        // The picture is the whole window, at the screen's pixel density.
        const QImage picture(QString::fromStdString(written[at++]));
        EXPECT_EQ(picture.size(), widget->size() * widget->devicePixelRatio());
    }
}

}  // namespace
}  // namespace quillpress::testing
