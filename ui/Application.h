#pragma once

// The one object that owns a run of the program: the program's state, the stores, the
// Toolkit, the error reporter, the program folder and configuration, and every window. A front
// end creates it and calls Start() (the main window's start-up), then delivers the user's
// events to the windows. ProgramEnd, thrown where the program ends at once (or after the
// confirmed close), unwinds to the front end, which then exits with its status.

#include <string>
#include <string_view>

#include "errors/ErrorReport.h"
#include "errors/UserInterface.h"
#include "platform/Version.h"
#include "settings/SettingsStore.h"
#include "ui/CompileIntents.h"
#include "ui/CustomTextDialog.h"
#include "ui/Handled.h"
#include "ui/ProgramConfiguration.h"
#include "ui/ProgramState.h"
#include "ui/Toolkit.h"
#include "ui/frmBackground.h"
#include "ui/frmEffects.h"
#include "ui/frmEncoding.h"
#include "ui/frmErr.h"
#include "ui/frmKeywords.h"
#include "ui/frmLinkToMAin.h"
#include "ui/frmMain.h"
#include "ui/frmPAgeTitles.h"

namespace quillpress {

class Application {
public:
    // `programFolder` holds default.css, lang.txt, enc.txt, CustomHeader.txt, CustomFooter.txt
    // and quillpress.conf (no final "/"); the configuration is read here.
    Application(Toolkit& toolkit, SettingsStore& store, const SettingsStore& hostStore,
                std::string programFolder);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Program start: the main window's start-up, then the main window is shown.
    void Start() { main.Start(); }

    // Runs one event handler for a front end. Most handlers deal with their own failures; one
    // that escapes (for example a stored value that cannot be converted while a dialog loads) is
    // reported under the handler's name and the program goes on. ProgramEnd passes through.
    template <class Handler>
    void Deliver(std::string_view handlerName, Handler&& handler) {
        Handled(
            m_reporter, handlerName, [&] { handler(); }, [] { return std::string(); });
    }

    Toolkit& toolkit() { return m_toolkit; }
    // What the engine and the library talk to: the Toolkit's boxes, with status texts going to
    // the main window's first status panel and error reports going to frmErr.
    UserInterface& ui() { return m_route; }
    ErrorReporter& reporter() { return m_reporter; }
    SettingsStore& store() { return m_store; }
    const SettingsStore& hostStore() const { return m_hostStore; }
    const std::string& programFolder() const { return m_programFolder; }
    // A file of the program folder.
    std::string ProgramFile(std::string_view name) const {
        return quillpress::ProgramFile(m_programFolder, name);
    }
    const ProgramConfiguration& configuration() const { return m_configuration; }

    // What a front end without controls of its own asks of the program: the main window's
    // choices by intent.
    CompileIntents& intents() { return main; }

    // The values of the run that more than one window reads or sets.
    ProgramState state;

private:
    class Route : public UserInterface {
    public:
        explicit Route(Application& app) : m_app(app) {}
        Answer MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                          MessageButtons buttons) override;
        std::string InputBox(std::string_view prompt, std::string_view title,
                             std::string_view proposed) override;
        void StatusText(std::string_view text) override;
        void ShowErrorReport(std::string_view reportText) override;

    private:
        Application& m_app;
    };

    Toolkit& m_toolkit;
    SettingsStore& m_store;
    const SettingsStore& m_hostStore;
    std::string m_programFolder;
    ProgramConfiguration m_configuration;
    Route m_route;
    ErrorReporter m_reporter;

public:
    // The windows (declared after the services they use, so they are built after them).
    frmErr errorWindow;
    frmMain main;
    frmEffects effects;
    frmLinkToMAin linkToMain;
    frmBackground background;
    frmCustomHeader customHeader;
    frmCustomizeFooter customFooter;
    frmEncoding encoding;
    frmAddnew addNew;
    frmPAgeTitles pageTitles;
    frmKeywords keywords;
};

}  // namespace quillpress
