/*
 * Brings a check box to a wanted state through simulated clicks, and keeps a combo box's selection
 * in step with its items as they are inserted or chosen.
 */
#include "ui/Controls.h"

#include <algorithm>

#include "platform/TextCase.h"

namespace quillpress {

std::optional<std::string> ClickUntil(CheckBox& box, bool on, const std::function<void()>& handler) {
    const int wanted = on ? 1 : 0;
    if (box.value == wanted) return std::nullopt;
    if (!box.enabled) return box.caption;
    // A grey box wanted on goes 2, 0, 1, with the handler run after both clicks. The limit of two
    // ends the loop even when the handler keeps changing the value back.
    for (int clicks = 0; clicks < 2 && box.value != wanted; ++clicks) {
        box.Toggle();
        handler();
    }
    return std::nullopt;
}

void ComboBox::AddItem(const std::string& item) {
    if (!sorted) {
        items.push_back(item);
        return;
    }
    // Sorted lists order their items without regard to letter case, as list controls do.
    const std::string key = ToLowerText(item);
    auto at = std::upper_bound(
        items.begin(), items.end(), key,
        [](const std::string& k, const std::string& existing) { return k < ToLowerText(existing); });
    int position = static_cast<int>(at - items.begin());
    items.insert(at, item);
    // With index 2 selected, an insert at 0, 1 or 2 pushes that item to 3.
    if (listIndex >= position) ++listIndex;
}

void ComboBox::Select(int position) {
    if (position < 0 || position >= static_cast<int>(items.size())) return;
    listIndex = position;
    text = items[static_cast<size_t>(position)];
}

}  // namespace quillpress
