#pragma once

// A run of the desktop program's windows on the fixture host installation, offscreen: the Qt
// toolkit with real widgets, an in-memory program store, a program folder with the shipped
// files. Modal widgets (message boxes, choosers, dialogs) are answered by the queued actions,
// in order; one that appears with nothing queued is recorded and dismissed, so a test fails
// instead of hanging.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "settings/MemorySettingsStore.h"
#include "support/FixtureInstallation.h"
#include "support/TempFolder.h"
#include "ui/Application.h"
#include "ui/qt/QtToolkit.h"

namespace quillpress::testing {

inline QApplication& TheApplication() {
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    // Run directly, the tests still need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// The Qt toolkit with the two outward effects (beep, opening the help) recorded; with
// `showHelp` the help window opens too.
class RecordingQtToolkit : public qt::QtToolkit {
public:
    void Beep() override { ++beeps; }
    void OpenHelp(std::string_view page, std::string_view topic) override {
        helpPage = page;
        helpTopic = topic;
        if (showHelp) QtToolkit::OpenHelp(page, topic);
    }
    bool showHelp = false;
    int beeps = 0;
    std::string helpPage;
    std::string helpTopic;
};

struct ModalSeen {
    std::string title;
    std::string text;  // a message box's text
    QWidget* widget;
};

// Qt needs its application object before any widget or toolkit exists.
struct WithApplication {
    WithApplication() { TheApplication(); }
};

class QtFixture : public ::testing::Test, private WithApplication {
protected:
    QtFixture() {
        UseFixtureInstallation(programFolder.path(), hostStore);
        Store("Drive1", "/");
        Store("Dir1", output.path().string());
        toolkit.onModalShown = [this](QWidget& widget) { Answer(widget); };
    }
    ~QtFixture() override {
        toolkit.Shutdown();
        app.reset();
    }

    void Store(std::string_view key, std::string_view value) {
        store.Write(ProgramApplication, ProgramSection, key, value);
    }
    std::string Stored(std::string_view key) const {
        return store.Read(ProgramApplication, ProgramSection, key, "<missing>");
    }

    Application& Start() {
        app = std::make_unique<Application>(toolkit, store, hostStore, programFolder.path().string());
        app->Start();
        QWidget* window = toolkit.WidgetOf(app->main);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *app;
    }

    // The widget of a control of a window that has widgets.
    template <class W = QWidget>
    W* Control(Window& window, std::string_view name) {
        QWidget* widget = toolkit.ControlWidget(window, name);
        EXPECT_NE(widget, nullptr) << name;
        W* typed = qobject_cast<W*>(widget);
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }
    template <class W = QWidget>
    W* Main(std::string_view name) {
        return Control<W>(app->main, name);
    }

    // Every window of the program, the main window first.
    std::vector<Window*> EveryWindow() const {
        return {&app->main,         &app->effects,      &app->linkToMain, &app->background,
                &app->customHeader, &app->customFooter, &app->encoding,   &app->addNew,
                &app->pageTitles,   &app->keywords,     &app->errorWindow};
    }
    // Shows a window's widgets as the program opens it, without waiting in a modal loop.
    QWidget* ShowWindow(Window& window) {
        window.Load();
        QWidget* widget = toolkit.WidgetOf(window);
        toolkit.Refresh(window);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
        QApplication::processEvents();
        return widget;
    }

    // What the user does with the next modal widget.
    void Then(std::function<void(QWidget&)> action) { actions.push_back(std::move(action)); }
    // Presses a button of the next message box.
    void ThenPress(QMessageBox::StandardButton button) {
        Then([button](QWidget& widget) {
            auto* box = qobject_cast<QMessageBox*>(&widget);
            ASSERT_NE(box, nullptr) << widget.windowTitle().toStdString();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> shown;
        for (const auto& seen : modals) shown.push_back(seen.title);
        return shown;
    }

    RecordingQtToolkit toolkit;
    MemorySettingsStore store;
    MemorySettingsStore hostStore;
    TempFolder programFolder;
    TempFolder output;
    std::unique_ptr<Application> app;
    std::deque<std::function<void(QWidget&)>> actions;
    std::vector<ModalSeen> modals;
    int unexpected = 0;

private:
    void Answer(QWidget& widget) {
        ModalSeen seen{widget.windowTitle().toStdString(), {}, &widget};
        if (auto* box = qobject_cast<QMessageBox*>(&widget)) seen.text = box->text().toStdString();
        modals.push_back(seen);
        if (actions.empty()) {
            ++unexpected;
            ADD_FAILURE() << "unexpected modal widget: " << seen.title << " " << seen.text;
            if (auto* box = qobject_cast<QMessageBox*>(&widget)) {
                if (QAbstractButton* escape = box->escapeButton())
                    escape->click();
                else
                    box->button(QMessageBox::Ok)->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(&widget)) {
                dialog->close();
            }
            return;
        }
        auto action = std::move(actions.front());
        actions.pop_front();
        action(widget);
    }
};

}  // namespace quillpress::testing
