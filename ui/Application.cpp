/*
 * Builds the program's windows around one shared state and connects them to each other, the
 * settings stores and the toolkit. Messages raised through the route go back to the toolkit, while
 * progress goes to the main window and error reports to the error window.
 */
#include "ui/Application.h"

#include "platform/ProgramFolder.h"

namespace quillpress {

// Members are initialised in the order the class declares them, not the order written here. The
// configuration needs m_programFolder first, and the reporter needs the configuration. encoding
// and addNew each take the other, so one receives an object not yet constructed and must not use
// it in its constructor.
Application::Application(Toolkit& toolkit, SettingsStore& store, const SettingsStore& hostStore,
                         std::string programFolder)
    : m_toolkit(toolkit),
      m_store(store),
      m_hostStore(hostStore),
      m_programFolder(std::move(programFolder)),
      m_configuration(ReadProgramConfiguration(m_programFolder)),
      m_route(*this),
      m_reporter(m_route, ReportContext{ExecutableFolder(), m_configuration.SupportAddress}),
      errorWindow(toolkit),
      main(toolkit, store, hostStore, state, m_route, m_reporter, m_configuration, m_programFolder,
           OptionDialogs{effects, linkToMain, background, customHeader, customFooter, encoding, pageTitles,
                         keywords}),
      effects(toolkit, store, state),
      linkToMain(toolkit, store, state, m_reporter, main),
      background(toolkit, store),
      customHeader(toolkit, m_reporter, state, m_programFolder),
      customFooter(toolkit, m_reporter, state, m_programFolder),
      encoding(toolkit, store, state, m_reporter, m_programFolder, main, addNew),
      addNew(toolkit, m_reporter, encoding),
      pageTitles(toolkit, store, state, m_reporter, main),
      keywords(toolkit, store, state, m_reporter, main) {}

Answer Application::Route::MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                                      MessageButtons buttons) {
    return m_app.m_toolkit.MessageBox(text, title, icon, buttons);
}

std::string Application::Route::InputBox(std::string_view prompt, std::string_view title,
                                         std::string_view proposed) {
    return m_app.m_toolkit.InputBox(prompt, title, proposed);
}

// Looks up the window at the time of the call, so the route can be made before main exists but
// must not be used for progress until then.
void Application::Route::StatusText(std::string_view text) { m_app.main.ShowProgress(text); }

void Application::Route::ShowErrorReport(std::string_view reportText) {
    m_app.errorWindow.ShowReport(reportText);
}

}  // namespace quillpress
