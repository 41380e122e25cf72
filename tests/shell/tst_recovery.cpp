// Copies of unsaved documents: what a Quillo that never closed left behind comes back once, in the
// windows and under the files it belonged to, and nothing a running Quillo holds is taken from it.
#include "shellfixture.h"
#include "u_DocumentRecovery.h"

class TestRecovery : public QObject {
    Q_OBJECT

    static QStringList Sessions(const QString &Folder)
    {
        return QDir(Folder).entryList({QStringLiteral("session-*")}, QDir::Dirs);
    }
    static int Notes(const QString &Session)
    {
        return QDir(Session).entryList({QStringLiteral("*.note")}).size();
    }

private slots:
    void copiesOfANeverClosedSessionComeBackOnce()
    {
        TShellFixture f;
        const QString folder = f.Dir.filePath(QStringLiteral("recovery"));
        // A line feed in the name must not cut it short.
        const QString letter = f.MakeFile(QStringLiteral("let\nter.xv"), "%%HP: T(3)A(R)F(.);\n\"Dear\"\n");
        TFFormBegin *w = &f.Open();
        auto first = std::make_unique<TDocumentRecovery>(*w, folder);
        w->OpenFile(letter);
        QTest::keyClicks(w->ActiveEditor(), QStringLiteral("Hi "));
        w->NewTGV->trigger();
        QTest::keyClicks(w->ActiveEditor(), QStringLiteral("Menu"));
        w->NewXView->trigger(); // unchanged: nothing to keep
        QVERIFY(first->KeepCopies());
        QCOMPARE(Sessions(folder).size(), 1);
        const QString live = folder + QLatin1Char('/') + Sessions(folder).first();
        QCOMPARE(Notes(live), 2);

        // The same files in a folder whose lock nobody holds: a session that ended in a crash.
        const QString dead = folder + QLatin1String("/session-dead");
        QDir().mkpath(dead);
        for (const QString &name : QDir(live).entryList(QDir::Files))
            QVERIFY(QFile::copy(live + QLatin1Char('/') + name, dead + QLatin1Char('/') + name));

        // Another program writes the file before the next run.
        f.MakeFile(QStringLiteral("let\nter.xv"), "theirs");
        w = &f.Open(); // the next run, while the first still runs
        TDocumentRecovery second(*w, folder);
        f.Answers << QMessageBox::Yes;
        second.OfferLeftCopies();
        QCOMPARE(f.Questions.size(), 1);
        QVERIFY(f.Questions.first().contains(QLatin1String("(2)")));
        QCOMPARE(w->DocumentWindows().size(), 2);
        THPEdit2 *tgv = w->ActiveEditor();
        QVERIFY(tgv->FileName().isEmpty() && tgv->Modified());
        QCOMPARE(tgv->Line(0).Chars(), QByteArray("Menu"));
        THPEdit2 *xview = w->DocumentWindows().first()->GetEditor();
        QCOMPARE(xview->FileName(), letter);
        QVERIFY(xview->Modified());
        QCOMPARE(xview->Line(0).Chars(), QByteArray("Hi Dear"));
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(live));

        // Offered once only; a folder removed meanwhile is made again with every copy.
        second.OfferLeftCopies();
        QCOMPARE(f.Questions.size(), 1);
        const auto own = [&] {
            QStringList sessions = Sessions(folder);
            sessions.removeOne(QFileInfo(live).fileName());
            return folder + QLatin1Char('/') + sessions.first();
        };
        QVERIFY(QDir(own()).removeRecursively());
        QVERIFY(second.KeepCopies());
        QCOMPARE(Notes(own()), 2);

        // The save asks about the other program's change; it then drops the copy.
        w->ActivateChild(w->DocumentWindows().first());
        f.Answers << QMessageBox::Yes;
        QVERIFY(w->SaveActive());
        QCOMPARE(f.Questions.size(), 2);
        QCOMPARE(Notes(own()), 1);
        first.reset();
        QCOMPARE(Sessions(folder).size(), 1);
    }

    void refusedCopiesGoAndAnExportKeepsItsCopy()
    {
        TShellFixture f;
        const QString folder = f.Dir.filePath(QStringLiteral("recovery"));
        QDir().mkpath(folder + QLatin1String("/session-dead"));
        f.MakeFile(QStringLiteral("recovery/session-dead/1.note"), "1.xv\n\n");
        f.MakeFile(QStringLiteral("recovery/session-dead/1.xv"), "");
        TFFormBegin &w = f.Open();
        TDocumentRecovery recovery(w, folder);
        f.Answers << QMessageBox::No;
        recovery.OfferLeftCopies();
        QCOMPARE(f.Questions.size(), 1);
        QVERIFY(w.DocumentWindows().isEmpty());
        QCOMPARE(Sessions(folder).size(), 1); // this run's own

        // An export leaves the window with its changes, and so with its copy.
        w.NewTGV->trigger();
        w.ActiveEditor()->InsertAtCaret("ab", QByteArray("\x40\x00", 2)); // superscript: not for XView
        f.DialogFiles << f.Dir.filePath(QStringLiteral("export.xv"));
        f.Answers << QMessageBox::Yes;
        QVERIFY(recovery.KeepCopies() && w.SaveActiveAs());
        QVERIFY(recovery.KeepCopies());
        QCOMPARE(Notes(folder + QLatin1Char('/') + Sessions(folder).first()), 1);
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
