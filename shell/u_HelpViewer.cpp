/*
 * Shows the program's HTML help in a window of its own: a text browser under a small toolbar with
 * Back, Forward and a contents button. ShowContext turns a context number into a page file through
 * PageOf and looks for it in the folder HelpFolder picks. It then shows the page, or a message
 * naming that folder, and brings the window up. The window is shown with show(), not run as a
 * modal dialog, so each call reuses the same window and its browsing history.
 */
#include "u_HelpViewer.h"

#include "u_Icons.h"
#include "u_ResourceStrings.h"
#include "u_TranslationModule.h"
#include "u_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

THelpViewer::THelpViewer(QWidget *Parent) : QDialog(Parent), FBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(ResString(TResId::sHelpTitle));
    // Qt::Window replaces the dialog's flags, so it gets a frame of its own and stays open beside
    // the main window.
    setWindowFlags(Qt::Window);
    setWindowIcon(Glyph(TGlyph::Help));
    FBrowser->setOpenExternalLinks(true);
    // Links inside the pages are found through this search path, which is fixed at construction;
    // ShowContext looks the folder up again for each page it opens.
    FBrowser->setSearchPaths({HelpFolder()});

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *back = bar->addAction(ResString(TResId::sHelpBack), FBrowser, &QTextBrowser::backward);
    QAction *forward = bar->addAction(ResString(TResId::sHelpForward), FBrowser, &QTextBrowser::forward);
    QString contents = ResString(TResId::sFFormBeginContents_Caption);
    // The caption reuses the main window's Contents text, with the ampersands that mark its menu
    // accelerator removed.
    bar->addAction(contents.remove(QLatin1Char('&')), this, [this] { ShowContext(0); });
    // Both start disabled; the browser's availability signals enable them once there is history to
    // move through.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(FBrowser);
    resize(680, 560);
}

QString THelpViewer::HelpFolder()
{
    // The pages in the interface's language sit in a folder named after it, when there are any.
    const QString english = AppDir + QStringLiteral("help/");
    const QString own = english + QLocale::languageToCode(InterfaceLocale().language()) + QLatin1Char('/');
    // Example: with a German interface, languageToCode gives "de", so help/de/ is used only if
    // help/de/index.html exists, otherwise help/. AppDir is joined without a separator, so it must
    // end with one.
    return QFileInfo::exists(own + QStringLiteral("index.html")) ? own : english;
}

QString THelpViewer::PageOf(int Context)
{
    // Numbers not listed, 0 included, fall to the contents page.
    switch (Context) {
    case 10: return QStringLiteral("transfer.html");
    case 11: return QStringLiteral("tgv-documents.html");
    case 12: return QStringLiteral("text-documents.html");
    case 14: return QStringLiteral("tgv-fonts.html");
    case 15: return QStringLiteral("pictures.html");
    case 16: return QStringLiteral("saving-tgv.html");
    case 17: return QStringLiteral("options.html");
    case 24: return QStringLiteral("edit-menu.html");
    case 27: return QStringLiteral("file-menu.html");
    default: return QStringLiteral("index.html");
    }
}

void THelpViewer::ShowContext(int Context)
{
    const QString page = HelpFolder() + PageOf(Context);
    // A missing page shows a plain message naming the help folder with native separators, not an
    // empty browser.
    if (QFileInfo::exists(page))
        FBrowser->setSource(QUrl::fromLocalFile(page));
    else
        FBrowser->setPlainText(ResString(TResId::sHelpMissing).arg(QDir::toNativeSeparators(HelpFolder())));
    show();
    raise();
    activateWindow();
}
