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

// A box of a few lines' height, so that a dialog of many boxes still fits the screen.
void Lines(QWidget* box, int lines) {
    box->setMinimumHeight(box->fontMetrics().lineSpacing() * lines + 12);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
        edit->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A row of buttons at the bottom right of a dialog.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}

QVBoxLayout* Column(QWidget* host) {
    auto* column = new QVBoxLayout(host);
    return column;
}

// A label above the control it names.
void Labelled(QVBoxLayout* column, QLabel* label, QWidget* field) {
    label->setBuddy(field);
    column->addWidget(label);
    column->addWidget(field);
}

// ---- frmMain ------------------------------------------------------------------------------------

std::unique_ptr<View> MainWindow(QtToolkit& toolkit, frmMain& w) {
    auto view = std::make_unique<MainView>(toolkit, w);
    MainView* main = view.get();
    Bindings& b = view->bindings;
    auto* central = new QWidget;
    auto* page = Column(central);

    auto* top = new QHBoxLayout;
    page->addLayout(top, 3);

    // Left: the translation, the books, the language of the book names and the root address.
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);
    QGroupBox* frame1 = b.frame(w.Frame1, "Frame1");
    auto* bible = Column(frame1);
    Labelled(bible, b.label(w.Label1, "Label1"),
             b.combo(w.cboBibleName, "cboBibleName", [&w] { w.cboBibleName_Click(); }));
    Labelled(bible, b.label(w.Label5, "Label5"), b.text(w.txtBibleSel, "txtBibleSel"));
    Labelled(bible, b.label(w.Label6, "Label6"), b.text(w.txtFilename, "txtFilename"));
    auto* books = new QGridLayout;
    QLabel* label2 = b.label(w.Label2, "Label2");
    QComboBox* start = b.combo(w.cboStartBook, "cboStartBook", nullptr);
    QLabel* label3 = b.label(w.Label3, "Label3");
    QComboBox* end = b.combo(w.cboEndBook, "cboEndBook", nullptr);
    label2->setBuddy(start);
    label3->setBuddy(end);
    books->addWidget(label2, 0, 0);
    books->addWidget(label3, 0, 1);
    books->addWidget(start, 1, 0);
    books->addWidget(end, 1, 1);
    bible->addLayout(books);
    left->addWidget(frame1);

    QGroupBox* frame4 = b.frame(w.Frame4, "Frame4");
    auto* language = Column(frame4);
    language->addWidget(b.combo(w.cboLang, "cboLang", [&w] { w.cboLang_Click(); }));
    left->addWidget(frame4);

    QLabel* label4 = b.label(w.Label4, "Label4");
    QWidget* root = b.text(w.txthttpRoot, "txthttpRoot");
    Labelled(left, label4, root);
    left->addStretch(1);

    // Right: the output folder.
    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    QGroupBox* frame2 = b.frame(w.Frame2, "Frame2");
    auto* output = Column(frame2);
    auto* driveRow = new QHBoxLayout;
    QComboBox* drives = b.drives(w.Drive1, "Drive1", [&w] { w.Drive1_Change(); });
    driveRow->addWidget(drives, 1);
    auto* browse = new QPushButton(QObject::tr("Browse..."));
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    browse->setToolTip(QObject::tr("Choose the output folder in the system's folder chooser."));
    b.Track(browse);
    driveRow->addWidget(browse);
    output->addLayout(driveRow);
    QTreeView* folders = b.folders(w.Dir1, "Dir1", [&w] { w.Dir1_Change(); });
    output->addWidget(folders, 1);
    QLabel* label8 = b.label(w.Label8, "Label8");
    QWidget* outputPath = b.text(w.txtOutputPath, "txtOutputPath");
    Labelled(output, label8, outputPath);
    output->addWidget(b.label(w.Label7, "Label7"));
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

    // Middle: the check boxes, the link alignment and the page style.
    auto* middle = new QHBoxLayout;
    page->addLayout(middle, 2);
    auto* checks = new QVBoxLayout;
    checks->addWidget(b.check(w.chkCSS, "chkCSS", [&w] { w.chkCSS_Click(); }));
    checks->addWidget(b.check(w.chkBack, "chkBack", [&w] { w.chkBack_Click(); }));
    checks->addWidget(b.check(w.chkUseNames, "chkUseNames", [&w] { w.chkUseNames_Click(); }));
    checks->addWidget(b.check(w.chkUse83, "chkUse83", [&w] { w.chkUse83_Click(); }));
    checks->addWidget(b.check(w.chkDoubleSpace, "chkDoubleSpace", [&w] { w.chkDoubleSpace_Click(); }));
    checks->addStretch(1);
    middle->addLayout(checks);

    QGroupBox* frame3 = b.frame(w.Frame3, "Frame3");
    auto* alignment = Column(frame3);
    const std::vector<OptionButton*> group{&w.optAlignLeft, &w.OptAlignCenter, &w.OptAlignJust};
    alignment->addWidget(b.option(w.optAlignLeft, "optAlignLeft", group, [&w] { w.optAlignLeft_Click(); }));
    alignment->addWidget(
        b.option(w.OptAlignCenter, "OptAlignCenter", group, [&w] { w.OptAlignCenter_Click(); }));
    alignment->addWidget(b.option(w.OptAlignJust, "OptAlignJust", group, [&w] { w.OptAlignJust_Click(); }));
    alignment->addStretch(1);
    middle->addWidget(frame3);

    QWidget* sample = b.text(w.txtSample, "txtSample");
    Lines(sample, 4);
    middle->addWidget(sample, 1);
    auto* style = new QVBoxLayout;
    style->addWidget(b.button(w.cmdFont, "cmdFont", [&w] { w.cmdFont_Click(); }));
    style->addWidget(b.button(w.cmdForeColour, "cmdForeColour", [&w] { w.cmdForeColour_Click(); }));
    style->addWidget(b.button(w.cmdBackColour, "cmdBackColour", [&w] { w.cmdBackColour_Click(); }));
    style->addStretch(1);
    middle->addLayout(style);
    // The sample shows the page style it describes.
    b.onPull([sample, &w] {
        QFont font(ToQt(w.txtSample.FontName));
        if (w.txtSample.FontSize > 0) font.setPointSizeF(w.txtSample.FontSize);
        font.setBold(w.txtSample.FontBold);
        font.setItalic(w.txtSample.FontItalic);
        if (sample->font() != font) sample->setFont(font);
        QPalette palette = sample->palette();
        palette.setColor(QPalette::Base, ToQColor(w.txtSample.BackColor));
        palette.setColor(QPalette::Text, ToQColor(w.txtSample.ForeColor));
        sample->setPalette(palette);
    });

    // Bottom: the option dialogs, then the actions.
    auto* dialogs = new QGridLayout;
    int slot = 0;
    auto dialogButton = [&](Button& button, const char* name, std::function<void()> click) {
        dialogs->addWidget(b.button(button, name, std::move(click)), slot / 4, slot % 4);
        ++slot;
    };
    dialogButton(w.cmdEffects, "cmdEffects", [&w] { w.cmdEffects_Click(); });
    dialogButton(w.cmdLinkToMain, "cmdLinkToMain", [&w] { w.cmdLinkToMain_Click(); });
    dialogButton(w.cmdCustomHeader, "cmdCustomHeader", [&w] { w.cmdCustomHeader_Click(); });
    dialogButton(w.cmdCustomFooter, "cmdCustomFooter", [&w] { w.cmdCustomFooter_Click(); });
    dialogButton(w.cmdPageEncoding, "cmdPageEncoding", [&w] { w.cmdPageEncoding_Click(); });
    dialogButton(w.cmdPageTitles, "cmdPageTitles", [&w] { w.cmdPageTitles_Click(); });
    dialogButton(w.cmdKeyWords, "cmdKeyWords", [&w] { w.cmdKeyWords_Click(); });
    page->addLayout(dialogs);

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
    actions->addWidget(b.button(w.cmdRestoreAll, "cmdRestoreAll", [&w] { w.cmdRestoreAll_Click(); }));
    actions->addStretch(1);
    QPushButton* help = b.button(w.cmdHelp, "cmdHelp", [&w] { w.cmdHelp_Click(); });
    // A click on Help leaves the focus where it was, so the help opens at that control.
    help->setFocusPolicy(Qt::TabFocus);
    actions->addWidget(help);
    actions->addWidget(b.button(w.cmdClose, "cmdClose", [&w] { w.cmdClose_Click(); }));
    page->addLayout(actions);

    b.onPull([main, &w] {
        for (int i = 0; i < 3; ++i) {
            const QString text = ToQt(w.Sb.panels[static_cast<size_t>(i)]);
            if (main->panels[i]->text() != text) main->panels[i]->setText(text);
        }
    });

    main->setCentralWidget(central);
    b.ChainTabOrder();
    // A comfortable size that still fits a 1024x768 screen.
    const QSize wanted = main->sizeHint().expandedTo(QSize(900, 640));
    QSize room(1024, 740);
    if (QScreen* screen = QApplication::primaryScreen()) room = screen->availableSize();
    main->resize(wanted.boundedTo(room));
    return view;
}

// ---- dialogs ------------------------------------------------------------------------------------

std::unique_ptr<View> Effects(QtToolkit& toolkit, frmEffects& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());

    auto* colours = new QGridLayout;
    int row = 0;
    auto colourRow = [&](Button& button, const char* buttonName, std::function<void()> click,
                         ColourSwatch& swatch, const char* swatchName) {
        colours->addWidget(b.button(button, buttonName, std::move(click)), row, 0);
        colours->addWidget(b.swatch(swatch, swatchName), row, 1);
        ++row;
    };
    colourRow(
        w.cmdHyperlink, "cmdHyperlink", [&w] { w.cmdHyperlink_Click(); }, w.lblHyperlink, "lblHyperlink");
    colourRow(
        w.cmdActive, "cmdActive", [&w] { w.cmdActive_Click(); }, w.lblActive, "lblActive");
    colourRow(
        w.cmdFollowed, "cmdFollowed", [&w] { w.cmdFollowed_Click(); }, w.lblFollowed, "lblFollowed");
    page->addLayout(colours);

    QGroupBox* frame1 = b.frame(w.Frame1, "Frame1");
    auto* rollover = new QGridLayout(frame1);
    rollover->addWidget(b.check(w.chkRollover, "chkRollover", [&w] { w.chkRollover_Click(); }), 0, 0, 1, 2);
    rollover->addWidget(b.check(w.chkUnderline, "chkUnderline", [&w] { w.chkUnderline_Click(); }), 1, 0);
    rollover->addWidget(b.check(w.chkSmallCaps, "chkSmallCaps", [&w] { w.chkSmallCaps_Click(); }), 1, 1);
    rollover->addWidget(b.check(w.chkAllCaps, "chkAllCaps", [&w] { w.chkAllCaps_Click(); }), 2, 0);
    page->addWidget(frame1);

    auto* hover = new QGridLayout;
    hover->addWidget(b.button(w.cmdRollover, "cmdRollover", [&w] { w.cmdRollover_Click(); }), 0, 0);
    hover->addWidget(b.swatch(w.lblRColor, "lblRColor"), 0, 1);
    auto addList = [&](int at, Label& label, const char* labelName, ComboBox& combo, const char* comboName) {
        QLabel* caption = b.label(label, labelName);
        QComboBox* list = b.combo(combo, comboName, nullptr);
        caption->setBuddy(list);
        hover->addWidget(caption, at, 0);
        hover->addWidget(list, at, 1);
    };
    addList(1, w.Label1, "Label1", w.cboFont, "cboFont");
    addList(2, w.Label2, "Label2", w.cboSize, "cboSize");
    addList(3, w.Label3, "Label3", w.cboStyle, "cboStyle");
    page->addLayout(hover);

    page->addLayout(ButtonRow(
        {b.button(w.cmdRestoreDefaults, "cmdRestoreDefaults", [&w] { w.cmdRestoreDefaults_Click(); }),
         b.button(w.cmdClose, "cmdClose", [&w] { w.cmdClose_Click(); })}));
    b.ChainTabOrder();
    return view;
}

std::unique_ptr<View> LinkToMain(QtToolkit& toolkit, frmLinkToMAin& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    page->addWidget(b.label(w.L1, "L1"));
    Labelled(page, b.label(w.Label1, "Label1"), b.text(w.txtLinkToMain, "txtLinkToMain"));
    Labelled(page, b.label(w.Label2, "Label2"), b.text(w.txtLinkToMainOK, "txtLinkToMainOK"));

    auto* middle = new QHBoxLayout;
    QGroupBox* frame1 = b.frame(w.Frame1, "Frame1");
    auto* alignment = new QHBoxLayout(frame1);
    const std::vector<OptionButton*> group{&w.OLeft, &w.OCenter, &w.ORight};
    alignment->addWidget(b.option(w.OLeft, "OLeft", group, [&w] { w.OLeft_Click(); }));
    alignment->addWidget(b.option(w.OCenter, "OCenter", group, [&w] { w.OCenter_Click(); }));
    alignment->addWidget(b.option(w.ORight, "ORight", group, [&w] { w.ORight_Click(); }));
    middle->addWidget(frame1, 1);
    auto* size = new QVBoxLayout;
    Labelled(size, b.label(w.Label3, "Label3"), b.combo(w.cboSize, "cboSize", [&w] { w.cboSize_Click(); }));
    middle->addLayout(size);
    page->addLayout(middle);

    QWidget* html = b.text(w.txtBackToString, "txtBackToString");
    Lines(html, 4);
    page->addWidget(html, 1);
    page->addLayout(ButtonRow({b.button(w.cmdRefresh, "cmdRefresh", [&w] { w.cmdRefresh_Click(); }),
                               b.button(w.cmdClose, "cmdClose", [&w] { w.cmdClose_Click(); })}));
    b.ChainTabOrder();
    view->resize(view->sizeHint().expandedTo(QSize(560, 0)));
    return view;
}

std::unique_ptr<View> Background(QtToolkit& toolkit, frmBackground& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    page->addWidget(b.label(w.Label1, "Label1"));
    auto* image = new QHBoxLayout;
    image->addWidget(b.text(w.txtImagepath, "txtImagepath"), 1);
    image->addWidget(b.button(w.cmdImageName, "cmdImageName", [&w] { w.cmdImageName_Click(); }));
    page->addLayout(image);
    page->addWidget(b.check(w.chkWaterMark, "chkWaterMark", [&w] { w.chkWaterMark_Click(); }));
    page->addLayout(ButtonRow({b.button(w.cmdClose, "cmdClose", [&w] { w.cmdClose_Click(); })}));
    b.ChainTabOrder();
    return view;
}

std::unique_ptr<View> CustomText(QtToolkit& toolkit, CustomTextDialog& w, Button& done, const char* doneName,
                                 std::function<void()> click) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    page->addWidget(b.label(w.Label1, "Label1"));
    QWidget* text = b.text(w.Text1, "Text1");
    Lines(text, 14);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    page->addWidget(text, 1);
    page->addLayout(ButtonRow({b.button(done, doneName, std::move(click))}));
    b.ChainTabOrder();
    view->resize(view->sizeHint().expandedTo(QSize(640, 420)));
    return view;
}

std::unique_ptr<View> Encoding(QtToolkit& toolkit, frmEncoding& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    QGroupBox* frame1 = b.frame(w.Frame1, "Frame1");
    auto* language = Column(frame1);
    language->addWidget(b.label(w.Label1, "Label1"));
    language->addWidget(b.combo(w.cboLang, "cboLang", [&w] { w.cboLang_Click(); }));
    language->addWidget(b.text(w.txtLang, "txtLang"));
    page->addWidget(frame1);
    QGroupBox* frame2 = b.frame(w.Frame2, "Frame2");
    auto* charset = Column(frame2);
    charset->addWidget(b.label(w.Label2, "Label2"));
    charset->addWidget(b.combo(w.cboCharset, "cboCharset", [&w] { w.cboCharset_Click(); }));
    charset->addWidget(b.text(w.txtCharset, "txtCharset"));
    page->addWidget(frame2);
    page->addWidget(b.label(w.l3, "l3"));
    page->addLayout(ButtonRow({b.button(w.cmdAddNew, "cmdAddNew", [&w] { w.cmdAddNew_Click(); }),
                               b.button(w.cmdDone, "cmdDone", [&w] { w.cmdDone_Click(); })}));
    b.ChainTabOrder();
    view->resize(view->sizeHint().expandedTo(QSize(560, 0)));
    return view;
}

std::unique_ptr<View> AddNew(QtToolkit& toolkit, frmAddnew& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    auto pair = [&](Frame& frame, const char* frameName, Label& firstLabel, const char* firstLabelName,
                    TextBox& first, const char* firstName, Label& secondLabel, const char* secondLabelName,
                    TextBox& second, const char* secondName, Button& update, const char* updateName,
                    std::function<void()> click) {
        QGroupBox* box = b.frame(frame, frameName);
        auto* column = Column(box);
        Labelled(column, b.label(firstLabel, firstLabelName), b.text(first, firstName));
        Labelled(column, b.label(secondLabel, secondLabelName), b.text(second, secondName));
        column->addLayout(ButtonRow({b.button(update, updateName, std::move(click))}));
        page->addWidget(box);
    };
    pair(w.Frame1, "Frame1", w.Label4, "Label4", w.txtLangLang, "txtLangLang", w.Label3, "Label3",
         w.txtLangAbbr, "txtLangAbbr", w.cmdUpdLang, "cmdUpdLang", [&w] { w.cmdUpdLang_Click(); });
    pair(w.Frame2, "Frame2", w.Label2, "Label2", w.txtEncAbbr, "txtEncAbbr", w.Label1, "Label1", w.txtEncLang,
         "txtEncLang", w.cmdUpdEnc, "cmdUpdEnc", [&w] { w.cmdUpdEnc_Click(); });
    page->addLayout(ButtonRow({b.button(w.cmdCancel, "cmdCancel", [&w] { w.cmdCancel_Click(); })}));
    b.ChainTabOrder();
    view->resize(view->sizeHint().expandedTo(QSize(420, 0)));
    return view;
}

std::unique_ptr<View> PageTitles(QtToolkit& toolkit, frmPAgeTitles& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    QGroupBox* frame1 = b.frame(w.Frame1, "Frame1");
    auto* command = Column(frame1);
    Labelled(command, b.label(w.Label2, "Label2"), b.text(w.txtIndex_html, "txtIndex_html"));
    Labelled(command, b.label(w.Label3, "Label3"), b.text(w.txtPageTitles, "txtPageTitles"));
    page->addWidget(frame1);
    QGroupBox* frame2 = b.frame(w.Frame2, "Frame2");
    auto* preview = Column(frame2);
    Labelled(preview, b.label(w.Label4, "Label4"), b.text(w.txtPrevIndex, "txtPrevIndex"));
    Labelled(preview, b.label(w.Label1, "Label1"), b.text(w.txtPrevOther, "txtPrevOther"));
    page->addWidget(frame2);
    page->addWidget(b.label(w.L1, "L1"));
    page->addLayout(ButtonRow({b.button(w.cmdCheck, "cmdCheck", [&w] { w.cmdCheck_Click(); }),
                               b.button(w.cmdClose, "cmdClose", [&w] { w.cmdClose_Click(); })}));
    b.ChainTabOrder();
    view->resize(view->sizeHint().expandedTo(QSize(640, 0)));
    return view;
}

std::unique_ptr<View> Keywords(QtToolkit& toolkit, frmKeywords& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    auto* columns = new QHBoxLayout;
    page->addLayout(columns, 1);

    QGroupBox* frame1 = b.frame(w.Frame1, "Frame1");
    auto* command = Column(frame1);
    auto templates = [&](Frame& frame, const char* frameName, Label& first, const char* firstName,
                         TextBox& firstBox, const char* firstBoxName, Label& second, const char* secondName,
                         TextBox& secondBox, const char* secondBoxName) {
        QGroupBox* box = b.frame(frame, frameName);
        auto* column = Column(box);
        QWidget* one = b.text(firstBox, firstBoxName);
        QWidget* two = b.text(secondBox, secondBoxName);
        Labelled(column, b.label(first, firstName), one);
        Labelled(column, b.label(second, secondName), two);
        Lines(one, 3);
        Lines(two, 3);
        command->addWidget(box);
    };
    templates(w.Frame4, "Frame4", w.Label6, "Label6", w.txtKeywordsI, "txtKeywordsI", w.Label3, "Label3",
              w.txtKeyWords, "txtKeyWords");
    templates(w.Frame3, "Frame3", w.Label5, "Label5", w.txtDescriptionI, "txtDescriptionI", w.Label2,
              "Label2", w.txtDescription, "txtDescription");
    columns->addWidget(frame1, 1);

    QGroupBox* frame2 = b.frame(w.Frame2, "Frame2");
    auto* preview = Column(frame2);
    auto previewBox = [&](Label& label, const char* labelName, TextBox& box, const char* boxName) {
        QWidget* shown = b.text(box, boxName);
        Labelled(preview, b.label(label, labelName), shown);
        Lines(shown, 2);
    };
    previewBox(w.Label8, "Label8", w.txtKeywordsOKI, "txtKeywordsOKI");
    previewBox(w.Label7, "Label7", w.txtDescriptionOKI, "txtDescriptionOKI");
    previewBox(w.Label1, "Label1", w.txtKeyWordsOK, "txtKeyWordsOK");
    previewBox(w.Label4, "Label4", w.txtDescriptionOK, "txtDescriptionOK");
    columns->addWidget(frame2, 1);

    page->addWidget(b.label(w.L1, "L1"));
    page->addLayout(ButtonRow({b.button(w.cmdCheck, "cmdCheck", [&w] { w.cmdCheck_Click(); }),
                               b.button(w.cmdClose, "cmdClose", [&w] { w.cmdClose_Click(); })}));
    b.ChainTabOrder();
    view->resize(view->sizeHint().expandedTo(QSize(900, 0)).boundedTo(QSize(1000, 720)));
    return view;
}

std::unique_ptr<View> ErrorWindow(QtToolkit& toolkit, frmErr& w) {
    auto view = std::make_unique<DialogView>(toolkit, w);
    Bindings& b = view->bindings;
    auto* page = Column(view.get());
    QWidget* report = b.text(w.txtErr, "txtErr");
    report->setMinimumSize(505, 305);
    page->addWidget(report, 1);
    QPushButton* close = b.button(w.cmdClose, "cmdClose", [&w] { w.cmdClose_Click(); });
    close->setMinimumSize(81, 33);
    page->addLayout(ButtonRow({close}));
    // The report lines up in a fixed-pitch font, white on dark blue; the box stays editable so
    // that the text can be selected and copied.
    b.onPull([report] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (report->font() != fixed) report->setFont(fixed);
        QPalette palette = report->palette();
        palette.setColor(QPalette::Base, ToQColor(frmErr::BackgroundColour));
        palette.setColor(QPalette::Text, ToQColor(frmErr::TextColour));
        report->setPalette(palette);
    });
    page->setSizeConstraint(QLayout::SetFixedSize);
    b.ChainTabOrder();
    return view;
}

}  // namespace

std::unique_ptr<View> MakeView(QtToolkit& toolkit, Window& window) {
    if (auto* w = dynamic_cast<frmMain*>(&window)) return MainWindow(toolkit, *w);
    if (auto* w = dynamic_cast<frmEffects*>(&window)) return Effects(toolkit, *w);
    if (auto* w = dynamic_cast<frmLinkToMAin*>(&window)) return LinkToMain(toolkit, *w);
    if (auto* w = dynamic_cast<frmBackground*>(&window)) return Background(toolkit, *w);
    if (auto* w = dynamic_cast<frmCustomHeader*>(&window))
        return CustomText(toolkit, *w, w->Command1, "Command1", [w] { w->Command1_Click(); });
    if (auto* w = dynamic_cast<frmCustomizeFooter*>(&window))
        return CustomText(toolkit, *w, w->cmdDone, "cmdDone", [w] { w->cmdDone_Click(); });
    if (auto* w = dynamic_cast<frmEncoding*>(&window)) return Encoding(toolkit, *w);
    if (auto* w = dynamic_cast<frmAddnew*>(&window)) return AddNew(toolkit, *w);
    if (auto* w = dynamic_cast<frmPAgeTitles*>(&window)) return PageTitles(toolkit, *w);
    if (auto* w = dynamic_cast<frmKeywords*>(&window)) return Keywords(toolkit, *w);
    if (auto* w = dynamic_cast<frmErr*>(&window)) return ErrorWindow(toolkit, *w);
    // A window this adapter does not know yet still gets a dialog that can be closed.
    return std::make_unique<DialogView>(toolkit, window);
}

}  // namespace quillpress::qt
