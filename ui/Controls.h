#pragma once

// The controls of the windows as plain data. A window class holds them as public members under
// their own names; an adapter renders them and writes back what the user did (see
// docs/windows.md). No control does anything by itself: the window's handlers do.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "settings/Keys.h"

namespace quillpress {

// A colour value: red in the lowest byte, green in the second, blue in the third.
using ColourValue = std::int32_t;

enum class TextAlignment { Left, Center, Right };

struct Label {
    std::string caption;
    bool visible = true;
};

struct Frame {
    std::string caption;
    std::string tooltip{};
    bool enabled = true;
};

struct Button {
    std::string caption;
    std::string tooltip{};
    bool enabled = true;
};

// Value 0 off, 1 on, 2 grey.
struct CheckBox {
    int value = 0;
    bool enabled = true;
    std::string caption;
    std::string tooltip{};

    // What the toolkit itself does to the box on a click, before the window's handler runs:
    // off becomes on, on or grey becomes off.
    void Toggle() { value = value == 0 ? 1 : 0; }
};

// What the user does to set a check box to on or off: clicks it, each click flipped by the
// toolkit and followed by `handler`, until it shows the state (a grey box takes two clicks). A
// disabled box is left alone: its caption is given back so that the caller can say which
// choice cannot be made now.
std::optional<std::string> ClickUntil(CheckBox& box, bool on, const std::function<void()>& handler);

struct OptionButton {
    bool value = false;  // selected
    bool enabled = true;
    std::string caption;
    std::string tooltip{};
};

// What the toolkit does on a click of an option button: it becomes the selected one of its
// group (the buttons of one frame) and the others are cleared.
inline void SelectOption(OptionButton& chosen, std::initializer_list<OptionButton*> group) {
    for (OptionButton* button : group) button->value = false;
    chosen.value = true;
}

struct TextBox {
    std::string text;
    bool enabled = true;
    bool readOnly = false;
    bool multiLine = false;
    bool verticalScrollBar = false;
    bool horizontalScrollBar = false;
    std::string tooltip{};
    TextAlignment alignment = TextAlignment::Left;
    float fontSize = 0;    // display size in points; 0 is the toolkit's usual size
    std::string fontName;  // display font; empty is the toolkit's usual font
};

// The main window's sample box: its style is the page style of the plain pages.
struct SampleBox : TextBox {
    std::string FontName{keys::Font.missing};
    float FontSize = MissingWholeNumber(keys::FontSize);
    bool FontBold = false;
    bool FontItalic = false;
    ColourValue ForeColor = MissingWholeNumber(keys::ForeColor);
    ColourValue BackColor = MissingWholeNumber(keys::BackColor);
};

// A list with an edit field. `text` is what the edit field shows; `listIndex` is the position
// of the selected item, -1 when none.
struct ComboBox {
    std::string text;
    std::vector<std::string> items;
    int listIndex = -1;
    bool enabled = true;
    bool sorted = false;  // items kept in alphabetical order
    std::string tooltip{};

    // Appends an item (or inserts it in order when the list is sorted).
    void AddItem(const std::string& item);
    void Clear() {
        items.clear();
        listIndex = -1;
    }
    // The user chose an item from the list: it is selected and the edit field shows it.
    // A position outside the list selects nothing and leaves the text.
    void Select(int position);
    // The user typed into the edit field: the text changes and no item is selected.
    void Type(const std::string& typed) {
        text = typed;
        listIndex = -1;
    }
};

// A label used as a colour swatch: its background shows the colour.
struct ColourSwatch {
    ColourValue backColour = 0;
    std::string caption;
};

// The drive list: the mounted roots, "/" first. `drive` is the root it shows.
struct DriveList {
    std::vector<std::string> drives;
    std::string drive;
    bool enabled = true;
};

// The folder list: `path` is its current folder, a full path ending in "/" only when it is a
// root.
struct FolderList {
    std::string path;
    bool enabled = true;
};

struct StatusBar {
    std::array<std::string, 3> panels;  // panel 1 is panels[0]
};

}  // namespace quillpress
