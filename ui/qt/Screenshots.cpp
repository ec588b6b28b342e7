#include "ui/qt/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTreeView>
#include <QWidget>

#include "errors/ErrorReport.h"
#include "ui/Application.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtToolkit.h"
#include "ui/qt/View.h"

namespace quillpress::qt {

std::vector<std::string> RenderScreenshots(QtToolkit& toolkit, Application& app, const std::string& folder,
                                           std::vector<std::string>& problems) {
    std::vector<std::string> written;
    const QString target = QFile::decodeName(QByteArray::fromStdString(folder));
    if (!QDir().mkpath(target)) {
        problems.push_back(folder + ": the folder cannot be created");
        return written;
    }
    Window* windows[] = {&app.main,         &app.effects,      &app.linkToMain, &app.background,
                         &app.customHeader, &app.customFooter, &app.encoding,   &app.addNew,
                         &app.pageTitles,   &app.keywords,     &app.errorWindow};
    for (Window* window : windows) {
        window->Load();
        if (window == &app.errorWindow)
            app.errorWindow.txtErr.text =
                ReportText(app.reporter().context(), 53, "File not found", "GetLang",
                           "No Language Definition file found\r\nBOOKS.TXT");
        // The root box as a user fills it, so that the picture shows what belongs there.
        if (window == &app.main) app.main.txthttpRoot.text = "index.html";
        QWidget* widget = toolkit.WidgetOf(*window);
        toolkit.Refresh(*window);
        // Each window as it opens on a 1024x768 screen, whatever screen renders it.
        if (auto* view = dynamic_cast<View*>(widget)) InitialSize(*widget, view->least, QSize(1024, 768));
        widget->show();
        // The folder tree reads the file system in the background; give it a moment.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < (window == &app.main ? 600 : 50))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (QTreeView* tree : widget->findChildren<QTreeView*>()) {
            // Low in the tree, so that the folders above it, its parents among them, show too.
            tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtBottom);
            QApplication::processEvents();
        }
        const QString file =
            QDir(target).filePath(QString::fromStdString(window->name()) + QStringLiteral(".png"));
        if (widget->grab().save(file, "PNG"))
            written.push_back(file.toStdString());
        else
            problems.push_back(file.toStdString() + ": cannot be written");
        if (window != &app.main) widget->hide();
    }
    return written;
}

}  // namespace quillpress::qt
