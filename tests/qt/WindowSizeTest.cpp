// The windows open large enough to show all of their content. The same tests run at the
// screen scales 1, 1.5 and 2 (QT_SCALE_FACTOR, see CMakeLists.txt), on a screen whose logical size
// the run gives; at scale 2 on 1600x1200 that is the smallest screen the main window must fit,
// 800x600 logical pixels.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTreeView>
#include <sstream>

#include "tests/qt/QtFixture.h"
#include "ui/qt/Screenshots.h"

namespace quillpress::testing {
namespace {

using WindowSizes = QtFixture;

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
        for (QWidget* outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect inside = control->rect().translated(control->mapTo(outer, QPoint(0, 0)));
            if (!outer->rect().contains(inside))
                why << " reaches out of " << outer->objectName().toStdString() << ";";
            if (outer == &window) break;
        }
        if (!why.str().empty()) clipped.push_back(control->objectName().toStdString() + why.str());
    }
    return clipped;
}

std::vector<Window*> EveryWindow(Application& app) {
    return {&app.main,         &app.effects,      &app.linkToMain, &app.background,
            &app.customHeader, &app.customFooter, &app.encoding,   &app.addNew,
            &app.pageTitles,   &app.keywords,     &app.errorWindow};
}

TEST_F(WindowSizes, EveryWindowShowsAllOfItsContentAtItsInitialSizeAndFitsTheScreen) {
    Start();
    const QSize room = QApplication::primaryScreen()->availableSize();
    for (Window* window : EveryWindow(*app)) {
        SCOPED_TRACE(window->name() + " at scale " + qgetenv("QT_SCALE_FACTOR").toStdString());
        window->Load();
        if (window == &app->errorWindow) app->errorWindow.txtErr.text = "An Error has occured.\r\nLine 2";
        QWidget* widget = toolkit.WidgetOf(*window);
        toolkit.Refresh(*window);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
        QApplication::processEvents();
        EXPECT_EQ(ClippedControls(*widget), std::vector<std::string>{});
        EXPECT_LE(widget->frameGeometry().width(), room.width());
        EXPECT_LE(widget->frameGeometry().height(), room.height());
        if (window != &app->main) widget->hide();
    }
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
    ASSERT_EQ(written.size(), EveryWindow(*app).size());
    size_t at = 0;
    for (Window* window : EveryWindow(*app)) {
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
