#include "u_DocumentRecovery.h"

#include "u_Errors.h"
#include "u_InterfBegin.h"
#include "u_MDIHP.h"
#include "u_ResourceStrings.h"
#include "u_THPDocument.h"

namespace {
// Long enough that typing is not held up by writing a large document, short enough that a crash
// costs a few sentences at most.
constexpr int KeepEveryMs = 10000;
} // namespace

TDocumentRecovery::TDocumentRecovery(TFFormBegin &Main, const QString &Folder) : FMain(Main), FStore(Folder)
{
    connect(&FTimer, &QTimer::timeout, this, [this] { KeepCopies(); });
    FTimer.start(KeepEveryMs);
}

void TDocumentRecovery::Track(TFormMdiHP *Window)
{
    const int number = ++FNextNumber;
    FTracked.insert(Window, TTracked{number});
    THPDocument *doc = Window->GetEditor()->Document();
    // The window may be gone already while its document still goes away.
    const auto changed = [this, Window] {
        if (const auto it = FTracked.find(Window); it != FTracked.end())
            it->Changed = true;
    };
    connect(doc, &THPDocument::LinesChanged, this, changed);
    connect(doc, &THPDocument::LinesInserted, this, changed);
    connect(doc, &THPDocument::LinesRemoved, this, changed);
    connect(doc, &THPDocument::LinesReplaced, this, changed);
    connect(doc, &THPDocument::FontsChanged, this, changed);
    // Saved, or its changes dropped: the file holds the work again. Changes that come back (an
    // export that left the window with its own file) need their copy again.
    connect(doc, &THPDocument::ModifiedChanged, this, [this, number, changed](bool Modified) {
        if (Modified)
            changed();
        else
            FStore.Drop(number);
    });
    connect(Window, &QObject::destroyed, this, [this, Window, number] {
        FStore.Drop(number);
        FTracked.remove(Window);
    });
}

bool TDocumentRecovery::KeepCopies()
{
    bool kept = true;
    if (FStore.Renew())
        for (TTracked &tracked : FTracked)
            tracked.Changed = true;
    for (TFormMdiHP *window : FMain.DocumentWindows()) {
        if (window->Closing())
            continue;
        if (!FTracked.contains(window))
            Track(window);
        TTracked &tracked = FTracked[window];
        THPEdit2 *editor = window->GetEditor();
        if (!tracked.Changed || !editor->Modified())
            continue;
        try {
            FStore.Keep(tracked.Number, *editor->Document());
            tracked.Changed = false;
            FFailureShown = false;
        } catch (const EErrorSaving &e) {
            kept = false;
            // Told once, in a box: the user must know that a crash now would cost the changes.
            // The flag goes first, since the timer goes on while the box is up.
            if (!FFailureShown) {
                FFailureShown = true;
                FMain.ShowWarning(ResString(TResId::sRecoveryCopyFailed)
                                      .arg(window->GetTitle(), e.Reason().isEmpty() ? e.Message() : e.Reason()));
            }
        }
    }
    return kept;
}

void TDocumentRecovery::OfferLeftCopies()
{
    const QList<TLeftCopy> copies = FStore.TakeLeftCopies();
    if (!copies.isEmpty() && FMain.OnQuestion(ResString(TResId::sRecoverDocuments).arg(copies.size()),
                                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        for (const TLeftCopy &copy : copies)
            FMain.OpenRecovered(copy);
        // The old copies go only once the documents have copies of this session; until then
        // they stay, and go when this session closes normally.
        if (!KeepCopies())
            return;
    }
    FStore.DiscardTaken();
}
