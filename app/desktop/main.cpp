// quillpress: the desktop program. It runs the main window and its dialogs (ui/) through the Qt
// toolkit; --screenshots renders every window to PNG files instead (for the documentation).

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIcon>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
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

// What the command line asks for: the help, the version, screenshots or the program.
struct Request {
    enum Kind { Run, Help, Version, Unexpected } kind = Run;
    std::string screenshots;
    std::string unexpected;  // the argument that is not the program's
};

// Read before QApplication exists, since screenshots choose the platform. Qt's own options
// (-platform, -style ...) are left to QApplication: to this parser they are unknown options, which
// it passes over. A word after the first positional one is not read as an option.
Request ReadCommandLine(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption screenshots(QStringLiteral("screenshots"), QString(), QStringLiteral("FOLDER"));
    parser.addOptions({help, version, screenshots});
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    parser.parse(args);

    Request request;
    // The first of --help and --version that was written.
    for (const QString& name : parser.optionNames()) {
        if (help.names().contains(name)) request.kind = Request::Help;
        if (version.names().contains(name)) request.kind = Request::Version;
        if (request.kind != Request::Run) return request;
    }
    const QStringList stray = parser.positionalArguments();
    // Qt counts a --screenshots that ends the line without its FOLDER, but gives it no value.
    const bool folderMissing =
        parser.optionNames().count(QStringLiteral("screenshots")) > parser.values(screenshots).size();
    if (!stray.isEmpty() || folderMissing) {
        request.kind = Request::Unexpected;
        request.unexpected = (stray.isEmpty() ? args.last() : stray.first()).toLocal8Bit().toStdString();
        return request;
    }
    if (parser.isSet(screenshots))
        request.screenshots = parser.value(screenshots).toLocal8Bit().toStdString();
    return request;
}

}  // namespace

int main(int argc, char** argv) {
    const Request request = ReadCommandLine(argc, argv);
    switch (request.kind) {
        case Request::Help:
            std::fputs(Usage, stdout);
            return 0;
        case Request::Version:
            std::printf("quillpress %s\n", std::string(quillpress::ProgramVersionText).c_str());
            return 0;
        case Request::Unexpected:
            std::fprintf(stderr, "quillpress: unexpected argument '%s'\n\n%s", request.unexpected.c_str(),
                         Usage);
            return 2;
        case Request::Run:
            break;
    }
    const std::string& screenshots = request.screenshots;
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
    const quillpress::IniSettingsStore* savedStore = nullptr;
    if (screenshots.empty()) {
        auto saved = std::make_unique<quillpress::IniSettingsStore>(configFolder);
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
        toolkit.Shutdown();
        return 1;
    }

    int status = 0;
    {
        quillpress::Application app(toolkit, *store, hostStore, programFolder);
        try {
            app.Start();
            if (!screenshots.empty()) {
                std::vector<std::string> problems;
                const auto written = quillpress::qt::RenderScreenshots(toolkit, app, screenshots, problems);
                for (const auto& file : written) std::printf("%s\n", file.c_str());
                for (const auto& problem : problems)
                    std::fprintf(stderr, "quillpress: %s\n", problem.c_str());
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
