#include "ui/Window.h"

#include "ui/Toolkit.h"

namespace quillpress {

Window::Window(Toolkit& toolkit, std::string name, std::string caption)
    : Caption(caption), m_toolkit(toolkit), m_name(std::move(name)), m_designCaption(std::move(caption)) {}

void Window::Load() {
    if (m_loaded) return;
    Caption = m_designCaption;
    Design();
    m_loaded = true;
    try {
        Form_Load();
    } catch (...) {
        // A load step that fails leaves no half-loaded window behind: the next use tries again.
        m_loaded = false;
        throw;
    }
}

void Window::Show() {
    Load();
    m_shown = true;
    m_toolkit.ShowModal(*this);
    // A modal showing is over once ShowModal returns, whatever the window did.
    m_shown = false;
}

void Window::Hide() {
    m_shown = false;
    m_toolkit.Hide(*this);
}

void Window::Unload() {
    if (!m_loaded) return;
    Form_Unload();
    m_shown = false;
    m_loaded = false;
    m_toolkit.Unload(*this);
}

void Window::closeBox() { Unload(); }

}  // namespace quillpress
