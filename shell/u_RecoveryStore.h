#pragma once
// The folder where Quillo keeps copies of the documents that have unsaved changes. Each running
// Quillo writes into a session folder of its own and holds a lock on it for as long as it runs. The
// system drops that lock however the program ends, so a session folder nobody holds belongs to a
// Quillo that never closed (a crash, a kill, a lost desktop session): its copies are the work its
// user would otherwise have lost.
#include <QDateTime>
#include <QList>
#include <QString>

class THPDocument;

struct TLeftCopy {
    QString CopyFile;     // the document, in the file form of its own kind
    QString OriginalName; // the file it belonged to; empty for a document never saved
    // That file as the document last knew it, so that a change made to it since is noticed.
    qint64 FileSize = 0;
    QDateTime FileTime;
};

class TRecoveryStore {
public:
    // Opens a session folder under Folder, made when missing. Without a writable folder the store
    // keeps nothing and says so at each Keep.
    explicit TRecoveryStore(const QString &Folder);
    // A session that ends normally leaves no copy behind.
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore &) = delete;
    TRecoveryStore &operator=(const TRecoveryStore &) = delete;

    // Makes the session folder again when it went away while the program ran (removed by hand or
    // by a cleaner); true when it did, since every copy must then be written again.
    bool Renew();
    // Writes or rewrites copy Number of Doc, with the file it belongs to. Raises EErrorSaving; the
    // previous copy stays until the new one is complete.
    void Keep(int Number, THPDocument &Doc);
    void Drop(int Number);

    // The copies of the sessions that ended without closing. Their folders stay locked by this
    // store from then on, so that a second Quillo starting now does not offer them too.
    QList<TLeftCopy> TakeLeftCopies();
    // Removes the folders TakeLeftCopies took, once their copies are open or refused.
    void DiscardTaken();

private:
    struct TSession {
        QString Path;
        int Lock = -1;
    };
    // Makes and locks this session's folder, once; false while that cannot be done.
    bool OpenSession();
    static bool LockSession(TSession &Session);
    static void RemoveSession(TSession &Session);

    QString FFolder;
    TSession FOwn;
    QList<TSession> FTaken;
};
