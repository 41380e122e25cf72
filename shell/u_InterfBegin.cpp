/*
 * Builds and runs the main window: an MDI area of document windows, the menus, status bar and file
 * dialogs, and the help, about and options windows, which are created the first time they are
 * used. The constructor works in a fixed order: first the prompt callbacks, then the document area
 * and the seven file dialogs, then menus, toolbars and status bar, and last FormCreate. FormCreate
 * applies the translated texts and restores the saved size, window state and tabbed view. Each
 * later change of geometry, toolbars or docks restarts a half-second single-shot timer, which
 * writes the settings. FormDestroy writes them once more; it runs at most once and first cuts the
 * signals from the area and the document windows.
 */
#include "u_InterfBegin.h"

#include "u_About.h"
#include "u_DialogsHP.h"
#include "u_HelpViewer.h"
#include "u_Icons.h"
#include "u_MDIHP.h"
#include "u_MRUFileList.h"
#include "u_Options.h"
#include "u_PictureStep.h"
#include "u_SaveDialogRegistry.h"
#include "u_ResourceStrings.h"
#include "u_Settings.h"
#include "u_Translate.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {
// Help topics of the two menus that have one of their own.
constexpr int HelpFileMenu = 27;
constexpr int HelpEditMenu = 24;
// The dialogs receive these as HelpContext; the ShowHelp callback set on every file dialog below
// passes a context on to ShowHelpContext.
constexpr int HelpGrobDialog = 15;
constexpr int HelpTgvSaveDialog = 16;
} // namespace

TFFormBegin::TFFormBegin(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("FFormBegin"));
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    // Prompts go through these function members: ShowWarning calls OnWarning, and other code, such
    // as the recovery offer at start-up, calls OnQuestion.
    OnWarning = [this](const QString &Text) {
        QMessageBox box(QMessageBox::Warning, ResString(TResId::sAppTitle), Text, QMessageBox::Ok, this);
        box.exec();
    };
    OnQuestion = [this](const QString &Text, QMessageBox::StandardButtons Buttons) {
        QMessageBox box(QMessageBox::Question, ResString(TResId::sAppTitle), Text, Buttons, this);
        // A question that offers only to go ahead or not asks whether to write over or leave out
        // something: Enter keeps it.
        if (Buttons == (QMessageBox::Yes | QMessageBox::Cancel))
            box.setDefaultButton(QMessageBox::Cancel);
        // exec returns the value of the pressed button, which is cast back to the standard button
        // type the callers compare with.
        return QMessageBox::StandardButton(box.exec());
    };
    // Running a file dialog or a picture step also goes through members; here they simply call
    // Execute.
    OnExecuteDialog = [](TFileDialogRegistry &Dialog) { return Dialog.Execute(); };
    OnPictureStep = [](TFPictureStep &Step, const QImage &Source) { return Step.Execute(Source); };

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(QColor(0x8c, 0x94, 0x9e));
    MdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(MdiArea);

    OpenDialog = new TOpenDialogRegistry(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    SaveDialogXVEden = new THPSaveXVEdenDialog(this);
    SaveDialogXVEden->setObjectName(QStringLiteral("SaveDialogXVEden"));
    SaveDialogTgv = new THPSaveTgvDialog(this);
    SaveDialogTgv->setObjectName(QStringLiteral("SaveDialogTgv"));
    OpenGrobDialog = new THPOpenGrobDialog(this);
    OpenGrobDialog->setObjectName(QStringLiteral("OpenGrobDialog"));
    SavePictureDialog = new TSaveDialogRegistry(this);
    SavePictureDialog->setObjectName(QStringLiteral("SavePictureDialog"));
    SavePictureDialog->setWindowTitle(ResString(TResId::sSavePictureDialogTitle));
    SavePictureDialog->SetFilter(ResString(TResId::sSavePictureDialogFilter));
    SavePictureDialog->SetDefaultExt(QStringLiteral("grb"));
    // Builds an export save dialog and adds a checked right-edge-line box as a new full-width row
    // at the bottom of its grid layout. If the layout is not a grid, the box is created but not
    // placed.
    const auto exportDialog = [this](const char *Name, TResId Title, TResId Filter, const char *Ext) {
        auto *dialog = new TSaveDialogRegistry(this);
        dialog->setObjectName(QString::fromLatin1(Name));
        dialog->setWindowTitle(ResString(Title));
        dialog->SetFilter(ResString(Filter));
        dialog->SetDefaultExt(QString::fromLatin1(Ext));
        auto *line = new QCheckBox(ResString(TResId::sExportRightEdgeLine), dialog);
        line->setObjectName(QStringLiteral("RightEdgeLine"));
        line->setChecked(true);
        if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
            grid->addWidget(line, grid->rowCount(), 0, 1, -1);
        return dialog;
    };
    ExportPictureDialog = exportDialog("ExportPictureDialog", TResId::sExportPictureDialogTitle,
                                       TResId::sExportPictureDialogFilter, "png");
    ExportPdfDialog = exportDialog("ExportPdfDialog", TResId::sExportPdfDialogTitle, TResId::sExportPdfDialogFilter, "pdf");
    // All seven file dialogs get the same settings key path and value name, so they share one
    // stored value, and each routes its help requests to ShowHelpContext.
    for (TFileDialogRegistry *dialog : std::initializer_list<TFileDialogRegistry *>{
             OpenDialog, SaveDialogXVEden, SaveDialogTgv, OpenGrobDialog, SavePictureDialog, ExportPictureDialog, ExportPdfDialog}) {
        dialog->SetKeyPath(SettingsKeys::RootKeyPath);
        dialog->SetvalueName(SettingsKeys::OpenSavePath);
        dialog->ShowHelp = [this](int Context) { ShowHelpContext(Context); };
    }
    OpenGrobDialog->HelpContext = HelpGrobDialog;
    SaveDialogTgv->HelpContext = HelpTgvSaveDialog;

    // FormCreate comes last because it uses TabbedView_ and MRUFileList, which CreateMenus makes,
    // and ComboFontsXVEden.
    CreateMenus();
    CreateToolbars();
    CreateStatusBar();
    FormCreate();
}

TFFormBegin::~TFFormBegin()
{
    // The document windows go after this window's own members; their history must not call back.
    disconnect(FHistoryConnection);
    // If FormDestroy has already run, its flag makes this call return at once.
    FormDestroy();
}

// A null Slot leaves the action unconnected, for callers that connect a lambda or another receiver
// themselves.
QAction *TFFormBegin::NewAction(const char *Name, void (TFFormBegin::*Slot)())
{
    // Main-window actions are direct children of the window, so a search by name finds them
    // before the document windows' items of the same name.
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(Name));
    if (Slot)
        connect(action, &QAction::triggered, this, Slot);
    return action;
}

void TFFormBegin::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu98"));

    File_ = bar->addMenu(QString());
    File_->setObjectName(QStringLiteral("File"));
    New_ = File_->addMenu(QString());
    New_->setObjectName(QStringLiteral("New"));
    New_->setIcon(Glyph(TGlyph::New));
    NewXView = NewAction("NewXView", nullptr);
    NewTGV = NewAction("NewTGV", nullptr);
    newEden = NewAction("newEden", nullptr);
    NewHP49 = NewAction("NewHP49", nullptr);
    // Each New item creates an empty document of its kind. The init-capture copies the kind,
    // because structured bindings could not be captured directly before C++20.
    const std::pair<QAction *, TEditor> kinds[] = {
        {NewXView, TEditor::Xview}, {NewTGV, TEditor::Tgv}, {newEden, TEditor::Eden}, {NewHP49, TEditor::Hp49}};
    for (const auto &[action, kind] : kinds) {
        action->setIcon(DocumentIcon(kind));
        connect(action, &QAction::triggered, this, [this, kind = kind] { NewDocument(kind); });
        New_->addAction(action);
    }
    Open_ = NewAction("Open", &TFFormBegin::OpenWithDialog);
    Open_->setIcon(Glyph(TGlyph::Open));
    // The desktop's usual keys for opening and saving; no calculator character needs them.
    Open_->setShortcut(QKeySequence::Open);
    Save_ = NewAction("Save", nullptr);
    connect(Save_, &QAction::triggered, this, [this] { SaveActive(); });
    Save_->setIcon(Glyph(TGlyph::Save));
    Save_->setShortcut(QKeySequence::Save);
    SaveAs_ = NewAction("SaveAs", nullptr);
    connect(SaveAs_, &QAction::triggered, this, [this] { SaveActiveAs(); });
    ExportPicture_ = NewAction("ExportPicture", nullptr);
    connect(ExportPicture_, &QAction::triggered, this, [this] { ExportActive(false); });
    ExportPdf_ = NewAction("ExportPdf", nullptr);
    connect(ExportPdf_, &QAction::triggered, this, [this] { ExportActive(true); });
    Close_ = NewAction("Close", &TFFormBegin::CloseActive);
    // Ctrl+W as on this desktop, Ctrl+F4 as on the one the program first came from.
    Close_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    Transfer_ = NewAction("Transfer", &TFFormBegin::TransferActive);
    Transfer_->setIcon(Glyph(TGlyph::Transfer));
    Receive_ = NewAction("Receive", &TFFormBegin::ReceiveDocument);
    Options_ = NewAction("Options", &TFFormBegin::Options_Click);
    Exit_ = NewAction("Exit", nullptr);
    // Alt+F4 goes through QWidget::close, so closeEvent asks every document first, just as closing
    // the window does.
    Exit_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(Exit_, &QAction::triggered, this, &QWidget::close);
    File_->addActions({Open_, Save_, SaveAs_, ExportPicture_, ExportPdf_, Close_});
    File_->addSeparator();
    File_->addActions({Transfer_, Receive_, Options_});
    // ExitSeparator is handed to the recent-files list at the end of this method as its place in
    // the File menu.
    ExitSeparator = File_->addSeparator();
    File_->addAction(Exit_);
    // The filter catches F1 while File or Edit is open and shows that menu's own topic; see
    // eventFilter.
    File_->installEventFilter(this);

    Edit_ = bar->addMenu(QString());
    Edit_->setObjectName(QStringLiteral("Edit"));
    Undo_ = NewAction("Undo", &TFFormBegin::Undo_Click);
    Undo_->setIcon(Glyph(TGlyph::Undo));
    Redo_ = NewAction("Redo", &TFFormBegin::Redo_Click);
    Redo_->setIcon(Glyph(TGlyph::Redo));
    Cut_ = NewAction("Cut", &TFFormBegin::Cut_Click);
    Cut_->setIcon(Glyph(TGlyph::Cut));
    Copy_ = NewAction("Copy", &TFFormBegin::Copy_Click);
    Copy_->setIcon(Glyph(TGlyph::Copy));
    Paste_ = NewAction("Paste", &TFFormBegin::Paste_Click);
    Paste_->setIcon(Glyph(TGlyph::Paste));
    SelectAll_ = NewAction("SelectAll", &TFFormBegin::SelectAll_Click);
    Edit_->addActions({Undo_, Redo_});
    Edit_->addSeparator();
    Edit_->addActions({Cut_, Copy_, Paste_});
    Edit_->addSeparator();
    Edit_->addAction(SelectAll_);
    Find_ = NewAction("Find", nullptr);
    connect(Find_, &QAction::triggered, this, [this] {
        if (TFormMdiHP *child = ActiveChild())
            child->OpenFindBar(false);
    });
    Replace_ = NewAction("Replace", nullptr);
    connect(Replace_, &QAction::triggered, this, [this] {
        if (TFormMdiHP *child = ActiveChild())
            child->OpenFindBar(true);
    });
    Reflow_ = NewAction("Reflow", nullptr);
    connect(Reflow_, &QAction::triggered, this, [this] {
        if (THPEdit2 *editor = ActiveEditor())
            editor->ReflowParagraph();
    });
    Edit_->addSeparator();
    Edit_->addActions({Find_, Replace_});
    Edit_->addSeparator();
    Edit_->addAction(Reflow_);
    // F3 and Shift+F3 search again wherever the focus is in the document window.
    for (const bool backward : {false, true}) {
        auto *again = new QAction(this);
        again->setObjectName(backward ? QStringLiteral("FindPreviousKey") : QStringLiteral("FindNextKey"));
        again->setShortcut(backward ? QKeySequence(Qt::SHIFT | Qt::Key_F3) : QKeySequence(Qt::Key_F3));
        connect(again, &QAction::triggered, this, [this, backward] {
            if (TFormMdiHP *child = ActiveChild())
                child->FindAgain(backward);
        });
        addAction(again);
    }
    // The desktop's other key for redo, beside the one the string table gives.
    auto *redoAlt = new QAction(this);
    redoAlt->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(redoAlt, &QAction::triggered, this, &TFFormBegin::Redo_Click);
    addAction(redoAlt);
    connect(Edit_, &QMenu::aboutToShow, this, &TFFormBegin::Edit_Click);
    // Closed, the items stay enabled so that their shortcuts reach the commands, which check the
    // active editor again before they act.
    connect(Edit_, &QMenu::aboutToHide, this, [this] {
        for (QAction *item : {Undo_, Redo_, Cut_, Copy_, Paste_, SelectAll_, Find_, Replace_, Reflow_})
            item->setEnabled(true);
    });
    Edit_->installEventFilter(this);

    Tgv_ = bar->addMenu(QString());
    Tgv_->setObjectName(QStringLiteral("Tgv"));
    InsertGrob_ = NewAction("InsertGrob", &TFFormBegin::InsertGrob_Click);
    InsertGrob_->setIcon(Glyph(TGlyph::Picture));
    ChangeFonts_ = NewAction("ChangeFonts", &TFFormBegin::ChangeFonts_Click);
    Tgv_->addActions({InsertGrob_, ChangeFonts_});
    // The TGV menu starts hidden: only its menu action is invisible, and its items exist all the
    // same.
    Tgv_->menuAction()->setVisible(false);

    View_ = bar->addMenu(QString());
    View_->setObjectName(QStringLiteral("View"));
    Maintoolbar = NewAction("Maintoolbar", &TFFormBegin::menuMaintoolbarClick);
    Aligntoolbar = NewAction("Aligntoolbar", &TFFormBegin::menuAligntoolbarClick);
    Charstoolbar = NewAction("Charstoolbar", &TFFormBegin::menucharstoolbarClick);
    Styletoolbar = NewAction("Styletoolbar", &TFFormBegin::menuStyletoolbarClick);
    View_->addActions({Maintoolbar, Aligntoolbar, Charstoolbar, Styletoolbar});
    connect(View_, &QMenu::aboutToShow, this, &TFFormBegin::updateToolbarsmenus);

    PopupToolbars = new QMenu(this);
    PopupToolbars->setObjectName(QStringLiteral("PopupToolbars"));
    // The toolbar pop-up repeats the View items with actions of its own, bound to the same slots.
    // All eight are checkable, and updateToolbarsmenus refreshes their checks whenever either menu
    // opens.
    popupmenuMaintoolbar = NewAction("popupmenuMaintoolbar", &TFFormBegin::menuMaintoolbarClick);
    popupmenuAligntoolbar = NewAction("popupmenuAligntoolbar", &TFFormBegin::menuAligntoolbarClick);
    popupmenucharstoolbar = NewAction("popupmenucharstoolbar", &TFFormBegin::menucharstoolbarClick);
    popupmenuStyletoolbar = NewAction("popupmenuStyletoolbar", &TFFormBegin::menuStyletoolbarClick);
    PopupToolbars->addActions({popupmenuMaintoolbar, popupmenuAligntoolbar, popupmenucharstoolbar, popupmenuStyletoolbar});
    for (QAction *item : {Maintoolbar, Aligntoolbar, Charstoolbar, Styletoolbar, popupmenuMaintoolbar,
                          popupmenuAligntoolbar, popupmenucharstoolbar, popupmenuStyletoolbar})
        item->setCheckable(true);
    connect(PopupToolbars, &QMenu::aboutToShow, this, &TFFormBegin::updateToolbarsmenus);

    Window_ = bar->addMenu(QString());
    Window_->setObjectName(QStringLiteral("Window"));
    Cascade_ = NewAction("Cascade", nullptr);
    connect(Cascade_, &QAction::triggered, MdiArea, &QMdiArea::cascadeSubWindows);
    Tile_ = NewAction("Tile", nullptr);
    connect(Tile_, &QAction::triggered, MdiArea, &QMdiArea::tileSubWindows);
    Arrange_ = NewAction("Arrange", nullptr);
    // Minimised document windows line up along the bottom of the document area.
    connect(Arrange_, &QAction::triggered, this, [this] {
        int x = 0;
        // Example: three minimised windows 160 pixels wide land at x = 0, 160 and 320, each with
        // its bottom on the viewport's bottom. Windows that are not minimised are neither moved
        // nor counted.
        for (QMdiSubWindow *w : MdiArea->subWindowList())
            if (w->isMinimized()) {
                w->move(x, MdiArea->viewport()->height() - w->height());
                x += w->width();
            }
    });
    TabbedView_ = NewAction("TabbedView", nullptr);
    TabbedView_->setCheckable(true);
    // Connected to toggled rather than triggered, so a setChecked that changes the state, such as
    // the restore in FormCreate, also switches the view.
    connect(TabbedView_, &QAction::toggled, this, &TFFormBegin::SetTabbedView);
    CloseAll_ = NewAction("CloseAll", nullptr);
    connect(CloseAll_, &QAction::triggered, this, [this] { CloseAll(); });
    connect(Window_, &QMenu::aboutToShow, this, &TFFormBegin::WindowMenuAboutToShow);
    // Filled once here, so the Window menu has its items before it is first opened.
    WindowMenuAboutToShow();

    Help_ = bar->addMenu(QString());
    Help_->setObjectName(QStringLiteral("Help"));
    Contents_ = NewAction("Contents", nullptr);
    Contents_->setIcon(Glyph(TGlyph::Help));
    connect(Contents_, &QAction::triggered, this, [this] { ShowHelpContext(0); });
    About_ = NewAction("About", &TFFormBegin::About_Click);
    Help_->addAction(Contents_);
    Help_->addSeparator();
    Help_->addAction(About_);

    // F1 opens the topic of what the user is working in.
    auto *help = new QAction(this);
    help->setShortcut(QKeySequence::HelpContents);
    // With no active document, context 0 opens the contents page.
    connect(help, &QAction::triggered, this, [this] {
        ShowHelpContext(ActiveChild() ? ActiveChild()->HelpContext() : 0);
    });
    addAction(help);

    // Created last, once ExitSeparator exists, because the list is given it together with File_.
    MRUFileList = new TdfsMRUFileList(this, File_, ExitSeparator);
    MRUFileList->setObjectName(QStringLiteral("MRUFileList"));
    MRUFileList->OnMRUItemClick = [this](const QString &FileName) { MRUFileListMRUItemClick(FileName); };
}

void TFFormBegin::WindowMenuAboutToShow()
{
    // The menu is rebuilt each time it opens: the fixed commands first, then one checkable item
    // per document window, with the active one checked.
    Window_->clear();
    Window_->addActions({Cascade_, Tile_, Arrange_, TabbedView_, CloseAll_});
    const QList<TFormMdiHP *> windows = DocumentWindows();
    if (!windows.isEmpty())
        Window_->addSeparator();
    int number = 0;
    for (TFormMdiHP *window : windows) {
        ++number;
        QString title = window->windowTitle();
        // Ampersands in a title are doubled so that they show instead of marking an accelerator.
        // Only the first nine windows get &1 to &9: the fourth window titled "A&B" reads "&4
        // A&&B", shown as "4 A&B" with 4 as its key.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title;
        QAction *item = Window_->addAction(caption);
        item->setCheckable(true);
        item->setChecked(window == ActiveChild());
        connect(item, &QAction::triggered, this, [this, window] {
            // The window may have closed since the menu was built; the check skips it then.
            if (DocumentWindows().contains(window))
                ActivateChild(window);
        });
    }
}

void TFFormBegin::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    StatusPanel0 = new QLabel(bar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(150);
    StatusPanel0->setFrameShape(QFrame::StyledPanel);
    StatusPanel0->setFrameShadow(QFrame::Sunken);
    StatusPanel1 = new QLabel(bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFrameShape(QFrame::StyledPanel);
    StatusPanel1->setFrameShadow(QFrame::Sunken);
    StatusPanelCaret = new QLabel(bar);
    StatusPanelCaret->setObjectName(QStringLiteral("StatusPanelCaret"));
    StatusPanelCaret->setFrameShape(QFrame::StyledPanel);
    StatusPanelCaret->setFrameShadow(QFrame::Sunken);
    // The caret panel is as wide as its text filled with 99999 and 999, plus 8 pixels, so it keeps
    // one width while the values stay within those sizes.
    StatusPanelCaret->setMinimumWidth(StatusPanelCaret->fontMetrics().horizontalAdvance(ResString(TResId::sCaretPosition).arg(99999).arg(999)) + 8);
    bar->addWidget(StatusPanel0);
    bar->addWidget(StatusPanelCaret);
    // A stretch factor of 1 gives the hint panel all the remaining width.
    bar->addWidget(StatusPanel1, 1);
}

void TFFormBegin::ApplyTexts()
{
    TranslateFFormBegin(this);
    // The file dialogs take their filters and title by themselves; the recent-files list takes its
    // texts from what the translation left on it.
    auto text = [](QObject *Component, const char *Property) { return Component->property(Property).toString(); };
    MRUFileList->SetSubmenuName(text(MRUFileList, "SubmenuName"));
    MRUFileList->SetClearItemName(text(MRUFileList, "ClearItemName"));
    MRUFileList->SetRemoveObsoleteName(text(MRUFileList, "RemoveObsoleteName"));
    // The HP49 kind came after the table's menu texts; its item has a message of its own.
    NewHP49->setText(ResString(TResId::sFFormBeginNewHP49Caption));
}

void TFFormBegin::FormCreate()
{
    ApplyTexts();
    FUntitledCount = 0;
    FToolbarSet = 5;

    using namespace SettingsKeys;
    const int height = Settings->ReadInteger(WindowSection, Height, DefaultHeight);
    const int width = Settings->ReadInteger(WindowSection, Width, DefaultWidth);
    // The saved size is held to at least 320 by 240, so a tiny or damaged value still gives a
    // usable window. The window is then centred on the primary screen's available area.
    resize(qMax(width, 320), qMax(height, 240));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // After the size and place: moving a window takes it out of the maximised state.
    const int state = Settings->ReadInteger(WindowSection, WindowState, DefaultWindowState);
    // 2 and 1 are the values WriteWindowSettings stores for maximised and minimised; any other
    // value keeps the normal state.
    if (state == 2)
        setWindowState(Qt::WindowMaximized);
    else if (state == 1)
        setWindowState(Qt::WindowMinimized);
    setWindowTitle(ResString(TResId::sAppVersion));
    TabbedView_->setChecked(Settings->ReadBool(WindowSection, TabbedView, DefaultTabbedView));

    // Each change of active document reruns ActiveFormChanged; the call below sets up the state
    // with no document.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { ActiveFormChanged(); });
    ComboFontsXVEden->Kinds = {gfkNormal};
    if (FontList)
        ComboFontsXVEden->SetFonts(*FontList);
    MRUFileList->Load();
    ActiveFormChanged();
    // A resize or a window-state change is written half a second after the last one.
    FSettingsTimer = new QTimer(this);
    FSettingsTimer->setSingleShot(true);
    FSettingsTimer->setInterval(500);
    connect(FSettingsTimer, &QTimer::timeout, this, &TFFormBegin::WriteWindowSettings);
}

void TFFormBegin::FormDestroy()
{
    // The flag makes a second call, such as the one from the destructor, return at once.
    if (FDestroyed)
        return;
    FDestroyed = true;
    SaveToolbarLayout();
    // Cutting the area's signals keeps subWindowActivated from reaching ActiveFormChanged while
    // the windows close during destruction.
    disconnect(MdiArea, nullptr, this, nullptr);
    // The document windows go down with the window; nothing may call back into it meanwhile.
    for (TFormMdiHP *window : std::as_const(FWindows))
        disconnect(window, nullptr, this, nullptr);
    // A pending timed write is stopped and done at once instead, so the last changes reach the
    // settings.
    FSettingsTimer->stop();
    WriteWindowSettings();
}

void TFFormBegin::SetTabbedView(bool Tabbed)
{
    MdiArea->setViewMode(Tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    // Tabs are shown in document mode, and the user can close and move them.
    if (Tabbed) {
        MdiArea->setDocumentMode(true);
        MdiArea->setTabsClosable(true);
        MdiArea->setTabsMovable(true);
    } else if (QMdiSubWindow *active = MdiArea->activeSubWindow()) {
        // Back in window view the documents keep filling the area until the user arranges them.
        active->showMaximized();
    }
    // Arranging windows means nothing while they are tabs.
    for (QAction *arrange : {Cascade_, Tile_, Arrange_})
        arrange->setEnabled(!Tabbed);
    // When the call comes from the item's own toggled signal the states already agree; a direct
    // call brings the item in line.
    if (TabbedView_->isChecked() != Tabbed)
        TabbedView_->setChecked(Tabbed);
    Settings->WriteBool(SettingsKeys::WindowSection, SettingsKeys::TabbedView, Tabbed);
}

void TFFormBegin::WriteWindowSettings()
{
    using namespace SettingsKeys;
    // The normal size is kept even while maximised, so that the window comes back to it.
    const QRect normal = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    Settings->WriteInteger(WindowSection, Height, normal.height());
    Settings->WriteInteger(WindowSection, Width, normal.width());
    // Stored as 2 for maximised, 1 for minimised and 0 for normal, the values FormCreate reads
    // back.
    Settings->WriteInteger(WindowSection, WindowState, isMaximized() ? 2 : isMinimized() ? 1 : 0);
    SaveToolbarLayout();
    MRUFileList->Save();
    // Flush comes last, after the toolbar layout and the recent-files list have been written too.
    Settings->Flush();
}

void TFFormBegin::ScheduleSettingsWrite()
{
    // Only once the window is set up: its first size and place come from the settings.
    if (FSettingsTimer && !FDestroyed)
        FSettingsTimer->start();
}

void TFFormBegin::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    // Each move or resize restarts the half-second timer, so a drag writes the settings once, 500
    // ms after it stops.
    ScheduleSettingsWrite();
}

void TFFormBegin::moveEvent(QMoveEvent *Event)
{
    QMainWindow::moveEvent(Event);
    ScheduleSettingsWrite();
}

void TFFormBegin::changeEvent(QEvent *Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange)
        ScheduleSettingsWrite();
}

void TFFormBegin::closeEvent(QCloseEvent *Event)
{
    // Every document is asked in turn; the first refusal keeps the program running.
    if (!CloseAll()) {
        // Ignoring the event keeps the window and the program running.
        Event->ignore();
        return;
    }
    // Measured now, while the toolbars are still on screen; written again as the window goes.
    SaveToolbarLayout();
    Event->accept();
}

bool TFFormBegin::event(QEvent *Event)
{
    // Hints of menu items and buttons go to the second status panel.
    if (Event->type() == QEvent::StatusTip) {
        // Returning true keeps QMainWindow from also showing the tip in its own status bar
        // message.
        StatusPanel1->setText(static_cast<QStatusTipEvent *>(Event)->tip());
        return true;
    }
    return QMainWindow::event(Event);
}

bool TFFormBegin::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_F1
        && (Watched == File_ || Watched == Edit_)) {
        // The open menu is closed before its topic is shown; F1 inside File or Edit opens that
        // menu's topic, not the active document's.
        static_cast<QMenu *>(Watched)->close();
        ShowHelpContext(Watched == File_ ? HelpFileMenu : HelpEditMenu);
        return true;
    }
    // Enter in the right-edge box applies the value through RightEdgeEditEnter and does not reach
    // the box.
    if (Watched == RightEdgeEdit && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RightEdgeEditEnter();
            return true;
        }
        // Only digits and Backspace edit the box; keys that type nothing (arrows, Home, ...) and
        // control combinations still work as in any edit box.
        const QString text = key->text();
        // Example: "7" passes, "a" and a space are swallowed, and Left, which types nothing,
        // passes.
        const bool typesSomething = !text.isEmpty() && text.at(0).isPrint();
        if (typesSomething && !(key->modifiers() & Qt::ControlModifier) && !(text.size() == 1 && text.at(0).isDigit()))
            return true;
    }
    // A resize of either character toolbar reruns UpdateDockRules for that toolbar.
    if (Event->type() == QEvent::Resize && (Watched == ToolbarCharsTgv || Watched == ToolbarcharsXVEden))
        UpdateDockRules(static_cast<QWidget *>(Watched));
    // A toolbar or tool window moved, resized, shown or hidden is written with the window's settings,
    // so that a crash loses no layout.
    const QEvent::Type type = Event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)
        && (qobject_cast<QToolBar *>(Watched) || qobject_cast<QDockWidget *>(Watched)))
        ScheduleSettingsWrite();
    return QMainWindow::eventFilter(Watched, Event);
}

void TFFormBegin::dragEnterEvent(QDragEnterEvent *Event)
{
    // Any drag carrying URLs is accepted; dropEvent keeps only the local files among them.
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
}

void TFFormBegin::dropEvent(QDropEvent *Event)
{
    QStringList paths;
    for (const QUrl &url : Event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // The drop is accepted even when no URL was a local file; an empty list then opens nothing.
    Event->acceptProposedAction();
    FileDragDrop(paths);
}

void TFFormBegin::FileDragDrop(const QStringList &Paths)
{
    for (const QString &path : Paths)
        OpenFile(path);
}

void TFFormBegin::ShowWarning(const QString &Text)
{
    OnWarning(Text);
}

void TFFormBegin::ShowStatus(const QString &Text)
{
    StatusPanel1->setText(Text);
}

void TFFormBegin::ShowHelpContext(int Context)
{
    // The help viewer is built on first use and kept as a child of this window, so its history and
    // size carry over between calls.
    if (!FHelpViewer)
        FHelpViewer = new THelpViewer(this);
    FHelpViewer->ShowContext(Context);
}

void TFFormBegin::About_Click()
{
    // The about box is also built once and reused; it is shown modally with exec.
    if (!FAboutBox)
        FAboutBox = new TFAboutBox(this);
    FAboutBox->exec();
}

void TFFormBegin::Options_Click()
{
    if (!FOptions) {
        // The options window is built once with its callbacks. Each later opening reuses it and
        // passes the active editor at that moment, which may be null.
        FOptions = new TFQuilloOptions(this);
        FOptions->SetTabLength = [this](TEditor Kind, int Value) { SetTabLength(Kind, Value); };
        FOptions->ShowHelp = [this](int Context) { ShowHelpContext(Context); };
        FOptions->ShowWarning = [this](const QString &Text) { ShowWarning(Text); };
    }
    FOptions->Execute(ActiveEditor());
}
