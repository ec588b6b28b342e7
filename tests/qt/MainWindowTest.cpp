// The main window in real widgets, offscreen: what only the widgets show. A click, key press,
// selection or typed text reaches the window's handler, and the widgets then show what the handler
// left (check state, enabled state, list contents, focus); Qt's boxes and choosers are preset
// from the window and give back what the user chose; and the adapter's own rules (paints, input
// during a compile, the end of the run). What the handlers do is tested without Qt in
// tests/ui/MainWindowTest.cpp.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>

#include "support/ScriptedToolkit.h"
#include "tests/qt/QtFixture.h"
#include "ui/qt/View.h"

namespace quillpress::testing {
namespace {

using MainWindow = QtFixture;

// Clicks a check box or option button on its indicator, as a user does: a click on the empty
// width the layout gives the button beside its caption does nothing.
void ClickTheIndicator(QAbstractButton* button) {
    const bool option = qobject_cast<QRadioButton*>(button) != nullptr;
    const int indicator = button->style()->pixelMetric(
        option ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(indicator / 2 + 1, button->height() / 2));
}

// Chooses an item of a list as a user does with the mouse: opens the list and clicks the item.
void ChooseWithTheMouse(QComboBox* list, const QString& item) {
    list->showPopup();
    QAbstractItemView* shown = list->view();
    const QModelIndex index = shown->model()->index(list->findText(item), 0);
    ASSERT_TRUE(index.isValid()) << item.toStdString();
    shown->scrollTo(index);
    QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, shown->visualRect(index).center());
    EXPECT_FALSE(shown->isVisible()) << "the click chose the item and closed the list";
}

const char* StyleControls[] = {"chkBack", "txtSample",    "cmdBackColour", "cmdForeColour",  "cmdFont",
                               "Frame3",  "OptAlignJust", "optAlignLeft",  "OptAlignCenter", "cmdEffects"};

TEST_F(MainWindow, ClickOnStylesheetDisablesTheStyleControlsAndTellsOnce) {
    Start();
    ThenPress(QMessageBox::Ok);
    QTest::mouseClick(Main<QCheckBox>("chkCSS"), Qt::LeftButton);

    // The box shows the message's lines, not its CR LF.
    ASSERT_EQ(modals.size(), 1u);
    EXPECT_EQ(modals[0].text,
              "Cascading Style Sheet 'default.css' will be used.\nPlease customize as required.");
    EXPECT_TRUE(Main<QCheckBox>("chkCSS")->isChecked());
    for (const char* name : StyleControls) EXPECT_FALSE(Main(name)->isEnabled()) << name;

    // Turning it off again shows nothing and gives the widgets back.
    QTest::mouseClick(Main<QCheckBox>("chkCSS"), Qt::LeftButton);
    EXPECT_EQ(modals.size(), 1u);
    EXPECT_FALSE(Main<QCheckBox>("chkCSS")->isChecked());
    for (const char* name : StyleControls) EXPECT_TRUE(Main(name)->isEnabled()) << name;
}

TEST_F(MainWindow, ABoxShowsItsCaptionAndTooltipAndAClickReachesItsHandler) {
    Start();
    struct Case {
        const char* why;
        const char* name;
        CheckBox frmMain::*box;
        const char* key;  // what its handler saves at the click; null: only the exit saves it
    };
    const Case cases[] = {
        {"ticked at start-up: the first click clears it", "chkUseNames", &frmMain::chkUseNames,
         "chkUseNames"},
        {"its key has another name than the box", "chkModern", &frmMain::chkModern, "ModernPages"},
        {"an empty handler: the click must still reach the control the exit saves", "chkUse83",
         &frmMain::chkUse83, nullptr},
        {"the other box with an empty handler", "chkDoubleSpace", &frmMain::chkDoubleSpace, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto* widget = Main<QCheckBox>(c.name);
        const CheckBox& box = app->main.*c.box;
        EXPECT_EQ(widget->text().toStdString(), box.caption);
        EXPECT_FALSE(box.tooltip.empty());
        EXPECT_EQ(widget->toolTip().toStdString(), box.tooltip);
        for (int click = 0; click < 2; ++click) {
            const int before = box.value;
            ClickTheIndicator(widget);
            EXPECT_EQ(box.value, before == 1 ? 0 : 1);
            EXPECT_EQ(widget->isChecked(), box.value == 1);
            if (c.key) {
                EXPECT_EQ(Stored(c.key), std::to_string(box.value));
            }
        }
    }
    EXPECT_TRUE(modals.empty());
}

TEST_F(MainWindow, AClickOnAnAlignmentShowsThatButtonAloneSelectedEvenWhenItWasSelected) {
    Start();
    const char* group[] = {"optAlignLeft", "OptAlignCenter", "OptAlignJust"};
    struct Case {
        const char* why;
        const char* name;
        const char* alignment;
    };
    // In order: each row starts where the one before left the group.
    const Case cases[] = {
        {"another button: the one selected at start-up is cleared", "OptAlignCenter", "Center"},
        {"the selected one again: Qt alone would clear it, the window keeps it", "OptAlignCenter", "Center"},
        {"the last of the group", "OptAlignJust", "Justify"},
        {"back to the first", "optAlignLeft", "Left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ClickTheIndicator(Main<QRadioButton>(c.name));
        EXPECT_EQ(app->state.LinkAlignment, c.alignment);
        for (const char* name : group)
            EXPECT_EQ(Main<QRadioButton>(name)->isChecked(), std::string_view(name) == c.name) << name;
    }
}

TEST_F(MainWindow, SampleBoxLooksDisabledWhileTheStylesheetGivesThePagesTheirStyle) {
    Start();
    auto* sample = Main<QPlainTextEdit>("txtSample");
    // A corner inside the frame, away from the text.
    auto background = [sample] {
        const QImage shown = sample->grab().toImage();
        return shown.pixelColor(shown.width() - 8, shown.height() - 8);
    };
    EXPECT_EQ(background(), qt::ToQColor(app->main.txtSample.BackColor));
    ThenPress(QMessageBox::Ok);
    QTest::mouseClick(Main<QCheckBox>("chkCSS"), Qt::LeftButton);
    ASSERT_FALSE(sample->isEnabled());
    const QPalette standard = QApplication::palette(sample);
    EXPECT_EQ(background(), standard.color(QPalette::Disabled, QPalette::Window));
    EXPECT_EQ(sample->palette().color(QPalette::Disabled, QPalette::Text),
              standard.color(QPalette::Disabled, QPalette::Text));
    EXPECT_NE(sample->palette().color(QPalette::Disabled, QPalette::Text),
              qt::ToQColor(app->main.txtSample.ForeColor));
}

// The sample names the font in its first line: at any size that line is never broken, and the
// box is wide enough to show it whole.
TEST_F(MainWindow, SampleBoxShowsEachOfItsLinesWholeAt16Points) {
    Store("Font", "DejaVu Sans");
    Store("FontSize", "16");
    Start();
    auto* sample = Main<QPlainTextEdit>("txtSample");
    QApplication::processEvents();
    const QFontMetrics metrics(sample->font());
    EXPECT_EQ(sample->font().pointSizeF(), 16.0);
    for (QTextBlock line = sample->document()->firstBlock(); line.isValid(); line = line.next()) {
        EXPECT_EQ(line.layout()->lineCount(), 1) << line.text().toStdString();
        EXPECT_LE(metrics.horizontalAdvance(line.text()), sample->viewport()->width())
            << line.text().toStdString();
    }
    EXPECT_TRUE(sample->toPlainText().contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(MainWindow, TickingBackgroundOpensItsDialogAndDisablesBackgroundColour) {
    Start();
    bool disabledWhileOpen = false;
    Then([&](QWidget& dialog) {
        disabledWhileOpen = !Main("cmdBackColour")->isEnabled();
        EXPECT_EQ(dialog.objectName(), "frmBackground");
        QTest::mouseClick(Control<QPushButton>(app->background, "cmdClose"), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QCheckBox>("chkBack"), Qt::LeftButton);

    ASSERT_EQ(modals.size(), 1u);
    EXPECT_TRUE(disabledWhileOpen) << "the widgets are read again before the dialog opens";
    EXPECT_TRUE(Main<QCheckBox>("chkBack")->isChecked());
    EXPECT_FALSE(Main("cmdBackColour")->isEnabled());
    EXPECT_FALSE(toolkit.WidgetOf(app->background)->isVisible());

    // Unticking gives the button back without opening anything.
    QTest::mouseClick(Main<QCheckBox>("chkBack"), Qt::LeftButton);
    EXPECT_EQ(modals.size(), 1u);
    EXPECT_TRUE(Main("cmdBackColour")->isEnabled());
}

TEST_F(MainWindow, CompileFromTheWindowWritesThePagesWhileTheWindowTakesNoInput) {
    Start();
    auto* root = Main<QLineEdit>("txthttpRoot");
    root->selectAll();
    QTest::keyClicks(root, "index.html");
    EXPECT_EQ(app->main.txthttpRoot.text, "index.html");

    // The status panel is painted during the compile itself, not after it.
    struct PaintCount : QObject {
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::Paint &&
                static_cast<QLabel*>(object)->text().startsWith(QStringLiteral("Compiling file ")))
                ++paints;
            return false;
        }
        int paints = 0;
    } counter;
    auto& mainView = dynamic_cast<qt::MainView&>(*toolkit.WidgetOf(app->main));
    mainView.panels[0]->installEventFilter(&counter);

    int paintsBeforeTheEnd = -1;
    Then([&](QWidget& box) {
        paintsBeforeTheEnd = counter.paints;
        // A second press of Compile while the first compile is still under way does nothing.
        Main<QPushButton>("cmdCompile")->click();
        QTest::mouseClick(qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QPushButton>("cmdCompile"), Qt::LeftButton);
    mainView.panels[0]->removeEventFilter(&counter);

    // One compile, one completion box: the second press was dropped.
    EXPECT_EQ(titles(), std::vector<std::string>{"Compilation Complete Quillpress"});
    EXPECT_GT(paintsBeforeTheEnd, 0);
    EXPECT_EQ(app->main.lastCompile().outcome, CompileOutcome::Completed);

    // The adapter adds nothing: the same windows driven without Qt write the same bytes.
    TempFolder scriptedOutput;
    MemorySettingsStore scriptedStore = store;
    scriptedStore.Write(ProgramApplication, ProgramSection, "Dir1", scriptedOutput.path().string());
    ScriptedToolkit scripted;
    Application plain(scripted, scriptedStore, hostStore, programFolder.path().string());
    plain.Start();
    plain.main.txthttpRoot.text = "index.html";
    plain.main.cmdCompile_Click();
    size_t compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(output.path())) {
        const auto name = entry.path().filename();
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(scriptedOutput.path() / name)) << name;
        ++compared;
    }
    EXPECT_GT(compared, 0u);
    EXPECT_EQ(compared,
              static_cast<size_t>(std::distance(std::filesystem::directory_iterator(scriptedOutput.path()),
                                                std::filesystem::directory_iterator())));
}

// After a compile, a second one that fails shows nothing of the first in the progress panel, and
// its report, with modern pages too, ends its extra information with the page's description and
// keeps the support address on one line.
TEST_F(MainWindow, AFailedCompileShowsItsOwnProgressAndAReportWithTheDescriptionAndTheWholeAddress) {
    Start();
    QLabel* progress = dynamic_cast<qt::MainView&>(*toolkit.WidgetOf(app->main)).panels[0];
    auto* root = Main<QLineEdit>("txthttpRoot");
    auto typeRoot = [root](const char* text) {
        root->selectAll();
        QTest::keyClicks(root, text);
    };
    typeRoot("index.html");
    ThenPress(QMessageBox::Ok);
    QTest::mouseClick(Main<QPushButton>("cmdCompile"), Qt::LeftButton);
    ASSERT_EQ(app->main.lastCompile().outcome, CompileOutcome::Completed);
    const QString last = progress->text();
    ASSERT_FALSE(last.isEmpty());

    // A check stops the compile before it writes anything.
    typeRoot("index.htm");
    ThenPress(QMessageBox::Ok);
    QTest::mouseClick(Main<QPushButton>("cmdCompile"), Qt::LeftButton);
    EXPECT_EQ(titles().back(), "Not a valid long file extension");
    EXPECT_EQ(progress->text(), "");

    // A folder where a chapter page goes fails the compile through the report.
    // Modern pages take their stylesheet and script from the program folder too.
    for (const auto& shipped : std::filesystem::directory_iterator(QUILLPRESS_SHIP_DIR))
        std::filesystem::copy_file(shipped.path(), programFolder.path() / shipped.path().filename(),
                                   std::filesystem::copy_options::skip_existing);
    typeRoot("index.html");
    QTest::mouseClick(Main<QCheckBox>("chkModern"), Qt::LeftButton);
    ASSERT_EQ(app->main.chkModern.value, 1);
    std::filesystem::remove(output.path() / "genesis_2.html");
    std::filesystem::create_directory(output.path() / "genesis_2.html");
    QString report;
    bool addressOnOneLine = false;
    Then([&](QWidget&) {
        auto* box = Control<QPlainTextEdit>(app->errorWindow, "txtErr");
        report = box->toPlainText();
        const QString address = QStringLiteral("https://quillpress.example/support/");
        for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
            const int at = static_cast<int>(block.text().indexOf(address));
            if (at < 0) continue;
            QTextLayout* layout = block.layout();
            addressOnOneLine =
                layout->lineForTextPosition(at).lineNumber() ==
                layout->lineForTextPosition(at + static_cast<int>(address.size()) - 1).lineNumber();
        }
        QTest::mouseClick(Control<QPushButton>(app->errorWindow, "cmdClose"), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QPushButton>("cmdCompile"), Qt::LeftButton);
    EXPECT_EQ(app->main.lastCompile().outcome, CompileOutcome::Failed);
    EXPECT_NE(progress->text(), last);
    EXPECT_TRUE(report.contains(QStringLiteral("\nSR: html\nRead the Tiny English, Revised Genesis 2:")))
        << report.toStdString();
    EXPECT_TRUE(addressOnOneLine) << report.toStdString();
}

// Paint events of a status panel and the text each one painted.
struct PaintLog : QObject {
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted.push_back(static_cast<QLabel*>(object)->text());
        return false;
    }
    std::vector<QString> painted;
};

TEST_F(MainWindow, StatusBarPaintsAtMostSixtyTimesASecondAndAlwaysTheLastText) {
    Start();
    auto& mainView = dynamic_cast<qt::MainView&>(*toolkit.WidgetOf(app->main));
    PaintLog log;
    mainView.panels[0]->installEventFilter(&log);
    StatusBar bar = app->main.Sb;
    QElapsedTimer clock;
    clock.start();
    const int texts = 2000;
    for (int i = 1; i <= texts; ++i) {
        bar.panels[0] = "Compiling file " + std::to_string(i);
        toolkit.RepaintStatusBar(bar);
    }
    const qint64 elapsed = clock.elapsed();
    // The first text shows at once, during the work.
    ASSERT_FALSE(log.painted.empty());
    EXPECT_EQ(log.painted.front(), "Compiling file 1");
    EXPECT_LE(static_cast<qint64>(log.painted.size()), elapsed / qt::MainView::StatusInterval + 2);

    // The last text is painted once its turn comes, without a further call (waited for up to
    // two seconds: a loaded machine may run the timer late, never not at all).
    const QString last = QString::fromStdString(bar.panels[0]);
    for (int waited = 0; log.painted.back() != last && waited < 2000; waited += qt::MainView::StatusInterval)
        QTest::qWait(qt::MainView::StatusInterval);
    EXPECT_EQ(log.painted.back(), last);

    // A box that appears paints the text that waits first.
    bar.panels[0] = "Compiling file 1";
    toolkit.RepaintStatusBar(bar);
    bar.panels[0] = "Compilation done";
    toolkit.RepaintStatusBar(bar);
    QString shownBehindTheBox;
    Then([&](QWidget& box) {
        shownBehindTheBox = mainView.panels[0]->text();
        qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok)->click();
    });
    toolkit.MessageBox("Done", "Quillpress", MessageIcon::Information, MessageButtons::Ok);
    EXPECT_EQ(shownBehindTheBox, "Compilation done");
    mainView.panels[0]->removeEventFilter(&log);
}

TEST_F(MainWindow, NoToConfirmExitKeepsTheWindowOpenAndYesSavesAndEnds) {
    Start();
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Then([&](QWidget& widget) {
        auto* box = qobject_cast<QMessageBox*>(&widget);
        ASSERT_NE(box, nullptr);
        defaultButton = box->standardButton(box->defaultButton());
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    QTest::mouseClick(Main<QPushButton>("cmdClose"), Qt::LeftButton);

    EXPECT_EQ(titles(), std::vector<std::string>{"Confirm Exit"});
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_TRUE(toolkit.WidgetOf(app->main)->isVisible());
    EXPECT_FALSE(toolkit.programEnd().has_value());

    // The window's close box asks the same; Yes ends the run.
    ThenPress(QMessageBox::Yes);
    toolkit.WidgetOf(app->main)->close();
    EXPECT_EQ(titles(), (std::vector<std::string>{"Confirm Exit", "Confirm Exit"}));
    ASSERT_TRUE(toolkit.programEnd().has_value());
    EXPECT_EQ(toolkit.programEnd()->exitStatus, 0);
    // The folder tree, which reads the folders in the background, never moved the folder saved.
    EXPECT_EQ(Stored("Dir1"), output.path().string());
}

TEST_F(MainWindow, FontChooserIsPresetOffersNoEffectsAndGivesBackTheChoice) {
    Start();
    Then([&](QWidget& widget) {
        auto* chooser = qobject_cast<QFontDialog*>(&widget);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->currentFont().pointSizeF(), 12.0);
        for (QCheckBox* effect : chooser->findChildren<QCheckBox*>())
            EXPECT_FALSE(effect->isVisibleTo(chooser));
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSizeF(14);
        chosen.setBold(true);
        chooser->setCurrentFont(chosen);
        chooser->accept();
    });
    QTest::mouseClick(Main<QPushButton>("cmdFont"), Qt::LeftButton);
    EXPECT_EQ(app->main.txtSample.FontName, "DejaVu Sans");
    EXPECT_EQ(app->main.txtSample.FontSize, 14.0f);
    EXPECT_TRUE(app->main.txtSample.FontBold);
    EXPECT_EQ(Main<QPlainTextEdit>("txtSample")->font().family(), "DejaVu Sans");

    // Cancelled, the chooser changes nothing.
    Then([](QWidget& widget) { qobject_cast<QDialog*>(&widget)->reject(); });
    QTest::mouseClick(Main<QPushButton>("cmdFont"), Qt::LeftButton);
    EXPECT_EQ(app->main.txtSample.FontName, "DejaVu Sans");
    EXPECT_EQ(app->main.txtSample.FontSize, 14.0f);
}

TEST_F(MainWindow, FontChooserKeepsAFamilyThatIsNotInstalledUnlessAnotherIsChosenAndShowsTheSample) {
    Store("Font", "Quillpress Missing Serif");
    Start();
    struct Sample {
        QString text, family;
        bool shows = false;
    };
    auto sampleOf = [](QFontDialog& chooser) {
        auto* edit = chooser.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
        if (!edit) return Sample{};
        return Sample{edit->text(), edit->font().family(),
                      edit->isVisible() && edit->height() >= edit->fontMetrics().height()};
    };
    Sample untouched, chosen;
    // OK without touching anything: Qt shows a stand-in family, the stored name stays.
    Then([&](QWidget& widget) {
        auto* chooser = qobject_cast<QFontDialog*>(&widget);
        ASSERT_NE(chooser, nullptr);
        untouched = sampleOf(*chooser);
        EXPECT_NE(chooser->currentFont().family(), "Quillpress Missing Serif");
        chooser->accept();
    });
    QTest::mouseClick(Main<QPushButton>("cmdFont"), Qt::LeftButton);
    EXPECT_EQ(app->main.txtSample.FontName, "Quillpress Missing Serif");
    EXPECT_FALSE(untouched.text.isEmpty());
    EXPECT_TRUE(untouched.shows);

    // A family clicked in the list is stored by the name the list gives it.
    Then([&](QWidget& widget) {
        auto* chooser = qobject_cast<QFontDialog*>(&widget);
        ASSERT_NE(chooser, nullptr);
        auto* families = chooser->findChildren<QListView*>().value(0);
        ASSERT_NE(families, nullptr);
        const QModelIndexList found =
            families->model()->match(families->model()->index(0, 0), Qt::DisplayRole,
                                     QStringLiteral("DejaVu Serif"), 1, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        families->scrollTo(found.first());
        QTest::mouseClick(families->viewport(), Qt::LeftButton, {},
                          families->visualRect(found.first()).center());
        chosen = sampleOf(*chooser);
        chooser->accept();
    });
    QTest::mouseClick(Main<QPushButton>("cmdFont"), Qt::LeftButton);
    EXPECT_EQ(app->main.txtSample.FontName, "DejaVu Serif");
    EXPECT_EQ(chosen.family, "DejaVu Serif");
    EXPECT_TRUE(chosen.shows);
}

// OK in the font chooser without a change keeps every stored font key as it was, for every
// installed family in each of its styles, whatever the chooser shows at first.
TEST_F(MainWindow, FontChooserUntouchedKeepsEveryStoredFontKeyForEveryFamilyAndStyle) {
    Start();
    const char* keys[] = {"Font", "FontSize", "FontBold", "FontItalic"};
    auto storedFont = [&] {
        app->main.SaveDefaults();
        std::vector<std::string> values;
        for (const char* key : keys) values.push_back(Stored(key));
        return values;
    };
    int cases = 0;
    for (const QString& family : QFontDatabase::families()) {
        for (const QString& style : QFontDatabase::styles(family)) {
            SCOPED_TRACE(family.toStdString() + " " + style.toStdString());
            app->main.txtSample.FontName = family.toStdString();
            // A size of the chooser's list, then one that is not in it.
            app->main.txtSample.FontSize = cases % 2 ? 12.0f : 13.5f;
            app->main.txtSample.FontBold = QFontDatabase::bold(family, style);
            app->main.txtSample.FontItalic = QFontDatabase::italic(family, style);
            const std::vector<std::string> before = storedFont();
            Then([](QWidget& widget) { qobject_cast<QDialog*>(&widget)->accept(); });
            QTest::mouseClick(Main<QPushButton>("cmdFont"), Qt::LeftButton);
            EXPECT_EQ(storedFont(), before);
            ++cases;
        }
    }
    EXPECT_GT(cases, 0);
    EXPECT_EQ(unexpected, 0);
}

TEST_F(MainWindow, RunReturnsWhenRestoreAllDefaultsEndsTheProgram) {
    Start();
    ThenPress(QMessageBox::Yes);
    ThenPress(QMessageBox::Ok);
    QTimer::singleShot(0, [this] { QTest::mouseClick(Main<QPushButton>("cmdRestoreAll"), Qt::LeftButton); });
    EXPECT_EQ(toolkit.Run(), 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Restore Factory Settings", "Restart Quillpress"}));
    EXPECT_FALSE(toolkit.WidgetOf(app->main)->isVisible());
}

TEST_F(MainWindow, KeyboardAloneReachesTheControlsInVisualOrder) {
    Start();
    QWidget* window = toolkit.WidgetOf(app->main);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Main("cboBibleName")->setFocus();
    std::vector<std::string> visited{app->main.ActiveControl};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(app->main.ActiveControl);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"cboBibleName", "txtBibleSel", "txtFilename", "cboStartBook",
                                                 "cboEndBook", "cboLang"}));

    // Space ticks a box, as a click does; F1 opens the help at the control with the focus.
    Main("chkUseNames")->setFocus();
    const int before = app->main.chkUseNames.value;
    QTest::keyClick(Main("chkUseNames"), Qt::Key_Space);
    EXPECT_EQ(app->main.chkUseNames.value, before == 1 ? 0 : 1);
    QTest::keyClick(Main("chkUseNames"), Qt::Key_F1);
    EXPECT_EQ(toolkit.helpTopic, "chkUseNames");

    // Enter presses the focused button: the Effects dialog opens and Esc closes it.
    Main("cmdEffects")->setFocus();
    Then([](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmEffects");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QTest::keyClick(Main("cmdEffects"), Qt::Key_Return);
    // The press may reach the button after the key event returns; a loaded machine takes its time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modals.empty(); }, 10000)) << "no dialog opened";
    EXPECT_EQ(titles(), std::vector<std::string>{"Rollover and Hyperlink Effects"});
}

TEST_F(MainWindow, HelpButtonOpensTheHelpAtTheControlThatHadTheFocus) {
    Start();
    QWidget* window = toolkit.WidgetOf(app->main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Main("txthttpRoot")->setFocus();
    QTest::mouseClick(Main<QPushButton>("cmdHelp"), Qt::LeftButton);
    EXPECT_EQ(toolkit.helpTopic, "txthttpRoot");
}

TEST_F(MainWindow, ColourChooserIsPresetAndCancelKeepsTheColour) {
    Start();
    const ColourValue before = app->main.txtSample.ForeColor;
    QColor preset;
    Then([&](QWidget& widget) {
        auto* chooser = qobject_cast<QColorDialog*>(&widget);
        ASSERT_NE(chooser, nullptr);
        preset = chooser->currentColor();
        chooser->reject();
    });
    QTest::mouseClick(Main<QPushButton>("cmdForeColour"), Qt::LeftButton);
    EXPECT_EQ(preset, qt::ToQColor(before));
    EXPECT_EQ(app->main.txtSample.ForeColor, before);

    Then([&](QWidget& widget) {
        auto* chooser = qobject_cast<QColorDialog*>(&widget);
        ASSERT_NE(chooser, nullptr);
        chooser->setCurrentColor(QColor(10, 11, 12));
        chooser->accept();
    });
    QTest::mouseClick(Main<QPushButton>("cmdForeColour"), Qt::LeftButton);
    EXPECT_EQ(app->main.txtSample.ForeColor, 10 + 11 * 256 + 12 * 65536);
    EXPECT_NE(
        Main<QPlainTextEdit>("txtSample")->toPlainText().indexOf(QStringLiteral("[Foreground:#0A0B0C#]")),
        -1);
}

TEST_F(MainWindow, EightBitBookNamesRoundTripThroughTheWidgets) {
    Start();
    // The list chosen with the mouse in its open list, the book with the arrow key.
    ChooseWithTheMouse(Main<QComboBox>("cboLang"), QStringLiteral("books_spanish.TXT"));
    EXPECT_EQ(app->main.cboLang.text, "books_spanish.TXT");
    auto* start = Main<QComboBox>("cboStartBook");
    EXPECT_EQ(start->itemText(0), QString::fromUtf8("G\xC3\xA9nesis"));
    EXPECT_EQ(app->main.cboStartBook.items.at(0), "G\xE9nesis");
    QTest::keyClick(start, Qt::Key_Down);
    EXPECT_EQ(start->currentIndex(), 1);
    EXPECT_EQ(app->main.cboStartBook.text, "\xC9xodo");

    // Typed again as shown, the name keeps its bytes; typed further, it stays 8-bit.
    start->lineEdit()->selectAll();
    QTest::keyClicks(start->lineEdit(), QString::fromUtf8("\xC3\x89xodo"));
    EXPECT_EQ(app->main.cboStartBook.text, "\xC9xodo");
    QTest::keyClicks(start->lineEdit(), QStringLiteral(" 2"));
    EXPECT_EQ(app->main.cboStartBook.text, "\xC9xodo 2");
    EXPECT_EQ(app->main.cboStartBook.listIndex, -1);
}

}  // namespace
}  // namespace quillpress::testing
