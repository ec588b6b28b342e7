// Times a compile pressed in the desktop program's main window against the same compile run the
// way quillpress-cli runs it (the same windows through the console toolkit), in one process and
// in alternating rounds, start-up left out. The window is real (Qt widgets; offscreen unless
// QT_QPA_PLATFORM says otherwise), its status bar shows every page, and the completion box is
// closed as soon as it appears.
//
// usage: quillpress-window-bench HOST_FOLDER OUTPUT_FOLDER ROUNDS
// Prints one line per compile to stdout ("window" or "console", a tab, seconds; bench/summarize.py
// reads them) and the median of the per-round ratios to stderr.

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"
#include "settings/MemorySettingsStore.h"
#include "ui/Application.h"
#include "ui/console/ConsoleToolkit.h"
#include "ui/qt/QtToolkit.h"

namespace {

using quillpress::Application;
using quillpress::MemorySettingsStore;

struct Setup {
    std::string host;
    std::string output;
};

// The choices of scripts/bench.sh's command line: the host's only translation, English book
// names, root index.html, long names.
void Choose(Application& app, const Setup& setup) {
    auto& main = app.main;
    auto& lang = main.cboLang;
    const auto english = std::find(lang.items.begin(), lang.items.end(), "BOOKS_English.txt");
    if (english != lang.items.end()) {
        lang.Select(static_cast<int>(english - lang.items.begin()));
        main.cboLang_Click();
    }
    main.txthttpRoot.text = "index.html";
    if (main.chkUse83.value != 0) {
        main.chkUse83.Toggle();
        main.chkUse83_Click();
    }
    main.Dir1.path = setup.output;
    main.Dir1_Change();
}

void Stores(MemorySettingsStore& store, MemorySettingsStore& hostStore, const Setup& setup) {
    hostStore.Write(quillpress::HostApplication, quillpress::HostSection, "LumenstackPath", setup.host);
    hostStore.Write(quillpress::HostApplication, quillpress::HostSection, "ModulePath", setup.host);
    store.Write(quillpress::ProgramApplication, quillpress::ProgramSection, "Drive1", "/");
}

template <class Compile>
double Seconds(Compile compile) {
    const auto start = std::chrono::steady_clock::now();
    compile();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimeWindow(const Setup& setup) {
    MemorySettingsStore store, hostStore;
    Stores(store, hostStore, setup);
    quillpress::qt::QtToolkit toolkit;
    toolkit.onModalShown = [](QWidget& widget) { widget.close(); };
    double seconds = 0;
    {
        Application app(toolkit, store, hostStore, quillpress::ProgramFolder());
        app.Start();
        Choose(app, setup);
        toolkit.SyncAll();
        auto* compile = qobject_cast<QPushButton*>(toolkit.ControlWidget(app.main, "cmdCompile"));
        if (!compile) std::abort();
        QApplication::processEvents();
        seconds = Seconds([&] { compile->click(); });
        if (app.main.lastCompile().outcome != quillpress::CompileOutcome::Completed) std::abort();
        toolkit.Shutdown();
    }
    return seconds;
}

double TimeConsole(const Setup& setup) {
    MemorySettingsStore store, hostStore;
    Stores(store, hostStore, setup);
    std::istringstream in;
    std::ostringstream out, err;
    quillpress::ConsoleToolkit toolkit({in, out, err});
    Application app(toolkit, store, hostStore, quillpress::ProgramFolder());
    app.Start();
    Choose(app, setup);
    const double seconds = Seconds([&] { app.main.cmdCompile_Click(); });
    if (app.main.lastCompile().outcome != quillpress::CompileOutcome::Completed) std::abort();
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: quillpress-window-bench HOST_FOLDER OUTPUT_FOLDER ROUNDS\n", stderr);
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    std::string host = argv[1];
    if (host.back() != '/') host += '/';
    std::string output = argv[2];
    if (output.back() != '/') output += '/';
    const int rounds = std::max(1, std::atoi(argv[3]));

    const Setup setup{host, output};
    std::vector<double> ratios, window, console;
    for (int round = 0; round < rounds; ++round) {
        // Each compile writes into an empty folder, emptied outside the timing.
        std::filesystem::remove_all(output);
        std::filesystem::create_directories(output);
        window.push_back(TimeWindow(setup));
        std::filesystem::remove_all(output);
        std::filesystem::create_directories(output);
        console.push_back(TimeConsole(setup));
        std::printf("window\t%.4f\nconsole\t%.4f\n", window.back(), console.back());
        ratios.push_back(window.back() / console.back());
    }
    std::fprintf(stderr, "window %.3f s, console %.3f s, window / console %.2f (median of %d rounds)\n",
                 Median(window), Median(console), Median(ratios), rounds);
    return 0;
}
