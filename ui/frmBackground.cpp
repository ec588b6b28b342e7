/*
 * Two controls hold what the compile takes from here, the image name and the watermark flag, and
 * the settings store keeps both between loads. A click on the watermark box is stored at once,
 * while a typed name waits for Close. FillChoices reads the controls and not the settings, so a
 * name that was typed but not yet stored still counts.
 */
#include "ui/frmBackground.h"

#include "engine/CompileOptions.h"
#include "errors/Failure.h"
#include "settings/Keys.h"
#include "ui/Toolkit.h"

namespace quillpress {

frmBackground::frmBackground(Toolkit& toolkit, SettingsStore& store)
    : Window(toolkit, "frmBackground", "Use Background Image"), m_store(store) {
    Design();
}

void frmBackground::Design() {
    Label1 = {};
    txtImagepath = {};
    chkWaterMark = {0, true, "Watermark",
                    "A watermark is a background image that is fixed i.e. it does not scroll with the text"};
    cmdImageName = {"Select Image", ""};
    cmdClose = {"Close", ""};
}

void frmBackground::Form_Load() {
    Label1.caption =
        "NOTE: For Compilation purposes it does not matter where the image file is.\r\n"
        "However, once compiled, the image file must reside in the same folder as the HTML Pages\r\n"
        "\r\n"
        "Select an image or type it's name in the box below.";
    chkWaterMark.value = ReadCheckBox(m_store, keys::WaterMark);
    txtImagepath.text = ReadText(m_store, keys::BackImage);
}

void frmBackground::chkWaterMark_Click() { WriteNumber(m_store, keys::WaterMark, chkWaterMark.value); }

void frmBackground::cmdImageName_Click() {
    auto chosen = m_toolkit.ChooseFileToOpen(
        "*.gif - Compuserve GIF|*.gif| *.bmp - Windows Bitmap| *.bmp | *.* - All Files| *.*", 1);
    if (!chosen) return;
    // The pages name the image relative to their own folder.
    std::string name = *chosen;
    // Both kinds of separator count: "C:\pics\sky.gif" and "pics/sky.gif" each become "sky.gif". A
    // name without a separator stays whole.
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    txtImagepath.text = name;
    try {
        WriteText(m_store, keys::BackImage, txtImagepath.text);
    } catch (const Failure&) {
        // A name that cannot be stored now is stored by Close.
    }
}

void frmBackground::ChooseImage(const std::string& image) {
    // Loading has to come first, because a load after the assignment would replace the name with
    // the stored one.
    Load();
    txtImagepath.text = image;
    cmdClose_Click();
}

void frmBackground::TypeImageName(const std::string& image) {
    Load();
    txtImagepath.text = image;
}

std::optional<std::string> frmBackground::UseWatermark(bool on) {
    Load();
    return ClickUntil(chkWaterMark, on, [this] { chkWaterMark_Click(); });
}

void frmBackground::FillChoices(CompileOptions& options) {
    Load();
    // Only the value 1 switches the watermark on.
    options.WaterMark = chkWaterMark.value == 1;
    options.BackImage = txtImagepath.text;
}

void frmBackground::cmdClose_Click() {
    // The name is written before hiding, so a write that throws leaves the dialog open with the
    // text still in it.
    WriteText(m_store, keys::BackImage, txtImagepath.text);
    Hide();
}

}  // namespace quillpress
