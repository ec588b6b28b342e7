#include "ui/qt/QtToolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <exception>

#include "ui/frmMain.h"
#include "ui/qt/FileFilter.h"
#include "ui/qt/HelpViewer.h"
#include "ui/qt/QtText.h"
#include "ui/qt/View.h"

namespace quillpress::qt {
namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

// The family as the chooser's list names it, which may differ from the family of the face Qt
// picks for it ("DejaVu Sans Condensed" is a face of "DejaVu Sans").
QString ListedFamily(const QFontDialog& dialog, const QFont& chosen) {
    const QList<QListView*> lists = dialog.findChildren<QListView*>();
    // The chooser makes its family list first, then the style and size lists.
    if (!lists.isEmpty() && lists.first()->currentIndex().isValid())
        return lists.first()->currentIndex().data().toString();
    return chosen.family();
}

// The style of `family` that is bold and italic as asked, the one nearest the normal or bold
// weight where several are; empty when the family has none such (or is not installed).
QString StyleOf(const QString& family, bool bold, bool italic) {
    QString best;
    int bestDistance = 0;
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::bold(family, style) != bold || QFontDatabase::italic(family, style) != italic)
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, style) - wanted);
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

std::string Bytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

QtToolkit::QtToolkit() {
    // The main window names its help topic from the control that has the focus.
    auto* watch = new QObject;
    QObject::connect(qApp, &QApplication::focusChanged, watch,
                     [this](QWidget*, QWidget* now) { FocusChanged(now); });
    m_focusWatch = watch;
}

QtToolkit::~QtToolkit() { Shutdown(); }

void QtToolkit::Shutdown() {
    m_closing = true;
    delete m_focusWatch;
    m_focusWatch = nullptr;
    delete m_help.data();
    for (auto& entry : m_views) entry.second->widget().hide();
    // The dialogs first: the main window's widget owns them as its children.
    std::unique_ptr<View> main;
    if (m_main) {
        auto it = m_views.find(m_main);
        if (it != m_views.end()) {
            main = std::move(it->second);
            m_views.erase(it);
        }
    }
    m_views.clear();
    main.reset();
}

// ---- boxes and choosers -------------------------------------------------------------------------

QWidget* QtToolkit::DialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (View* main = m_main ? ViewOf(*m_main) : nullptr) return &main->widget();
    return nullptr;
}

void QtToolkit::Announce(QWidget& widget) {
    if (!onModalShown) return;
    QPointer<QWidget> shown(&widget);
    QTimer::singleShot(0, &widget, [this, shown] {
        if (shown && onModalShown) onModalShown(*shown);
    });
}

int QtToolkit::ExecModal(QDialog& dialog) {
    FlushStatus();
    Announce(dialog);
    return dialog.exec();
}

Answer QtToolkit::MessageBox(std::string_view text, std::string_view title, MessageIcon icon,
                             MessageButtons buttons) {
    QMessageBox box(ToQtIcon(icon), ToQt(title), ToQtLines(text),
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    DialogParent());
    box.setTextFormat(Qt::PlainText);
    if (buttons == MessageButtons::YesNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    ExecModal(box);
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

std::string QtToolkit::InputBox(std::string_view prompt, std::string_view title, std::string_view proposed) {
    QInputDialog dialog(DialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ToQt(title));
    dialog.setLabelText(ToQtLines(prompt));
    dialog.setTextValue(ToQt(proposed));
    if (ExecModal(dialog) != QDialog::Accepted) return {};
    return FromQt(dialog.textValue(), proposed);
}

bool QtToolkit::ChooseColour(ColourValue& colour) {
    QColorDialog dialog(ToQColor(colour), DialogParent());
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    colour = FromQColor(dialog.selectedColor());
    return true;
}

bool QtToolkit::ChooseFont(FontChoice& font) {
    QFont preset(ToQt(font.name));
    if (font.size > 0) preset.setPointSizeF(font.size);
    preset.setBold(font.bold);
    preset.setItalic(font.italic);
    // The chooser shows the family's style that is bold and italic as stored, not one it picks
    // (DejaVu Sans opened at "Oblique").
    const QString style = StyleOf(preset.family(), font.bold, font.italic);
    if (!style.isEmpty()) preset.setStyleName(style);
    QFontDialog dialog(preset, DialogParent());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The page style has no effects (underline, strike-out): the group that offers them goes.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (!group->findChildren<QCheckBox*>().isEmpty()) group->hide();
    // Without the effects beside it the sample would get no height at all.
    if (auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
        sample->setMinimumHeight(sample->fontMetrics().height() * 3);
    // What the chooser shows at first may differ from what is stored: a family that is not
    // installed shows as the one Qt stands in for it, a size as the nearest in the list. OK
    // without a change keeps every stored value; pages name the family for the visitor's browser.
    const QFont shown = dialog.currentFont();
    bool familyChosen = false;
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&](const QFont& current) {
        if (current.family() != shown.family()) familyChosen = true;
    });
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    if (familyChosen) font.name = FromQt(ListedFamily(dialog, chosen), font.name);
    if (familyChosen || chosen.pointSizeF() != shown.pointSizeF())
        font.size = static_cast<float>(chosen.pointSizeF());
    if (familyChosen || chosen.bold() != shown.bold() || chosen.italic() != shown.italic() ||
        chosen.styleName() != shown.styleName()) {
        font.bold = chosen.bold();
        font.italic = chosen.italic();
    }
    return true;
}

std::optional<std::string> QtToolkit::ChooseFileToOpen(std::string_view filter, int filterIndex) {
    const FileFilters filters = ToQtFilters(filter);
    QFileDialog dialog(DialogParent());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters.filters);
    if (filterIndex >= 1 && filterIndex <= filters.filters.size())
        dialog.selectNameFilter(filters.filters[filterIndex - 1]);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return Bytes(QFile::encodeName(dialog.selectedFiles().first()));
}

std::vector<std::string> QtToolkit::ScreenFonts() {
    std::vector<std::string> fonts;
    for (const QString& family : QFontDatabase::families()) fonts.push_back(FromQt(family));
    return fonts;
}

// ---- windows ------------------------------------------------------------------------------------

View* QtToolkit::ViewOf(const Window& window) const {
    auto it = m_views.find(&window);
    return it == m_views.end() ? nullptr : it->second.get();
}

View& QtToolkit::EnsureView(Window& window) {
    if (View* view = ViewOf(window)) return *view;
    auto made = MakeView(*this, window);
    View& view = *made;
    // Dialogs belong to the main window: they stay above it and open centred over it.
    if (&window != m_main && m_main)
        if (View* main = ViewOf(*m_main))
            view.widget().setParent(&main->widget(), view.widget().windowFlags());
    m_views[&window] = std::move(made);
    view.Pull();
    InitialSize(view.widget(), view.least);
    return view;
}

QWidget* QtToolkit::WidgetOf(Window& window) { return &EnsureView(window).widget(); }

QWidget* QtToolkit::ControlWidget(Window& window, std::string_view control) {
    View* view = ViewOf(window);
    return view ? view->bindings.Find(control) : nullptr;
}

void QtToolkit::ShowMainWindow(Window& window) {
    m_main = &window;
    if (!m_focusWatch && qApp) {
        // The main window names its help topic from the control that has the focus.
        m_focusWatch = new QObject;
        QObject::connect(qApp, &QApplication::focusChanged, m_focusWatch,
                         [this](QWidget*, QWidget* now) { FocusChanged(now); });
    }
    View& view = EnsureView(window);
    view.widget().show();
}

void QtToolkit::ShowModal(Window& window) {
    if (m_closing || m_end) {
        // The run is ending: nothing is shown any more, and the waiting handlers unwind.
        if (m_end) throw *m_end;
        return;
    }
    FlushStatus();
    SyncAll();
    View& view = EnsureView(window);
    QWidget& widget = view.widget();
    widget.show();
    widget.raise();
    widget.activateWindow();
    Announce(widget);
    QEventLoop loop;
    m_showings.push_back({&window, &loop});
    if (window.isShown()) loop.exec(QEventLoop::DialogExec);
    m_showings.pop_back();
    if (View* still = ViewOf(window)) still->widget().hide();
    if (m_end) throw *m_end;
}

void QtToolkit::Hide(Window& window) {
    if (View* view = ViewOf(window)) view->widget().hide();
    for (auto& showing : m_showings)
        if (showing.window == &window) showing.loop->quit();
}

void QtToolkit::Unload(Window& window) {
    Hide(window);
    auto it = m_views.find(&window);
    if (it == m_views.end()) return;
    // The widgets may be in the middle of delivering this very event: they go once it is over.
    View* view = it->second.release();
    m_views.erase(it);
    QWidget& widget = view->widget();
    widget.hide();
    widget.deleteLater();
}

void QtToolkit::Refresh(Window& window) {
    if (View* view = ViewOf(window)) view->Pull();
}

void QtToolkit::SyncAll() {
    if (m_closing) return;
    for (auto& entry : m_views) entry.second->Pull();
}

void QtToolkit::RepaintStatusBar(const StatusBar& bar) {
    if (m_closing || !m_main) return;
    if (auto* main = dynamic_cast<MainView*>(ViewOf(*m_main))) main->PaintStatus(bar);
}

void QtToolkit::FlushStatus() {
    if (m_closing || !m_main) return;
    if (auto* main = dynamic_cast<MainView*>(ViewOf(*m_main))) main->FlushStatus();
}

void QtToolkit::SetFocus(Window& window, std::string_view control) {
    if (QWidget* widget = ControlWidget(window, control)) widget->setFocus(Qt::OtherFocusReason);
}

void QtToolkit::Beep() { QApplication::beep(); }

void QtToolkit::OpenHelp(std::string_view helpPage, std::string_view topic) {
    QWidget* owner = DialogParent();
    if (!m_help)
        m_help = new HelpViewer(owner);
    else if (m_help->parentWidget() != owner)
        m_help->setParent(owner, m_help->windowFlags());
    m_help->Open(QFile::decodeName(QByteArray(helpPage.data(), static_cast<qsizetype>(helpPage.size()))),
                 ToQt(topic));
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void QtToolkit::HelpFor(Window& window, const std::string& control) {
    if (&window == m_main) {
        Deliver(window, [&window] { static_cast<frmMain&>(window).cmdHelp_Click(); });
        return;
    }
    OpenHelp(m_helpPage, control.empty() ? window.name() : window.name() + "." + control);
}

// ---- events -------------------------------------------------------------------------------------

void QtToolkit::EndRun(const ProgramEnd& end) {
    m_end = end;
    for (auto& entry : m_views) entry.second->widget().hide();
    for (auto& showing : m_showings) showing.loop->quit();
    // Quitting the application's loop also ends every nested loop, but it would keep loops
    // started later from running at all, so it is only done while Run() is under way.
    if (m_running) QCoreApplication::exit(end.exitStatus);
}

void QtToolkit::Deliver(Window& window, const std::function<void()>& handler, bool dropQueuedInput) {
    if (m_closing || m_end) return;
    const bool main = &window == m_main;
    if (main && m_mainBusy) return;
    if (main) m_mainBusy = true;
    try {
        handler();
    } catch (const ProgramEnd& end) {
        m_mainBusy = false;
        EndRun(end);
        return;
    } catch (const std::exception& failure) {
        // The windows handle their own failures; this only keeps a stray one from crossing Qt.
        QMessageBox::critical(DialogParent(), QStringLiteral("Quillpress"),
                              QString::fromLocal8Bit(failure.what()));
    }
    if (main) {
        // What the user did while a long handler ran (a click on Compile during a compile) is
        // dropped, not run afterwards.
        if (dropQueuedInput) QCoreApplication::processEvents();
        m_mainBusy = false;
    }
    FlushStatus();
    SyncAll();
}

int QtToolkit::Run() {
    QApplication::setQuitOnLastWindowClosed(false);
    if (m_end) return m_end->exitStatus;
    m_running = true;
    const int status = QApplication::exec();
    m_running = false;
    return m_end ? m_end->exitStatus : status;
}

Window* QtToolkit::WindowOfWidget(QWidget* widget, std::string* control) {
    if (control) control->clear();
    if (!widget) return nullptr;
    QWidget* top = widget->window();
    for (auto& entry : m_views) {
        if (&entry.second->widget() != top) continue;
        if (control) *control = entry.second->bindings.NameOf(widget);
        return &entry.second->window();
    }
    return nullptr;
}

void QtToolkit::FocusChanged(QWidget* now) {
    if (m_closing || !m_main) return;
    std::string control;
    if (WindowOfWidget(now, &control) == m_main && !control.empty())
        static_cast<frmMain*>(m_main)->ActiveControl = control;
}

}  // namespace quillpress::qt
