/*
 * Drives the application's Qt windows with simulated clicks and keys, then checks the widgets and
 * the state and settings behind them. A modal dialog holds up the call that opens it, so a test
 * first gives Then a function that works inside the dialog and closes it; only afterwards does the
 * opening click return and the test go on to its checks. Other tests walk through the windows one
 * after another, hiding each but the main one before the next, or load them without showing them.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "tests/qt/QtFixture.h"
#include "ui/qt/Screenshots.h"
#include "ui/qt/View.h"

namespace quillpress::testing {
namespace {

using Dialogs = QtFixture;

TEST_F(Dialogs, ErrorWindowShowsTheReportFixedPitchWhiteOnBlueAndBeepsOnlyAtItsFirstUse) {
    Start();
    // The starting values are the opposite of what is expected, so the checks below fail if
    // inspect never runs.
    struct Look {
        bool fixedPitch = false;
        bool readOnly = true;
        QColor text, background;
        QString report;
    } look;
    // Copies what it needs into look before it closes the window, because the checks run after the
    // report has returned.
    auto inspect = [&](QWidget& window) {
        EXPECT_EQ(window.objectName(), "frmErr");
        auto* report = Control<QPlainTextEdit>(app->errorWindow, "txtErr");
        look = {QFontInfo(report->font()).fixedPitch(), report->isReadOnly(),
                report->palette().color(QPalette::Text), report->palette().color(QPalette::Base),
                report->toPlainText()};
        QTest::mouseClick(Control<QPushButton>(app->errorWindow, "cmdClose"), Qt::LeftButton);
    };
    // Each Then serves one showing, so inspect is handed over again before the second report.
    Then(inspect);
    app->reporter().ReportError(53, "File not found", "GetLang", "first");
    EXPECT_EQ(toolkit.beeps, 2);
    EXPECT_EQ(titles(), std::vector<std::string>{"An Error has ocurred."});
    EXPECT_TRUE(look.fixedPitch);
    EXPECT_FALSE(look.readOnly);
    EXPECT_EQ(look.text, QColor(255, 255, 255));
    EXPECT_EQ(look.background, QColor(0, 0, 128));
    EXPECT_TRUE(look.report.startsWith(QStringLiteral("An Error has occured.\nTitle        : Quillpress\n")));
    EXPECT_TRUE(look.report.contains(QStringLiteral("Module       : GetLang.\nError Number : 53\n")));

    Then(inspect);
    app->reporter().ReportError(53, "File not found", "GetLang", "second");
    // Still two, the count after the first report: the second one added no beep.
    EXPECT_EQ(toolkit.beeps, 2);
    EXPECT_TRUE(look.report.contains(QStringLiteral("Extra Info   : \nsecond\n")));
}

// Contrasts two ways out of the dialog. The close box drops what was typed and unloads the window;
// cmdClose stores the text and leaves the window loaded.
TEST_F(Dialogs, CloseBoxUnloadsADialogAndTheNextShowingLoadsItAnew) {
    Start();
    Then([&](QWidget& dialog) {
        auto* text = Control<QLineEdit>(app->pageTitles, "txtIndex_html");
        // With everything selected, the typed text replaces the default title instead of being
        // added to it.
        text->selectAll();
        QTest::keyClicks(text, "Typed %bible%");
        // Each key release previews at once.
        EXPECT_EQ(Control<QLineEdit>(app->pageTitles, "txtPrevIndex")->text(), "Typed Tiny English, Revised");
        dialog.close();
    });
    QTest::mouseClick(Main<QPushButton>("cmdPageTitles"), Qt::LeftButton);
    EXPECT_FALSE(app->pageTitles.isLoaded());
    // "<missing>" is what Stored gives for a key that has no value, so the typed title was not
    // saved.
    EXPECT_EQ(Stored("index_html"), "<missing>");

    Then([&](QWidget&) {
        // The default is back, which shows that the window was built afresh and did not keep
        // "Typed %bible%".
        EXPECT_EQ(Control<QLineEdit>(app->pageTitles, "txtIndex_html")->text(), "Read the %bible% Online.");
        QTest::mouseClick(Control<QPushButton>(app->pageTitles, "cmdClose"), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QPushButton>("cmdPageTitles"), Qt::LeftButton);
    EXPECT_EQ(modals.size(), 2u);
    EXPECT_TRUE(app->pageTitles.isLoaded());
    EXPECT_EQ(Stored("index_html"), "Read the %bible% Online.");
}

TEST_F(Dialogs, ChoosingAListItemRunsItsHandlerAndTypingOnlyChangesTheText) {
    Start();
    Then([&](QWidget&) {
        auto* list = Control<QComboBox>(app->encoding, "cboCharset");
        // Searches by the beginning of the entry, so one with a description after the name, such
        // as "utf-8 (Unicode UTF-8)", is found too.
        const int position = list->findText(QStringLiteral("utf-8"), Qt::MatchStartsWith);
        ASSERT_GE(position, 0);
        list->setCurrentIndex(position);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it to run the handler.
        emit list->activated(position);
        EXPECT_EQ(Control<QLineEdit>(app->encoding, "txtCharset")->text(), list->itemText(position));

        QTest::keyClicks(Control<QLineEdit>(app->encoding, "txtLang"), "x");
        QTest::mouseClick(Control<QPushButton>(app->encoding, "cmdDone"), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QPushButton>("cmdPageEncoding"), Qt::LeftButton);
    // The state and the status label hold the bare name, although the edit box took over the list
    // entry's whole text.
    EXPECT_EQ(app->state.PageCharset, "utf-8");
    EXPECT_EQ(toolkit.WidgetOf(app->main)->findChild<QLabel*>(QStringLiteral("Sb3"))->text(),
              "Charset: utf-8");
}

TEST_F(Dialogs, ImageChooserOffersTheFiltersInQtsFormAndGivesTheFileName) {
    Start();
    TempFolder pictures;
    // The upper-case ending and the blank are deliberate: the file has to pass the GIF filter and
    // its name has to come back unchanged.
    const std::string picture = pictures.Write("Holy Land.GIF", "GIF89a");
    QStringList offered;
    // The two dialogs are nested, and so are the functions. The inner one is handed over while the
    // background dialog is open, just before the click that opens the file chooser.
    Then([&](QWidget&) {
        Then([&](QWidget& widget) {
            auto* chooser = qobject_cast<QFileDialog*>(&widget);
            ASSERT_NE(chooser, nullptr);
            offered = chooser->nameFilters();
            EXPECT_EQ(chooser->selectedNameFilter(), offered.value(0));
            chooser->selectFile(QString::fromStdString(picture));
            // QFileDialog declares accept as protected, while in QDialog it is public. The call is
            // virtual, so the chooser's own version still runs.
            static_cast<QDialog*>(chooser)->accept();
        });
        QTest::mouseClick(Control<QPushButton>(app->background, "cmdImageName"), Qt::LeftButton);
        // Only the file name arrives in the box, without the folder it was chosen from.
        EXPECT_EQ(Control<QLineEdit>(app->background, "txtImagepath")->text(), "Holy Land.GIF");
        QTest::mouseClick(Control<QPushButton>(app->background, "cmdClose"), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QCheckBox>("chkBack"), Qt::LeftButton);
    // Each pattern is listed in lower and upper case, since file names on Linux are
    // case-sensitive: "Holy Land.GIF" matches *.GIF but not *.gif.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("*.gif - Compuserve GIF (*.gif *.GIF)"),
                                    QStringLiteral("*.bmp - Windows Bitmap (*.bmp *.BMP)"),
                                    QStringLiteral("*.* - All Files (*)")}));
    EXPECT_EQ(Stored("BackImage"), "Holy Land.GIF");
}

TEST_F(Dialogs, SwatchCaptionIsWhiteOrBlackWhicheverContrastsMoreWithTheColour) {
    Start();
    // The window is loaded and its widget created, but it is never shown; the palette can be read
    // without that.
    app->effects.Load();
    toolkit.WidgetOf(app->effects);
    struct Case {
        const char* why;
        ColourValue colour;  // red in the lowest byte
        QColor caption;
    };
    // By the WCAG contrast ratio, pure red stands at about 5.3 to 1 against black and 4.0 to 1
    // against white, so black wins narrowly. Pure blue gives about 2.4 against black and 8.6
    // against white.
    const Case cases[] = {
        {"pure blue, the default link colour: dark, though its lightness is half", 0xFF0000, Qt::white},
        {"pure red: black contrasts a little more", 0x0000FF, Qt::black},
        {"yellow is light", 0x00FFFF, Qt::black},
        {"purple, the default followed-link colour", 0x800080, Qt::white},
        {"white", 0xFFFFFF, Qt::black},
        {"black", 0x000000, Qt::white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        app->effects.lblHyperlink.backColour = c.colour;
        // The colour is set on the window's control, not on the widget; Refresh carries it over to
        // the label's palette.
        toolkit.Refresh(app->effects);
        auto* swatch = Control<QLabel>(app->effects, "lblHyperlink");
        EXPECT_EQ(swatch->palette().color(QPalette::Window), qt::ToQColor(c.colour));
        EXPECT_EQ(swatch->palette().color(QPalette::WindowText), c.caption);
    }
}

TEST_F(Dialogs, ScreenshotsRenderEveryWindow) {
    Start();
    TempFolder shots;
    std::vector<std::string> problems;
    // folder() ends with a separator, so the pictures go into "images" inside the temporary
    // folder, where the loop below looks for them.
    const auto written = qt::RenderScreenshots(toolkit, *app, shots.folder() + "images", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(written.size(), 11u);
    // A missing file makes file_size throw, which fails the test, and the lower limit catches a
    // picture that was written with next to nothing in it.
    for (const char* window :
         {"frmMain", "frmEffects", "frmLinkToMAin", "frmBackground", "frmCustomHeader", "frmCustomizeFooter",
          "frmEncoding", "frmAddnew", "frmPAgeTitles", "frmKeywords", "frmErr"})
        EXPECT_GT(std::filesystem::file_size(shots.path() / "images" / (std::string(window) + ".png")), 1000u)
            << window;
}

TEST_F(Dialogs, HelpHasATopicForEveryControlOfEveryWindow) {
    Start();
    const std::string help = ReadFile(std::string(QUILLPRESS_SHIP_DIR) + "/help.html");
    Window* windows[] = {&app->main,         &app->effects,      &app->linkToMain, &app->background,
                         &app->customHeader, &app->customFooter, &app->encoding,   &app->addNew,
                         &app->pageTitles,   &app->keywords,     &app->errorWindow};
    for (Window* window : windows) {
        window->Load();
        auto* view = dynamic_cast<qt::View*>(toolkit.WidgetOf(*window));
        ASSERT_NE(view, nullptr);
        // The help uses a control's bare name for the main window and puts the window's name in
        // front for a dialog, as in "frmBackground.txtImagepath".
        const std::string prefix = window == &app->main ? "" : window->name() + ".";
        if (!prefix.empty()) {
            EXPECT_NE(help.find("id=\"" + window->name() + "\""), std::string::npos) << window->name();
        }
        for (const auto& control : view->bindings.Names())
            EXPECT_NE(help.find("id=\"" + prefix + control + "\""), std::string::npos) << prefix << control;
    }

    // F1 in a dialog opens the help at that dialog's control.
    toolkit.setHelpPage("/program/help.html");
    Then([&](QWidget& dialog) {
        dialog.activateWindow();
        // Keyboard focus only takes effect in the active window, so F1 has to wait until the
        // dialog is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* box = Control(app->background, "txtImagepath");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        EXPECT_EQ(toolkit.helpTopic, "frmBackground.txtImagepath");
        EXPECT_EQ(toolkit.helpPage, "/program/help.html");
        dialog.close();
    });
    // Returns only once the function above has closed the dialog.
    app->background.Show();
}

// A list opens at the entry its edit field shows, whether or not the window selected it, so
// that the arrow keys go on from there.
TEST_F(Dialogs, EveryListOpensAtTheEntryItShows) {
    Start();
    int lists = 0;
    for (Window* window : EveryWindow()) {
        QWidget* widget = ShowWindow(*window);
        for (auto* list : widget->findChildren<QComboBox*>()) {
            // Lists without a name are not the application's own controls, and a disabled one
            // cannot be opened by the user.
            if (list->objectName().isEmpty() || !list->isEnabled()) continue;
            const int shown = list->findText(list->currentText());
            // The edit field may hold text that is not among the entries, and then there is no
            // entry to open at.
            if (shown < 0) continue;
            SCOPED_TRACE(window->name() + "." + list->objectName().toStdString() + " shows " +
                         list->currentText().toStdString());
            ++lists;
            list->showPopup();
            // Lets the popup appear and settle on its current entry before that is read.
            QApplication::processEvents();
            EXPECT_EQ(list->view()->currentIndex().row(), shown);
            list->hidePopup();
        }
        if (window != &app->main) widget->hide();
    }
    // The main window's translation, books and drive, the Effects dialog's style, the link-back
    // dialog's size and the encoding dialog's two lists show one of their entries.
    EXPECT_EQ(lists, 8);

    // The Page Encoding dialog's language list, which shows "en-us English USA" without having
    // selected it: Down goes to the entry after it.
    Then([&](QWidget&) {
        auto* language = Control<QComboBox>(app->encoding, "cboLang");
        const int shown = language->findText(language->currentText());
        ASSERT_GE(shown, 0);
        // Down needs an entry to go to, so the one shown must not be the last.
        ASSERT_LT(shown + 1, language->count());
        const QString next = language->itemText(shown + 1);
        language->setFocus();
        QTest::keyClick(language, Qt::Key_Down);
        EXPECT_EQ(language->currentText(), next);
        // The edit box follows as well, so the key ran the list's handler and did more than move
        // the selection.
        EXPECT_EQ(Control<QLineEdit>(app->encoding, "txtLang")->text(), next);
        QTest::mouseClick(Control<QPushButton>(app->encoding, "cmdDone"), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QPushButton>("cmdPageEncoding"), Qt::LeftButton);
}

// Enter presses the focused button and no other, so no button looks like a default button that
// Enter would press from anywhere in its window: not at the start, not after the focus was on it.
TEST_F(Dialogs, NoButtonLooksLikeTheButtonEnterPressesFromAnywhere) {
    Start();
    for (Window* window : EveryWindow()) {
        SCOPED_TRACE(window->name());
        QWidget* widget = ShowWindow(*window);
        widget->activateWindow();
        // Without an active window the buttons would not receive the focus changes that this test
        // is about.
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        const QList<QPushButton*> buttons = widget->findChildren<QPushButton*>();
        // The first check, before any button has been given the focus by the loop below.
        for (QPushButton* button : buttons)
            EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        // In a dialog Qt can turn an auto-default button into the default one when it gets the
        // focus. Each usable button is therefore focused and left again, and then all of them are
        // checked, since the mark may have landed on another button.
        for (QPushButton* focused : buttons) {
            if (!focused->isEnabled() || !focused->isVisible()) continue;
            focused->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            focused->clearFocus();
            QApplication::processEvents();
            for (QPushButton* button : buttons)
                EXPECT_FALSE(button->isDefault())
                    << button->objectName().toStdString() << " after " << focused->objectName().toStdString();
        }
        if (window != &app->main) widget->hide();
    }
}

}  // namespace
}  // namespace quillpress::testing
