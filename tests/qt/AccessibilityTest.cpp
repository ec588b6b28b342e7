// What a screen reader announces for each control: its role, and the name that says what it is.
// On Linux a list is announced by the label that names it (Qt gives a list's entry as its name),
// and a control inside a frame is also labelled by that frame.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "tests/qt/QtFixture.h"
#include "ui/qt/View.h"

namespace quillpress::testing {
namespace {

using Accessibility = QtFixture;

// The role a control of each kind must have.
QAccessible::Role RoleOf(const QWidget& widget) {
    if (qobject_cast<const QRadioButton*>(&widget)) return QAccessible::RadioButton;
    if (qobject_cast<const QCheckBox*>(&widget)) return QAccessible::CheckBox;
    if (qobject_cast<const QPushButton*>(&widget)) return QAccessible::PushButton;
    if (qobject_cast<const QGroupBox*>(&widget)) return QAccessible::Grouping;
    if (qobject_cast<const QLabel*>(&widget)) return QAccessible::StaticText;
    if (qobject_cast<const QComboBox*>(&widget)) return QAccessible::ComboBox;
    if (qobject_cast<const QTreeView*>(&widget)) return QAccessible::Tree;
    return QAccessible::EditableText;
}

// The names of the frames and labels that label a control, nearest first.
std::vector<std::string> LabelledBy(QAccessibleInterface& control) {
    std::vector<std::string> labels;
    for (const auto& [label, relation] : control.relations(QAccessible::Label))
        labels.push_back(label->text(QAccessible::Name).toStdString());
    return labels;
}

// What is announced as the control's name.
std::string Announced(QAccessibleInterface& control) {
    if (control.role() == QAccessible::ComboBox) {
        const auto labels = LabelledBy(control);
        return labels.empty() ? std::string() : labels.front();
    }
    return control.text(QAccessible::Name).toStdString();
}

// The caption a control shows, where it shows one.
QString CaptionOf(const QWidget& widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(&widget)) return frame->title();
    if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    return {};
}

TEST_F(Accessibility, EveryControlHasTheRoleOfItsKindAndANameThatSaysWhatItIs) {
    Start();
    int controls = 0;
    for (Window* window : EveryWindow()) {
        auto* view = dynamic_cast<qt::View*>(ShowWindow(*window));
        ASSERT_NE(view, nullptr);
        for (const std::string& name : view->bindings.Names()) {
            SCOPED_TRACE(window->name() + "." + name);
            QWidget* widget = view->bindings.Find(name);
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->role(), RoleOf(*widget));
            EXPECT_NE(Announced(*control), "");
            // A control with a caption is announced by it (line breaks aside).
            auto oneLine = [](QString text) {
                return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('&'));
            };
            const QString caption = oneLine(CaptionOf(*widget));
            if (!caption.isEmpty() && !name.starts_with("lbl")) {
                EXPECT_EQ(oneLine(QString::fromStdString(Announced(*control))), caption);
            }
            ++controls;
        }
        if (window != &app->main) view->widget().hide();
    }
    EXPECT_GT(controls, 150);
}

TEST_F(Accessibility, TheControlsAUserTrippedOverAreAnnouncedAsWhatTheyAre) {
    Start();
    struct Case {
        Window* window;
        const char* control;
        QAccessible::Role role;
        const char* name;
        const char* why;
    };
    const Case cases[] = {
        {&app->main, "optAlignLeft", QAccessible::RadioButton, "Left", "an option button, not a check box"},
        {&app->linkToMain, "ORight", QAccessible::RadioButton, "Right", "in a dialog too"},
        {&app->main, "txtSample", QAccessible::EditableText, "Sample text", "the sample box has no caption"},
        {&app->keywords, "Frame4", QAccessible::Grouping, "META Keywords",
         "a frame inside a frame is named by its own caption"},
        {&app->keywords, "Frame3", QAccessible::Grouping, "META Descriptions", "the other one"},
        {&app->main, "cboBibleName", QAccessible::ComboBox, "Select a Bible to convert to HTML",
         "a list by its label, not by its entry"},
        {&app->main, "cboLang", QAccessible::ComboBox, "Language File", "a list with no label, by its frame"},
        {&app->main, "Dir1", QAccessible::Tree, "Output folder", "the folder tree has no caption"},
        {&app->effects, "lblActive", QAccessible::StaticText, "Active Hyperlink: Default",
         "a colour swatch after its button, then its colour"},
        {&app->encoding, "txtLang", QAccessible::EditableText, "Language encoding",
         "a box under a long label, by its first sentence"},
        {&app->errorWindow, "txtErr", QAccessible::EditableText, "An Error has ocurred.",
         "the report, by its window's caption"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + ": " + c.why);
        auto* view = dynamic_cast<qt::View*>(ShowWindow(*c.window));
        ASSERT_NE(view, nullptr);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(view->bindings.Find(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->role(), c.role);
        EXPECT_EQ(Announced(*control), c.name);
        // No frame around it lends it another frame's name.
        if (c.role == QAccessible::Grouping) {
            EXPECT_EQ(LabelledBy(*control), std::vector<std::string>{});
        }
        if (c.window != &app->main) view->widget().hide();
    }
}

}  // namespace
}  // namespace quillpress::testing
