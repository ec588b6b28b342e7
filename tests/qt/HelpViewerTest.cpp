/*
 * Drives the help window through real key presses and clicks, then checks which topic it shows and
 * where the input goes. The fixture turns the help window on, and its two helpers read the topmost
 * visible paragraph and look up a control by object name. The tests follow one viewer through
 * opening at the focused control, history and search, then opening over a modal dialog, then each
 * way of closing it. They compare the fragment of the page's address with the text at the top of
 * the view, so a right address with a wrong scroll position still fails.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <functional>

#include "tests/qt/QtFixture.h"
#include "ui/qt/HelpViewer.h"

namespace quillpress::testing {
namespace {

class Help : public QtFixture {
protected:
    Help() { toolkit.showHelp = true; }

    // The text at the top of the help page's view: the heading of the topic it was opened at.
    static QString TopLine(qt::HelpViewer& viewer) {
        // Lets pending layout and scrolling finish first; the position below is read from what the
        // view shows at that moment.
        QApplication::processEvents();
        return viewer.browser()->cursorForPosition(QPoint(8, 8)).block().text();
    }

    template <class W>
    static W* ViewerControl(qt::HelpViewer& viewer, const char* name) {
        // Matches both the type and the object name. An ASSERT can't stand here, as it returns
        // without a value.
        W* control = viewer.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

TEST_F(Help, F1OpensTheGuideInTheProgramAtTheFocusedControlWithBackForwardAndFind) {
    Start();
    QWidget* window = toolkit.WidgetOf(app->main);
    // Focus and key presses depend on the window being active, which the window system may grant
    // late.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Main("chkCSS")->setFocus();
    QTest::keyClick(Main("chkCSS"), Qt::Key_F1);
    qt::HelpViewer* viewer = toolkit.helpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->browser()->source().fragment(), "chkCSS");
    EXPECT_EQ(viewer->browser()->source().toLocalFile().toStdString(),
              (programFolder.path() / "help.html").string());
    // Above zero only if the page has scrolled away from its beginning.
    EXPECT_GT(viewer->browser()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(TopLine(*viewer), "Use Cascading Style Sheet");

    // A second topic; Back and Forward walk between the two. The user comes back to the main
    // window first.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Main("txthttpRoot")->setFocus();
    EXPECT_EQ(app->main.ActiveControl, "txthttpRoot");
    QTest::mouseClick(Main<QPushButton>("cmdHelp"), Qt::LeftButton);
    EXPECT_EQ(toolkit.helpViewer(), viewer);
    EXPECT_EQ(toolkit.helpTopic, "txthttpRoot");
    EXPECT_EQ(TopLine(*viewer), "Root Address");
    QTest::mouseClick(ViewerControl<QToolButton>(*viewer, "helpBack"), Qt::LeftButton);
    EXPECT_EQ(viewer->browser()->source().fragment(), "chkCSS");
    EXPECT_EQ(TopLine(*viewer), "Use Cascading Style Sheet");
    QTest::mouseClick(ViewerControl<QToolButton>(*viewer, "helpForward"), Qt::LeftButton);
    EXPECT_EQ(viewer->browser()->source().fragment(), "txthttpRoot");

    // Enter in the find box selects the next match, and goes round from the top after the last.
    auto* find = ViewerControl<QLineEdit>(*viewer, "helpFind");
    QTest::keyClicks(find, "restore all defaults");
    QTest::keyClick(find, Qt::Key_Return);
    // A copy, so the searches below move the browser's cursor and leave this one on the first
    // match.
    const QTextCursor first = viewer->browser()->textCursor();
    EXPECT_EQ(first.selectedText().toLower(), "restore all defaults");
    int rounds = 0;
    // Searches before comparing, since the cursor still stands on the first match. With three
    // matches the third round comes back to it and rounds is 3; the limit of 20 ends a search that
    // never returns.
    do {
        ASSERT_TRUE(viewer->Find(find->text()));
        ++rounds;
    } while (viewer->browser()->textCursor().position() != first.position() && rounds < 20);
    EXPECT_LT(rounds, 20);
    EXPECT_FALSE(viewer->Find(QStringLiteral("no such words in the guide")));
}

TEST_F(Help, F1InADialogOpensTheHelpAboveTheDialogSoThatItTakesInput) {
    Start();
    toolkit.setHelpPage((programFolder.path() / "help.html").string());
    qt::HelpViewer* viewer = nullptr;
    QString top;
    // Runs while Show() below is still in progress, so the results go into variables declared
    // outside it.
    Then([&](QWidget& dialog) {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* box = Control(app->background, "txtImagepath");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        viewer = toolkit.helpViewer();
        ASSERT_NE(viewer, nullptr);
        // A window owned by the modal dialog is not blocked by it.
        EXPECT_EQ(viewer->parentWidget(), &dialog);
        // In a dialog the topic carries the form's name before the control's; in the main window
        // it is the control's name alone.
        EXPECT_EQ(viewer->browser()->source().fragment(), "frmBackground.txtImagepath");
        top = TopLine(*viewer);
        // Lets Show() return; the heading was copied beforehand, while the viewer's owner was
        // still open.
        dialog.close();
    });
    app->background.Show();
    EXPECT_FALSE(top.isEmpty());
    EXPECT_NE(top, "Quillpress user's guide");
}

TEST_F(Help, CloseEscAndCtrlWCloseTheHelpWindowAndNothingElse) {
    Start();
    QWidget* window = toolkit.WidgetOf(app->main);
    struct Case {
        const char* why;
        std::function<void(qt::HelpViewer&)> close;
    };
    const Case cases[] = {
        {"its Close button",
         [](qt::HelpViewer& viewer) {
             QTest::mouseClick(ViewerControl<QPushButton>(viewer, "helpClose"), Qt::LeftButton);
         }},
        {"Esc in the page",
         [](qt::HelpViewer& viewer) { QTest::keyClick(viewer.browser(), Qt::Key_Escape); }},
        {"Ctrl+W in the find box",
         [](qt::HelpViewer& viewer) {
             QTest::keyClick(ViewerControl<QLineEdit>(viewer, "helpFind"), Qt::Key_W, Qt::ControlModifier);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row opens the help again, because the row before closed it.
        QTest::mouseClick(Main<QPushButton>("cmdHelp"), Qt::LeftButton);
        qt::HelpViewer* viewer = toolkit.helpViewer();
        ASSERT_NE(viewer, nullptr);
        viewer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
        c.close(*viewer);
        EXPECT_FALSE(viewer->isVisible());
        EXPECT_TRUE(window->isVisible());
    }
    // A close that also reached the main window would have left its exit question here.
    EXPECT_TRUE(modals.empty());
}

}  // namespace
}  // namespace quillpress::testing
