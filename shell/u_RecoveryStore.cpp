/*
 * Keeps copies of documents with unsaved changes in a session folder of its own under FFolder, so
 * that a crash leaves them behind. The session is locked with flock, so it stays locked only while
 * this process holds it. Keep writes a copy and then its note. Drop reads the note to find the
 * copy, then deletes both. TakeLeftCopies walks the other session folders, locks each one it can,
 * and turns their notes into TLeftCopy values. It keeps those sessions in FTaken until
 * DiscardTaken or the destructor deletes them.
 */
#include "u_RecoveryStore.h"

#include "u_DocumentFiles.h"
#include "u_DocumentKinds.h"
#include "u_Errors.h"
#include "u_FileChecks.h"
#include "u_ResourceStrings.h"
#include "u_THPDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Only the flock held on this file marks a session as in use; what the file holds does not matter.
const QString LockName = QStringLiteral("lock");
// This matches the folder names that OpenSession makes from the "session-XXXXXX" template.
const QString SessionPattern = QStringLiteral("session-*");

// The note beside each copy, a line each: the copy's file name; the document's own file, its size
// and its time in milliseconds as the document knew them. The file's name is percent-encoded, since
// a name may hold a line feed. The note is written after the copy, so it always names a complete
// copy.
QString NotePath(const QString &Session, int Number)
{
    return Session + QLatin1Char('/') + QString::number(Number) + QLatin1String(".note");
}

// At the end of the file this returns an empty line, so a short note gives empty fields:
// toLongLong turns a missing size into 0, and a missing time leaves FileTime invalid.
QByteArray NoteLine(QFile &Note)
{
    QByteArray line = Note.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}
} // namespace

TRecoveryStore::TRecoveryStore(const QString &Folder) : FFolder(Folder)
{
    OpenSession();
}

bool TRecoveryStore::OpenSession()
{
    // Once the session is open, Keep can call this again at no cost.
    if (!FOwn.Path.isEmpty())
        return true;
    // errno is cleared so that Keep reports it only when mkpath or QTemporaryDir set it; otherwise
    // Keep falls back to EACCES.
    errno = 0;
    if (!QDir().mkpath(FFolder))
        return false;
    QTemporaryDir session(FFolder + QLatin1String("/session-XXXXXX"));
    if (!session.isValid())
        return false;
    // The folder must outlive this QTemporaryDir; RemoveSession deletes it instead.
    session.setAutoRemove(false);
    FOwn.Path = session.path();
    // Another process would see a folder without a lock as abandoned, so the folder is removed and
    // OpenSession returns false.
    if (!LockSession(FOwn))
        RemoveSession(FOwn);
    return !FOwn.Path.isEmpty();
}

TRecoveryStore::~TRecoveryStore()
{
    DiscardTaken();
    RemoveSession(FOwn);
}

bool TRecoveryStore::LockSession(TSession &Session)
{
    // O_CLOEXEC keeps child processes from inheriting the descriptor, which would keep the lock
    // alive after this process ends.
    Session.Lock = ::open(QFile::encodeName(Session.Path + QLatin1Char('/') + LockName).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes the call fail at once instead of waiting, which is how TakeLeftCopies tells a
    // live session from an abandoned one.
    if (Session.Lock >= 0 && ::flock(Session.Lock, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (Session.Lock >= 0)
        ::close(Session.Lock);
    Session.Lock = -1;
    return false;
}

void TRecoveryStore::RemoveSession(TSession &Session)
{
    // The folder is deleted while the lock is still held, so no other process can take the folder
    // partway through.
    if (!Session.Path.isEmpty())
        QDir(Session.Path).removeRecursively();
    if (Session.Lock >= 0)
        ::close(Session.Lock);
    // Resetting to an empty path and -1 makes a second call do nothing, and it lets OpenSession
    // start again.
    Session = TSession();
}

bool TRecoveryStore::Renew()
{
    // Returns false when no session was ever opened, or when its folder still exists.
    if (FOwn.Path.isEmpty() || QFileInfo::exists(FOwn.Path))
        return false;
    RemoveSession(FOwn);
    return OpenSession();
}

void TRecoveryStore::Keep(int Number, THPDocument &Doc)
{
    // A folder that could not be made at the start may be there now.
    if (!OpenSession())
        throw EErrorSaving(ResString(TResId::sErrorWhileSavingFile), CannotWriteReason(qt_error_string(errno ? errno : EACCES)));
    // For example, copy 3 is named "3" followed by its kind's extension, and it sits beside
    // "3.note".
    const QString copy = QString::number(Number) + QLatin1String(DocumentKindOf(Doc.Kind()).Extension);
    SaveDocumentCopy(Doc, FOwn.Path + QLatin1Char('/') + copy);
    const TFileIdentity &file = Doc.Identity();
    // An invalid time is stored as an empty line, which TakeLeftCopies reads back as an invalid
    // FileTime.
    const QByteArray time = file.FileTime.isValid() ? QByteArray::number(file.FileTime.toMSecsSinceEpoch()) : QByteArray();
    // "/" stays as it is, while a line feed in the name becomes %0A, so each field keeps to one
    // line.
    SaveFileWhole(NotePath(FOwn.Path, Number), copy.toUtf8() + '\n' + QFile::encodeName(file.FileName).toPercentEncoding("/") + '\n'
                                                   + QByteArray::number(file.FileSize) + '\n' + time + '\n');
}

void TRecoveryStore::Drop(int Number)
{
    if (FOwn.Path.isEmpty())
        return;
    QFile note(NotePath(FOwn.Path, Number));
    if (note.open(QIODevice::ReadOnly)) {
        // The first line of the note names the copy. The note is removed before the copy.
        const QString copy = QString::fromUtf8(NoteLine(note));
        note.close();
        note.remove();
        if (!copy.isEmpty())
            QFile::remove(FOwn.Path + QLatin1Char('/') + copy);
    }
}

QList<TLeftCopy> TRecoveryStore::TakeLeftCopies()
{
    QList<TLeftCopy> copies;
    const QDir folder(FFolder);
    // The store's own folder is skipped by its path. A folder whose lock is refused belongs to a
    // process that is still running.
    for (const QFileInfo &entry : folder.entryInfoList({SessionPattern}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        TSession session{entry.absoluteFilePath()};
        if (session.Path == FOwn.Path || !LockSession(session))
            continue; // this session, or another Quillo still running
        const QDir dir(session.Path);
        for (const QString &name : dir.entryList({QStringLiteral("*.note")}, QDir::Files, QDir::Name)) {
            QFile note(dir.filePath(name));
            if (!note.open(QIODevice::ReadOnly))
                continue;
            const QString copy = QString::fromUtf8(NoteLine(note));
            // The first line gives CopyFile. The second line reverses Keep's encoding to give the
            // original name.
            TLeftCopy left{dir.filePath(copy), QFile::decodeName(QByteArray::fromPercentEncoding(NoteLine(note)))};
            left.FileSize = NoteLine(note).toLongLong();
            if (const QByteArray time = NoteLine(note); !time.isEmpty())
                left.FileTime = QDateTime::fromMSecsSinceEpoch(time.toLongLong());
            // Only the session's own files: a note never leads outside its folder.
            if (!copy.isEmpty() && !copy.contains(QLatin1Char('/')) && QFileInfo::exists(left.CopyFile))
                copies << left;
        }
        // The session is held even when it yields no copy, so its lock stays held and DiscardTaken
        // removes it as well.
        FTaken << session;
    }
    return copies;
}

void TRecoveryStore::DiscardTaken()
{
    // This deletes each taken folder and releases its lock.
    for (TSession &session : FTaken)
        RemoveSession(session);
    FTaken.clear();
}
