// quillpress: the desktop program. It runs the main window and its dialogs (ui/) through the Qt
// toolkit; --screenshots renders every window to PNG files instead (for the documentation).

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ProgramFolder.h"
#include "settings/IniSettingsStore.h"
#include "settings/MemorySettingsStore.h"
#include "ui/Application.h"
#include "ui/SettingsCheck.h"
#include "ui/qt/QtToolkit.h"
#include "ui/qt/Screenshots.h"

namespace {

// Reads the arguments, opens the settings, checks that they can be read and then runs one
// Application on the Qt toolkit, either in the event loop or to render screenshots. Both modes
// share this path; they differ in the store behind the program's own settings, in how modal
// windows are answered and in what follows Start. The exit status is 2 for a bad argument and 1
// for unreadable settings or a screenshot problem, and otherwise comes from the event loop or from
// a ProgramEnd.
const char* Usage =
    "Usage: quillpress [--screenshots FOLDER]\n"
    "\n"
    "Starts the Quillpress desktop program.\n"
    "\n"
    "  --screenshots FOLDER  render every window to FOLDER/<window>.png and end; the program's\n"
    "                        settings are not read or changed (the built-in defaults are shown)\n"
    "  --help                show this text\n"
    "  --version             show the version\n";

}  // namespace

int main(int argc, char** argv) {
    std::string screenshots;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("quillpress %s\n", std::string(quillpress::ProgramVersionText).c_str());
            return 0;
        }
        // The folder is consumed here through ++i, so the loop does not examine it as an argument
        // of its own. A "--screenshots" in last place fails this test, is kept out of the skip for
        // Qt options below and ends as an unexpected argument with status 2.
        if (arg == "--screenshots" && i + 1 < argc) {
            screenshots = argv[++i];
            continue;
        }
        // Qt's own options (-platform, -style ...) are left to QApplication.
        if (arg.rfind('-', 0) == 0 && arg != "--screenshots") continue;
        std::fprintf(stderr, "quillpress: unexpected argument '%s'\n\n%s", arg.c_str(), Usage);
        return 2;
    }
    // This has to come before QApplication is constructed, because Qt chooses its platform plugin
    // there. The offscreen platform needs no display; a QT_QPA_PLATFORM already set in the
    // environment is kept.
    if (!screenshots.empty() && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillpress"));
    QApplication::setApplicationVersion(
        QString::fromLatin1(quillpress::ProgramVersionText.data(), quillpress::ProgramVersionText.size()));
    QApplication::setDesktopFileName(QStringLiteral("quillpress"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillpress")));

    const std::string configFolder = quillpress::IniSettingsStore::DefaultConfigFolder();
    quillpress::IniSettingsStore hostStore(configFolder);
    // Screenshots leave no trace in the user's settings.
    std::unique_ptr<quillpress::SettingsStore> store;
    // Points at the object that store owns, under its concrete type, for the readability check
    // below. It stays null for screenshots, so that check is skipped for the in-memory store.
    const quillpress::IniSettingsStore* savedStore = nullptr;
    if (screenshots.empty()) {
        auto saved = std::make_unique<quillpress::IniSettingsStore>(configFolder);
        // The pointer is taken before the move, which leaves saved empty.
        savedStore = saved.get();
        store = std::move(saved);
    } else {
        store = std::make_unique<quillpress::MemorySettingsStore>();
    }

    const std::string programFolder = quillpress::ProgramFolder();
    quillpress::qt::QtToolkit toolkit;
    toolkit.setHelpPage(programFolder + "/" + quillpress::HelpPageName);
    if (!screenshots.empty()) {
        // Nobody is there to answer: every box and chooser is cancelled.
        toolkit.onModalShown = [](QWidget& widget) { widget.close(); };
    }

    // Settings that cannot be read are never taken for empty ones.
    if ((savedStore &&
         !quillpress::SettingsReadableAtStart(toolkit, *savedStore, quillpress::ProgramApplication)) ||
        !quillpress::SettingsReadableAtStart(toolkit, hostStore, quillpress::HostApplication)) {
        // The host's settings are checked in both modes, but only once the program's own have
        // passed or were not in use. Either failure ends the run before an Application exists.
        toolkit.Shutdown();
        return 1;
    }

    int status = 0;
    {
        // The block makes app end before the toolkit and the stores it was given, and after the
        // Shutdown call at its foot.
        quillpress::Application app(toolkit, *store, hostStore, programFolder);
        try {
            // Start runs inside the try because a ProgramEnd can come from start-up as well as
            // from later work; the handler turns it into the exit status.
            app.Start();
            if (!screenshots.empty()) {
                std::vector<std::string> problems;
                const auto written = quillpress::qt::RenderScreenshots(toolkit, app, screenshots, problems);
                for (const auto& file : written) std::printf("%s\n", file.c_str());
                for (const auto& problem : problems)
                    std::fprintf(stderr, "quillpress: %s\n", problem.c_str());
                // One problem is enough for status 1, even when other windows were written and
                // their files listed on stdout.
                status = problems.empty() ? 0 : 1;
            } else {
                status = toolkit.Run();
            }
        } catch (const quillpress::ProgramEnd& end) {
            status = end.exitStatus;
            if (!screenshots.empty())
                std::fprintf(stderr,
                             "quillpress: the program ended during start-up (status %d); no screenshots\n",
                             status);
        }
        // No event may reach a window once the windows are gone.
        toolkit.Shutdown();
    }
    return status;
}
