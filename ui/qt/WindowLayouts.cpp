// The widgets of every window class, laid out in the frames and groups of that window. Layouts,
// not positions: the windows follow the system font and fit a 1024x768 screen.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/CustomTextDialog.h"
#include "ui/frmBackground.h"
#include "ui/frmEffects.h"
#include "ui/frmEncoding.h"
#include "ui/frmErr.h"
#include "ui/frmKeywords.h"
#include "ui/frmLinkToMAin.h"
#include "ui/frmMain.h"
#include "ui/frmPAgeTitles.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtToolkit.h"
#include "ui/qt/View.h"

namespace quillpress::qt {
namespace {

// Each control is named once. With a window `w` and its bindings `b` in scope,
// BIND(label, Label1) is b.label(w.Label1, "Label1"), and BIND_ON(check, chkCSS, Click) also
// routes the widget to the handler w.chkCSS_Click(); what follows goes to the binding as is.
#define BIND(kind, member, ...) b.kind(w.member, #member __VA_OPT__(, ) __VA_ARGS__)
#define BIND_ON(kind, member, event, ...) \
    b.kind(w.member, #member, [&w] { w.member##_##event(); } __VA_OPT__(, ) __VA_ARGS__)

// A box of a few lines' height, so that a dialog of many boxes still fits the screen; it asks
// for those lines and grows with the window.
void Lines(QWidget* box, int lines) {
    auto* edit = qobject_cast<QPlainTextEdit*>(box);
    const int margins =
        edit ? 2 * edit->frameWidth() + 2 * static_cast<int>(edit->document()->documentMargin()) : 12;
    box->setMinimumHeight(box->fontMetrics().lineSpacing() * lines + margins);
    if (edit) edit->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    box->setProperty(LinesAsked, lines);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The first sentence of a label's caption, which says what the controls it explains are.
QString FirstSentence(const Label& label) {
    const QString caption = ToQt(label.caption);
    qsizetype end = caption.size();
    for (const QString& stop :
         {QStringLiteral(". "), QStringLiteral(".\r"), QStringLiteral("\r"), QStringLiteral("\n")})
        if (const qsizetype at = caption.indexOf(stop); at >= 0) end = std::min(end, at);
    return caption.left(end);
}

// A row of buttons at the bottom right of a dialog.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}

QVBoxLayout* Column(QWidget* host) { return new QVBoxLayout(host); }

// A label above the control it names.
void Labelled(QVBoxLayout* column, QLabel* label, QWidget* field) {
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
}

// ---- frmMain ------------------------------------------------------------------------------------

// A label above the control it names, in a grid of such pairs.
void Labelled(QGridLayout* grid, int row, int column, QLabel* label, QWidget* field) {
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row + 1, column);
}

// Left: the translation, the books and the language of the book names. The boxes stand in two
// columns so that the window fits an 800x600 screen.
QVBoxLayout* TranslationSection(Bindings& b, frmMain& w) {
    auto* left = new QVBoxLayout;
    QGroupBox* frame1 = BIND(frame, Frame1);
    auto* bible = Column(frame1);
    Labelled(bible, BIND(label, Label1), BIND_ON(combo, cboBibleName, Click));
    auto* pairs = new QGridLayout;
    Labelled(pairs, 0, 0, BIND(label, Label5), BIND(text, txtBibleSel));
    Labelled(pairs, 0, 1, BIND(label, Label6), BIND(text, txtFilename));
    Labelled(pairs, 2, 0, BIND(label, Label2), BIND(combo, cboStartBook, nullptr));
    Labelled(pairs, 2, 1, BIND(label, Label3), BIND(combo, cboEndBook, nullptr));
    bible->addLayout(pairs);
    left->addWidget(frame1);

    QGroupBox* frame4 = BIND(frame, Frame4);
    QWidget* language = BIND_ON(combo, cboLang, Click);
    b.nameAs(language, [&w] { return ToQt(w.Frame4.caption); });
    Column(frame4)->addWidget(language);
    left->addWidget(frame4);
    left->addStretch(1);
    return left;
}

// Right: the output folder, from the drive list and folder tree or the system's chooser.
QVBoxLayout* OutputSection(QtToolkit& toolkit, Bindings& b, frmMain& w, QWidget* main) {
    auto* right = new QVBoxLayout;
    QGroupBox* frame2 = BIND(frame, Frame2);
    auto* output = Column(frame2);
    auto* driveRow = new QHBoxLayout;
    QWidget* drive = BIND_ON(drives, Drive1, Change);
    b.nameAs(drive, [] { return QObject::tr("Output drive"); });
    driveRow->addWidget(drive, 1);
    auto* browse = new QPushButton(QObject::tr("Browse..."));
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setToolTip(QObject::tr("Choose the output folder in the system's folder chooser."));
    b.Track(browse);
    driveRow->addWidget(browse);
    output->addLayout(driveRow);
    QWidget* folder = BIND_ON(folders, Dir1, Change);
    b.nameAs(folder, [] { return QObject::tr("Output folder"); });
    output->addWidget(folder, 1);
    Labelled(output, BIND(label, Label8), BIND(text, txtOutputPath));
    output->addWidget(BIND(label, Label7));
    right->addWidget(frame2, 1);
    QObject::connect(browse, &QPushButton::clicked, browse, [&toolkit, &w, main] {
        QFileDialog chooser(main, QObject::tr("Output Path"),
                            QFile::decodeName(QByteArray::fromStdString(w.Dir1.path)));
        chooser.setFileMode(QFileDialog::Directory);
        chooser.setOption(QFileDialog::ShowDirsOnly);
        if (toolkit.ExecModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
        const QByteArray path = QFile::encodeName(chooser.selectedFiles().first());
        toolkit.Deliver(w, [&w, path] {
            w.Dir1.path = path.toStdString();
            w.Dir1_Change();
        });
    });
    return right;
}

// Middle: the check boxes, the link alignment and the page style with its sample.
QHBoxLayout* StyleSection(Bindings& b, frmMain& w) {
    auto* middle = new QHBoxLayout;
    // The page options, one column of check boxes; the page format is one of them.
    auto* checks = new QVBoxLayout;
    checks->setSpacing(2);
    checks->addWidget(BIND_ON(check, chkCSS, Click));
    checks->addWidget(BIND_ON(check, chkBack, Click));
    checks->addWidget(BIND_ON(check, chkUseNames, Click));
    checks->addWidget(BIND_ON(check, chkUse83, Click));
    checks->addWidget(BIND_ON(check, chkDoubleSpace, Click));
    checks->addWidget(BIND_ON(check, chkModern, Click));
    checks->addWidget(BIND_ON(check, chkSearch, Click));
    checks->addStretch(1);
    middle->addLayout(checks);

    QGroupBox* frame3 = BIND(frame, Frame3);
    auto* alignment = Column(frame3);
    const std::vector<OptionButton*> group{&w.optAlignLeft, &w.OptAlignCenter, &w.OptAlignJust};
    alignment->addWidget(BIND_ON(option, optAlignLeft, Click, group));
    alignment->addWidget(BIND_ON(option, OptAlignCenter, Click, group));
    alignment->addWidget(BIND_ON(option, OptAlignJust, Click, group));
    alignment->addStretch(1);
    middle->addWidget(frame3);

    auto* sample = qobject_cast<QPlainTextEdit*>(BIND(text, txtSample));
    Lines(sample, 4);
    // Its lines name the font and the colours: a line is never broken, the box is as wide as
    // its longest line at the page font, and scrolls where the window is narrower.
    sample->setProperty(KeepsLines, true);
    sample->setLineWrapMode(QPlainTextEdit::NoWrap);
    sample->setAccessibleName(QObject::tr("Sample text"));
    middle->addWidget(sample, 1);
    auto* style = new QVBoxLayout;
    style->addWidget(BIND_ON(button, cmdFont, Click));
    style->addWidget(BIND_ON(button, cmdForeColour, Click));
    style->addWidget(BIND_ON(button, cmdBackColour, Click));
    style->addStretch(1);
    middle->addLayout(style);
    // The sample shows the page style it describes.
    b.onPull([sample, &w] {
        QFont font(ToQt(w.txtSample.FontName));
        if (w.txtSample.FontSize > 0) font.setPointSizeF(w.txtSample.FontSize);
        font.setBold(w.txtSample.FontBold);
        font.setItalic(w.txtSample.FontItalic);
        if (sample->font() != font) sample->setFont(font);
        int widest = 0;
        const QFontMetrics metrics(font);
        for (const QString& line : sample->toPlainText().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const int margins = 2 * sample->frameWidth() +
                            2 * static_cast<int>(sample->document()->documentMargin()) +
                            metrics.averageCharWidth();
        sample->setMinimumWidth(widest + margins);
        // Disabled (the stylesheet gives the pages their style), it looks like any disabled box.
        const QPalette standard = QApplication::palette(sample);
        QPalette palette = sample->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Base, ToQColor(w.txtSample.BackColor));
            palette.setColor(group, QPalette::Text, ToQColor(w.txtSample.ForeColor));
        }
        palette.setColor(QPalette::Disabled, QPalette::Base,
                         standard.color(QPalette::Disabled, QPalette::Window));
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         standard.color(QPalette::Disabled, QPalette::Text));
        sample->setPalette(palette);
    });
    return middle;
}

// Bottom: the option dialogs, in one row, so that the page options above have the height of an
// 800x600 screen.
QHBoxLayout* DialogButtons(Bindings& b, frmMain& w) {
    auto* dialogs = new QHBoxLayout;
    for (QWidget* button : {BIND_ON(button, cmdEffects, Click), BIND_ON(button, cmdLinkToMain, Click),
                            BIND_ON(button, cmdCustomHeader, Click), BIND_ON(button, cmdCustomFooter, Click),
                            BIND_ON(button, cmdPageEncoding, Click), BIND_ON(button, cmdPageTitles, Click),
                            BIND_ON(button, cmdKeyWords, Click)})
        dialogs->addWidget(button);
    return dialogs;
}

// Last: Compile, Restore ALL Defaults, Help and Close.
QHBoxLayout* Actions(Bindings& b, frmMain& w) {
    auto* actions = new QHBoxLayout;
    QPushButton* compile = b.button(
        w.cmdCompile, "cmdCompile",
        [&w] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            w.cmdCompile_Click();
        },
        true);
    QFont bold = compile->font();
    bold.setBold(true);
    compile->setFont(bold);
    actions->addWidget(compile);
    actions->addWidget(BIND_ON(button, cmdRestoreAll, Click));
    actions->addStretch(1);
    QPushButton* help = BIND_ON(button, cmdHelp, Click);
    // A click on Help leaves the focus where it was, so the help opens at that control.
    help->setFocusPolicy(Qt::TabFocus);
    actions->addWidget(help);
    actions->addWidget(BIND_ON(button, cmdClose, Click));
    return actions;
}

std::unique_ptr<View> MainWindow(QtToolkit& toolkit, frmMain& w) {
    auto view = std::make_unique<MainView>(toolkit, w);
    MainView* main = view.get();
    Bindings& b = view->bindings;
    auto* central = new QWidget;
    auto* page = Column(central);

    auto* top = new QHBoxLayout;
    page->addLayout(top, 3);
    top->addLayout(TranslationSection(b, w), 1);
    top->addLayout(OutputSection(toolkit, b, w, main), 1);
    // The root address across the window: its long label then takes few lines.
    Labelled(page, BIND(label, Label4), BIND(text, txthttpRoot));
    page->addLayout(StyleSection(b, w), 2);
    page->addLayout(DialogButtons(b, w));
    page->addLayout(Actions(b, w));

    b.onPull([main, &w] {
        for (int i = 0; i < 3; ++i) {
            const QString text = ToQt(w.Sb.panels[static_cast<size_t>(i)]);
            if (main->panels[i]->text() != text) main->panels[i]->setText(text);
        }
    });

    main->setCentralWidget(new ScrollingPage(central));
    b.ChainTabOrder();
    // A comfortable size where the screen has room for it.
    view->least = QSize(900, 640);
    return view;
}

// ---- dialogs ------------------------------------------------------------------------------------

// A dialog of window `w`: `layout(b, page, w)` binds its controls into the column `page`, in
// visual order (the tab order follows it); the dialog opens at least `least` large.
template <class W, class Layout>
std::unique_ptr<View> Dialog(QtToolkit& toolkit, W& w, Layout layout, QSize least = {}) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    layout(view->bindings, Column(view->page()), w);
    view->bindings.ChainTabOrder();
    view->least = least;
    return view;
}

// A colour swatch is named after the button that chooses its colour, and then says the colour.
void NameSwatch(Bindings& b, QWidget* swatch, QWidget* button) {
    b.nameAs(swatch, [swatch, button] {
        return static_cast<QPushButton*>(button)->text() + QStringLiteral(": ") +
               static_cast<QLabel*>(swatch)->text();
    });
}

void Effects(Bindings& b, QVBoxLayout* page, frmEffects& w) {
    auto* colours = new QGridLayout;
    const std::pair<QWidget*, QWidget*> rows[] = {
        {BIND_ON(button, cmdHyperlink, Click), BIND(swatch, lblHyperlink)},
        {BIND_ON(button, cmdActive, Click), BIND(swatch, lblActive)},
        {BIND_ON(button, cmdFollowed, Click), BIND(swatch, lblFollowed)}};
    int row = 0;
    for (const auto& [button, swatch] : rows) {
        colours->addWidget(button, row, 0);
        colours->addWidget(swatch, row, 1);
        NameSwatch(b, swatch, button);
        ++row;
    }
    page->addLayout(colours);

    QGroupBox* frame1 = BIND(frame, Frame1);
    auto* rollover = new QGridLayout(frame1);
    rollover->addWidget(BIND_ON(check, chkRollover, Click), 0, 0, 1, 2);
    rollover->addWidget(BIND_ON(check, chkUnderline, Click), 1, 0);
    rollover->addWidget(BIND_ON(check, chkSmallCaps, Click), 1, 1);
    rollover->addWidget(BIND_ON(check, chkAllCaps, Click), 2, 0);
    page->addWidget(frame1);

    auto* hover = new QGridLayout;
    QWidget* rolloverColour = BIND_ON(button, cmdRollover, Click);
    QWidget* rolloverSwatch = BIND(swatch, lblRColor);
    hover->addWidget(rolloverColour, 0, 0);
    hover->addWidget(rolloverSwatch, 0, 1);
    NameSwatch(b, rolloverSwatch, rolloverColour);
    const std::pair<QLabel*, QComboBox*> lists[] = {{BIND(label, Label1), BIND(combo, cboFont, nullptr)},
                                                    {BIND(label, Label2), BIND(combo, cboSize, nullptr)},
                                                    {BIND(label, Label3), BIND(combo, cboStyle, nullptr)}};
    row = 1;
    for (const auto& [caption, list] : lists) {
        caption->setBuddy(list);
        hover->addWidget(caption, row, 0);
        hover->addWidget(list, row, 1);
        ++row;
    }
    page->addLayout(hover);

    page->addLayout(
        ButtonRow({BIND_ON(button, cmdRestoreDefaults, Click), BIND_ON(button, cmdClose, Click)}));
}

void LinkToMain(Bindings& b, QVBoxLayout* page, frmLinkToMAin& w) {
    page->addWidget(BIND(label, L1));
    Labelled(page, BIND(label, Label1), BIND(text, txtLinkToMain));
    Labelled(page, BIND(label, Label2), BIND(text, txtLinkToMainOK));

    auto* middle = new QHBoxLayout;
    QGroupBox* frame1 = BIND(frame, Frame1);
    auto* alignment = new QHBoxLayout(frame1);
    const std::vector<OptionButton*> group{&w.OLeft, &w.OCenter, &w.ORight};
    alignment->addWidget(BIND_ON(option, OLeft, Click, group));
    alignment->addWidget(BIND_ON(option, OCenter, Click, group));
    alignment->addWidget(BIND_ON(option, ORight, Click, group));
    middle->addWidget(frame1, 1);
    auto* size = new QVBoxLayout;
    Labelled(size, BIND(label, Label3), BIND_ON(combo, cboSize, Click));
    middle->addLayout(size);
    page->addLayout(middle);

    QWidget* html = BIND(text, txtBackToString);
    b.nameAs(html, [] { return QObject::tr("The finished link"); });
    Lines(html, 4);
    page->addWidget(html, 1);
    page->addLayout(ButtonRow({BIND_ON(button, cmdRefresh, Click), BIND_ON(button, cmdClose, Click)}));
}

void Background(Bindings& b, QVBoxLayout* page, frmBackground& w) {
    page->addWidget(BIND(label, Label1));
    auto* image = new QHBoxLayout;
    QWidget* file = BIND(text, txtImagepath);
    b.nameAs(file, [] { return QObject::tr("Background image file"); });
    image->addWidget(file, 1);
    image->addWidget(BIND_ON(button, cmdImageName, Click));
    page->addLayout(image);
    page->addWidget(BIND_ON(check, chkWaterMark, Click));
    page->addLayout(ButtonRow({BIND_ON(button, cmdClose, Click)}));
}

// The custom header and footer dialogs: a label and the text; the caller adds its button.
template <class W>
void CustomText(Bindings& b, QVBoxLayout* page, W& w) {
    page->addWidget(BIND(label, Label1));
    QWidget* text = BIND(text, Text1);
    b.nameAs(text, [&w] { return ToQt(w.Caption); });
    Lines(text, 14);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    page->addWidget(text, 1);
}

void CustomHeader(Bindings& b, QVBoxLayout* page, frmCustomHeader& w) {
    CustomText(b, page, w);
    page->addLayout(ButtonRow({BIND_ON(button, Command1, Click)}));
}

void CustomFooter(Bindings& b, QVBoxLayout* page, frmCustomizeFooter& w) {
    CustomText(b, page, w);
    page->addLayout(ButtonRow({BIND_ON(button, cmdDone, Click)}));
}

void Encoding(Bindings& b, QVBoxLayout* page, frmEncoding& w) {
    QGroupBox* frame1 = BIND(frame, Frame1);
    auto* language = Column(frame1);
    language->addWidget(BIND(label, Label1));
    for (QWidget* field : {static_cast<QWidget*>(BIND_ON(combo, cboLang, Click)), BIND(text, txtLang)}) {
        b.nameAs(field, [&w] { return FirstSentence(w.Label1); });
        language->addWidget(field);
    }
    page->addWidget(frame1);
    QGroupBox* frame2 = BIND(frame, Frame2);
    auto* charset = Column(frame2);
    charset->addWidget(BIND(label, Label2));
    for (QWidget* field :
         {static_cast<QWidget*>(BIND_ON(combo, cboCharset, Click)), BIND(text, txtCharset)}) {
        b.nameAs(field, [&w] { return FirstSentence(w.Label2); });
        charset->addWidget(field);
    }
    page->addWidget(frame2);
    page->addWidget(BIND(label, l3));
    page->addLayout(ButtonRow({BIND_ON(button, cmdAddNew, Click), BIND_ON(button, cmdDone, Click)}));
}

void AddNew(Bindings& b, QVBoxLayout* page, frmAddnew& w) {
    // A frame of two labelled boxes and the button that adds their pair to a list.
    auto frame = [page](QGroupBox* box) {
        page->addWidget(box);
        return Column(box);
    };
    QVBoxLayout* language = frame(BIND(frame, Frame1));
    Labelled(language, BIND(label, Label4), BIND(text, txtLangLang));
    Labelled(language, BIND(label, Label3), BIND(text, txtLangAbbr));
    language->addLayout(ButtonRow({BIND_ON(button, cmdUpdLang, Click)}));
    QVBoxLayout* charset = frame(BIND(frame, Frame2));
    Labelled(charset, BIND(label, Label2), BIND(text, txtEncAbbr));
    Labelled(charset, BIND(label, Label1), BIND(text, txtEncLang));
    charset->addLayout(ButtonRow({BIND_ON(button, cmdUpdEnc, Click)}));
    page->addLayout(ButtonRow({BIND_ON(button, cmdCancel, Click)}));
}

void PageTitles(Bindings& b, QVBoxLayout* page, frmPAgeTitles& w) {
    QGroupBox* frame1 = BIND(frame, Frame1);
    auto* command = Column(frame1);
    Labelled(command, BIND(label, Label2), BIND(text, txtIndex_html));
    Labelled(command, BIND(label, Label3), BIND(text, txtPageTitles));
    page->addWidget(frame1);
    QGroupBox* frame2 = BIND(frame, Frame2);
    auto* preview = Column(frame2);
    Labelled(preview, BIND(label, Label4), BIND(text, txtPrevIndex));
    Labelled(preview, BIND(label, Label1), BIND(text, txtPrevOther));
    page->addWidget(frame2);
    page->addWidget(BIND(label, L1));
    page->addLayout(ButtonRow({BIND_ON(button, cmdCheck, Click), BIND_ON(button, cmdClose, Click)}));
}

// Labelled boxes of a few lines each, one under the other and
// close together, so that the eight boxes of the META dialog leave room on the screen.
void LabelledBoxes(QVBoxLayout* column, std::initializer_list<std::pair<QLabel*, QWidget*>> boxes,
                   int lines) {
    column->setSpacing(2);
    for (const auto& [label, box] : boxes) {
        Labelled(column, label, box);
        Lines(box, lines);
    }
}

void Keywords(Bindings& b, QVBoxLayout* page, frmKeywords& w) {
    auto* columns = new QHBoxLayout;
    page->addLayout(columns, 1);

    QGroupBox* frame1 = BIND(frame, Frame1);
    // The two frames inside stand on a plain page of their own: a screen reader names a control
    // that sits right in a frame after that frame, and would call both of them "Command Area".
    auto* inner = new QWidget;
    Column(frame1)->addWidget(inner);
    auto* command = Column(inner);
    command->setContentsMargins(0, 0, 0, 0);
    command->setSpacing(2);
    QGroupBox* frame4 = BIND(frame, Frame4);
    LabelledBoxes(
        Column(frame4),
        {{BIND(label, Label6), BIND(text, txtKeywordsI)}, {BIND(label, Label3), BIND(text, txtKeyWords)}}, 2);
    command->addWidget(frame4);
    QGroupBox* frame3 = BIND(frame, Frame3);
    LabelledBoxes(Column(frame3),
                  {{BIND(label, Label5), BIND(text, txtDescriptionI)},
                   {BIND(label, Label2), BIND(text, txtDescription)}},
                  2);
    command->addWidget(frame3);
    columns->addWidget(frame1, 1);

    QGroupBox* frame2 = BIND(frame, Frame2);
    LabelledBoxes(Column(frame2),
                  {{BIND(label, Label8), BIND(text, txtKeywordsOKI)},
                   {BIND(label, Label7), BIND(text, txtDescriptionOKI)},
                   {BIND(label, Label1), BIND(text, txtKeyWordsOK)},
                   {BIND(label, Label4), BIND(text, txtDescriptionOK)}},
                  2);
    columns->addWidget(frame2, 1);

    page->addWidget(BIND(label, L1));
    page->addLayout(ButtonRow({BIND_ON(button, cmdCheck, Click), BIND_ON(button, cmdClose, Click)}));
}

void ErrorWindow(Bindings& b, QVBoxLayout* page, frmErr& w) {
    QWidget* report = BIND(text, txtErr);
    b.nameAs(report, [&w] { return ToQt(w.Caption); });
    report->setMinimumSize(505, 305);
    page->addWidget(report, 1);
    QPushButton* close = BIND_ON(button, cmdClose, Click);
    close->setMinimumSize(81, 33);
    page->addLayout(ButtonRow({close}));
    // The report lines up in a fixed-pitch font, white on dark blue; the box stays editable so
    // that the text can be selected and copied.
    // A line breaks only between words, so that an address is never cut in two.
    if (auto* box = qobject_cast<QPlainTextEdit*>(report)) box->setWordWrapMode(QTextOption::WordWrap);
    b.onPull([report] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (report->font() != fixed) report->setFont(fixed);
        // As wide as the report's longest line, up to 100 columns; the page scrolls on a
        // narrower screen.
        const QFontMetrics metrics(fixed);
        int widest = 0;
        if (auto* box = qobject_cast<QPlainTextEdit*>(report)) {
            for (const QString& line : box->toPlainText().split(QLatin1Char('\n')))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            widest += 2 * box->frameWidth() + 2 * static_cast<int>(box->document()->documentMargin()) +
                      box->verticalScrollBar()->sizeHint().width() + metrics.averageCharWidth();
        }
        report->setMinimumWidth(std::clamp(widest, 505, metrics.averageCharWidth() * 100));
        QPalette palette = report->palette();
        palette.setColor(QPalette::Base, ToQColor(frmErr::BackgroundColour));
        palette.setColor(QPalette::Text, ToQColor(frmErr::TextColour));
        report->setPalette(palette);
    });
    page->setSizeConstraint(QLayout::SetFixedSize);
}

#undef BIND
#undef BIND_ON

}  // namespace

void InitialSize(QWidget& window, QSize least) {
    QSize screen(1024, 768);
    if (QScreen* primary = window.screen() ? window.screen() : QApplication::primaryScreen())
        screen = primary->availableSize();
    InitialSize(window, least, screen);
}

namespace {
// The width a title bar needs to show the window's title whole beside its icon and buttons;
// window managers draw titles in a font of their own, often bold and larger.
int TitleWidth(const QWidget& window) {
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window.windowTitle()) * 5 / 4 + 8 * metrics.height();
}
}  // namespace

void InitialSize(QWidget& window, QSize least, QSize screen) {
    // What a frame and a title bar take.
    const QSize room = screen - QSize(10, 40);
    QLayout* layout = window.layout();
    if (layout) layout->activate();
    auto* scroller = window.findChild<ScrollingPage*>();
    QWidget* page = scroller ? scroller->widget() : nullptr;
    if (!page) {
        QSize size = window.sizeHint().expandedTo(least).expandedTo(window.minimumSizeHint());
        size.setWidth(std::min(size.width(), room.width()));
        if (layout && layout->hasHeightForWidth())
            size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
        window.resize(size.boundedTo(room));
        return;
    }
    if (page->layout()) page->layout()->activate();
    // What the window adds around its page: margins, a status bar.
    const QSize around = (window.sizeHint() - scroller->sizeHint()).expandedTo(QSize(0, 0));
    QSize size = window.sizeHint()
                     .expandedTo(least)
                     .expandedTo(page->minimumSizeHint() + around)
                     .expandedTo(QSize(TitleWidth(window), 0));
    size.setWidth(std::min(size.width(), room.width()));
    // Tall enough for the wrapped labels at that width.
    if (page->hasHeightForWidth())
        size.setHeight(
            std::max(size.height(), page->heightForWidth(size.width() - around.width()) + around.height()));
    if (size.height() > room.height()) {
        // The page scrolls up and down: its scroll bar takes room beside it.
        size.setWidth(size.width() + scroller->verticalScrollBar()->sizeHint().width());
    }
    window.resize(size.boundedTo(room));
}

std::unique_ptr<View> MakeView(QtToolkit& toolkit, Window& window) {
    if (auto* w = dynamic_cast<frmMain*>(&window)) return MainWindow(toolkit, *w);
    if (auto* w = dynamic_cast<frmEffects*>(&window)) return Dialog(toolkit, *w, Effects);
    if (auto* w = dynamic_cast<frmLinkToMAin*>(&window))
        return Dialog(toolkit, *w, LinkToMain, QSize(560, 0));
    if (auto* w = dynamic_cast<frmBackground*>(&window)) return Dialog(toolkit, *w, Background);
    if (auto* w = dynamic_cast<frmCustomHeader*>(&window))
        return Dialog(toolkit, *w, CustomHeader, QSize(640, 420));
    if (auto* w = dynamic_cast<frmCustomizeFooter*>(&window))
        return Dialog(toolkit, *w, CustomFooter, QSize(640, 420));
    if (auto* w = dynamic_cast<frmEncoding*>(&window)) return Dialog(toolkit, *w, Encoding, QSize(560, 0));
    if (auto* w = dynamic_cast<frmAddnew*>(&window)) return Dialog(toolkit, *w, AddNew, QSize(420, 0));
    if (auto* w = dynamic_cast<frmPAgeTitles*>(&window))
        return Dialog(toolkit, *w, PageTitles, QSize(640, 0));
    if (auto* w = dynamic_cast<frmKeywords*>(&window)) return Dialog(toolkit, *w, Keywords, QSize(720, 0));
    if (auto* w = dynamic_cast<frmErr*>(&window)) return Dialog(toolkit, *w, ErrorWindow);
    // A window this adapter does not know yet still gets a dialog that can be closed.
    return std::make_unique<DialogView>(toolkit, window);
}

}  // namespace quillpress::qt
