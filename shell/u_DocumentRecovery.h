#pragma once
// Keeps a copy of every document with unsaved changes, a few seconds after it changes, for as long
// as the main window runs; at the start it offers back the copies that a Quillo which never closed
// left behind.
#include "u_RecoveryStore.h"

#include <QHash>
#include <QObject>
#include <QTimer>

class TFFormBegin;
class TFormMdiHP;

class TDocumentRecovery : public QObject {
public:
    // Copies go into a session folder under Folder, which the user's other Quillos share.
    TDocumentRecovery(TFFormBegin &Main, const QString &Folder);

    // Asks whether to open the copies left by Quillos that never closed; they open as documents
    // with unsaved changes, under the files they belonged to. Either way the copies then go.
    void OfferLeftCopies();
    // Writes the copies of the documents changed since their last copy; false when one failed.
    // The timer calls it.
    bool KeepCopies();

private:
    struct TTracked {
        int Number = 0;
        bool Changed = true;
    };
    void Track(TFormMdiHP *Window);

    TFFormBegin &FMain;
    TRecoveryStore FStore;
    QHash<TFormMdiHP *, TTracked> FTracked;
    int FNextNumber = 0;
    // A failure is told once, not at every turn of the timer, until a copy is kept again.
    bool FFailureShown = false;
    QTimer FTimer;
};
