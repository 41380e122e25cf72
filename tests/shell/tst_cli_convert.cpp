// The headless command line: quillo --convert and --render run as a separate process without a
// display, with their exit codes, their messages and the files they write.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// Each int is truncated to one char and appended in order, so values 0–255 become single bytes;
// this lets the expected files hold non-printable bytes without escape sequences.
QByteArray Bytes(std::initializer_list<int> Values)
{
    QByteArray b;
    for (int v : Values)
        b.append(char(v));
    return b;
}
// The header that every XView file written or expected in these tests starts with; expected
// outputs are built as this header followed by a body.
const QByteArray Prefix = "%%HP: T(1);";
// The exact trailing bytes that the HP48 TGV outputs must end with; the test compares them byte
// for byte and never interprets them.
const QByteArray Tail48 = QByteArray::fromHex("2B3120E9024D0100D8FBB11203");
// "a", then "b" in reverse video, on one line; "c" on the next.
const QByteArray SampleXv = Prefix + Bytes({0xAB, 13, 10, 34, 'a', 11, 'I', 'b', 11, 'I', 13, 10, 'c', 34, 'X', 'V', 0xBB});
} // namespace

// Each test runs the built program as a child process and checks its exit code, its stderr and
// stdout, and the files it leaves. All tests share one temporary folder that lives as long as this
// object, so later tests rely on sample.xv and grey.png written in initTestCase.
class TestCliConvert : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // The child's working directory is this same folder, so a relative name passed as an argument
    // and Path(name) refer to the same file.
    QString Path(const QString &Name) const { return FDir.filePath(Name); }

    struct TRun {
        // The exit code, or -1 when the process crashed or was killed by a signal, so a crash can
        // never match an expected 0, 1 or 2.
        int Code;
        QByteArray Err;
        QByteArray Out;
    };

    // Runs the program as a script would: no display, no platform chosen, a private settings store.
    TRun Quillo(const QStringList &Args, rlim_t FileSizeLimit = RLIM_INFINITY)
    {
        // A fresh QProcess for every run, so one run's output and environment cannot leak into the
        // next.
        QProcess p;
        // The child modifier runs in the child after the fork and before exec, so the limit and
        // the ignored signal apply only to the program under test, never to the test runner.
        if (FileSizeLimit != RLIM_INFINITY)
            p.setChildProcessModifier([FileSizeLimit] {
                // Writes beyond the limit then fail with an error instead of ending the process.
                signal(SIGXFSZ, SIG_IGN);
                // The soft and hard limits are equal, so the child cannot raise its own limit back
                // up.
                const rlimit limit{FileSizeLimit, FileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        // The runner's environment is the starting point so that PATH and library paths still
        // work; only the display, settings and locale variables are changed below.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no platform, X display or Wayland display left, any attempt by the command-line
        // path to open a GUI connection would fail the run.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Settings are read and written under the temporary folder, never in the user's home.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        // Qt expects a runtime directory readable only by its owner; initTestCase sets that mode
        // on this folder for this reason.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path());
        // The messages checked are the built-in English ones.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        // LANG is set as well because some code reads it instead of LC_ALL; LANGUAGE is removed so
        // that no preferred-language list from the runner remains beside the C locale.
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        env.remove(QStringLiteral("LANGUAGE"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(FDir.path());
        // QUILLO_BUILD_DIR is a string literal joined to "quillo" at compile time, so it must end
        // with a path separator.
        p.start(QStringLiteral(QUILLO_BUILD_DIR "quillo"), Args);
        // After 30 s a hang stops the whole test run with a fatal error; a pipe that blocks
        // forever would end up here.
        if (!p.waitForFinished(30000))
            qFatal("quillo did not finish");
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError(),
                p.readAllStandardOutput()};
    }

    // A file that cannot be opened reads as "<missing>", so a comparison fails with a readable
    // value, and an absent file is never confused with an empty one.
    static QByteArray Read(const QString &Path)
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failed QVERIFY here returns only from this helper, so the calling test goes on and fails
    // at its own checks.
    static void Write(const QString &Path, const QByteArray &Data)
    {
        QFile f(Path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Data);
    }

private slots:
    void initTestCase()
    {
        // The folder becomes owner-only because it also serves as the child's XDG_RUNTIME_DIR.
        QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // usageErrors later checks that this file is byte-for-byte unchanged.
        Write(Path("sample.xv"), SampleXv);
        // 40 × 20, dark grey on the left half, light grey on the right, a transparent bottom row.
        QImage grey(40, 20, QImage::Format_ARGB32);
        // The whole picture is filled light first; the left 20 columns are then overwritten dark,
        // and the bottom row is finally made transparent across both halves.
        grey.fill(qRgb(200, 200, 200));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                grey.setPixel(x, y, qRgb(60, 60, 60));
        for (int x = 0; x < 40; ++x)
            grey.setPixel(x, 19, qRgba(0, 0, 0, 0));
        // grey.png is the input of the grob tests and of the grob rows of usageErrors.
        QVERIFY(grey.save(Path("grey.png")));
    }

    // Each row gives the extra options, the output name whose extension chooses the format, and
    // the exact bytes expected in the file.
    void convert_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QByteArray>("expected");
        // The part between the header line and the program name, identical to the corresponding
        // bytes of SampleXv.
        const QByteArray xvBody = Bytes({34, 'a', 11, 'I', 'b', 11, 'I', 13, 10, 'c', 34});
        // The upper-case .EDEN extension is still recognised; with no option, the program name
        // read from sample.xv ("XV") is written back.
        QTest::newRow("to eden: the document's own program name")
            << QStringList() << "out.EDEN" << Prefix + Bytes({0xAB, 13, 10}) + xvBody + "XV\xBB";
        QTest::newRow("program name given")
            << QStringList{"--execute-with", "EDEN"} << "out.eden" << Prefix + Bytes({0xAB, 13, 10}) + xvBody + "EDEN\xBB";
        // --no-execute drops the byte before the line break and the trailing name together,
        // leaving only the header, the line break and the body.
        QTest::newRow("no program name")
            << QStringList{"--no-execute"} << "out.xv" << Prefix + Bytes({13, 10}) + xvBody;
        // An unrecognised .txt extension falls back to XView, and this row also covers the
        // "--execute-with=XV" spelling that uses an equals sign.
        QTest::newRow("unknown extension writes xview")
            << QStringList{"--execute-with=XV"} << "out.txt" << Prefix + Bytes({0xAB, 13, 10}) + xvBody + "XV\xBB";
        // TGV output is a fixed header, then bytes in which the menu character '#' appears, then
        // the document text, then Tail48.
        QTest::newRow("to tgv with menu options")
            << QStringList{"--menu-char", "#", "--menu-when-started"} << "out.tgv"
            << QByteArray("HPHP48-E") + QByteArray::fromHex("9D2D40A7022C2A" "700100")
                   + Bytes({3, '#', 4, 'a', 1, 'V', 'b', 10, 'c'}) + Tail48;
        // The upper-case .T49 extension selects the HP49 variant, whose header and tail differ;
        // with no menu options the bytes before 'a' that the previous row has are absent here.
        QTest::newRow("to hp49 tgv")
            << QStringList() << "out.T49"
            << QByteArray("HPHP49-C") + QByteArray::fromHex("9D2D40A7022C2A" "100100")
                   + Bytes({'a', 1, 'V', 'b', 10, 'c'}) + QByteArray::fromHex("2B3120E9024D01003BDCB31203");
    }

    void convert()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, out);
        QFETCH(QByteArray, expected);
        // The options follow the two file names, so this also checks that options after the
        // positional arguments are accepted.
        const TRun r = Quillo(QStringList{"--convert", "sample.xv", out} + options);
        QCOMPARE(r.Code, 0);
        // A conversion that loses nothing prints nothing at all.
        QCOMPARE(r.Err, QByteArray());
        // The comparison is in hex so that a failure shows the differing bytes readably.
        QCOMPARE(Read(Path(out)).toHex(), expected.toHex());
    }

    void tgvDocumentsConvertWithoutProgramName()
    {
        QCOMPARE(Quillo({"--convert", "sample.xv", "round.tgv"}).Code, 0);
        QCOMPARE(Quillo({"--convert", "round.tgv", "round.xv"}).Code, 0);
        // The round trip through TGV gives the same bytes as the --no-execute row: no program name
        // survives.
        QCOMPARE(Read(Path("round.xv")), Prefix + Bytes({13, 10, 34, 'a', 11, 'I', 'b', 11, 'I', 13, 10, 'c', 34}));
        // What the target format cannot keep is left out, as Save As would, and said.
        QCOMPARE(Quillo({"--convert", "sample.xv", "menu.tgv", "--menu-char", "#"}).Code, 0);
        const TRun r = Quillo({"--convert", "menu.tgv", "menu.xv"});
        QCOMPARE(r.Code, 0);
        // The exit code is still 0 when something is dropped; the loss is reported only on stderr.
        QCOMPARE(r.Err, QByteArray("menu.xv written without what the XView format cannot keep: the menu options\n"));
    }

    void failures()
    {
        // Runtime failures exit with 1, distinct from the 2 of usage errors, and leave no output
        // file.
        TRun r = Quillo({"--convert", "missing.xv", "x.tgv"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("Error loading missing.xv\n"), r.Err);
        QVERIFY(!QFile::exists(Path("x.tgv")));

        // A TGV header followed by too few bytes.
        Write(Path("short.tgv"), "HPHP48-E\x9D\x2D\x47\xA2\x20");
        r = Quillo({"--convert", "short.tgv", "x.xv"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("Error loading short.tgv\nthe file ends early\n"), r.Err);

        // The output path treats a regular file as if it were a folder, so the save cannot even
        // begin.
        r = Quillo({"--convert", "sample.xv", "sample.xv/inside.xv"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("Error while saving sample.xv/inside.xv\n"), r.Err);

        // A write that fails halfway (the file-size limit) leaves what was there.
        Write(Path("big.xv"), Prefix + "\"" + QByteArray(256 * 1024, 'x') + "\"");
        Write(Path("kept.tgv"), "kept");
        r = Quillo({"--convert", "big.xv", "kept.tgv"}, 64 * 1024);
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("Error while saving kept.tgv\n"), r.Err);
        QCOMPARE(Read(Path("kept.tgv")), QByteArray("kept"));
        // Only kept.tgv matches kept*, so no partial or temporary file is left beside it.
        QCOMPARE(QDir(FDir.path()).entryList({"kept*"}, QDir::Files), QStringList{"kept.tgv"});

        // A drawing too tall to hold in memory is refused, not attempted.
        QByteArray tall;
        // 200000 lines of one character each (400000 bytes); the refusal comes before anything is
        // drawn, and no PNG is created.
        for (int i = 0; i < 200000; ++i)
            tall += "x\n";
        Write(Path("tall.txt"), tall);
        r = Quillo({"--render", "tall.txt", "tall.png"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("The drawing is too large for a picture."), r.Err);
        QVERIFY(!QFile::exists(Path("tall.png")));
        // Wider than any PNG may be, though small enough to draw.
        Write(Path("wide.txt"), QByteArray(100000, 'x'));
        r = Quillo({"--render", "wide.txt", "wide.png"});
        QCOMPARE(r.Code, 1);
        // This check requires the whole of stderr, so the refusal prints only this one line.
        QCOMPARE(r.Err, QByteArray("The drawing is too large for a picture.\n"));

        // A size limit of the format is said as such, not as a failed write.
        Write(Path("long.txt"), QByteArray(600000, 'x'));
        r = Quillo({"--convert", "long.txt", "long.tgv"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.startsWith("The document is too large for a TGV file"), r.Err);
        QVERIFY(!QFile::exists(Path("long.tgv")));

        // --render reports an unreadable input the same way --convert does.
        r = Quillo({"--render", "missing.tgv", "x.png"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("Error loading missing.tgv"), r.Err);
    }

    // Something that is not a file is refused at once, with the reason, and never replaced.
    void nonRegularFiles()
    {
        // Reading a named pipe would block until a writer appeared, so a program that tried would
        // hang until the 30 s fatal timeout.
        QVERIFY(mkfifo(QFile::encodeName(Path("pipe.xv")).constData(), 0600) == 0);
        // --convert and --render must refuse the pipe with the same message.
        for (const QStringList &args : {QStringList{"--convert", "pipe.xv", "x.tgv"}, QStringList{"--render", "pipe.xv", "x.png"}}) {
            const TRun r = Quillo(args);
            QCOMPARE(r.Code, 1);
            QVERIFY2(r.Err.contains("Error loading pipe.xv\nnot a regular file: a named pipe\n"), r.Err);
        }
        QVERIFY(QDir().mkpath(Path("folder")));
        TRun r = Quillo({"--convert", "folder", "x.tgv"});
        QVERIFY2(r.Err.contains("Error loading folder\nnot a regular file: a folder\n"), r.Err);
        // A missing file gets its own reason, "does not exist", distinct from the
        // not-a-regular-file messages.
        r = Quillo({"--convert", "missing.xv", "x.tgv"});
        QVERIFY2(r.Err.contains("Error loading missing.xv\ndoes not exist\n"), r.Err);

        // As root a save could replace a device node (a private copy of /dev/null here); otherwise
        // the pipe, also reached through links, stands for it.
        QStringList targets{"pipe.xv", "pipe.tgv", "pipe.png"};
        // The links make the TGV and PNG writers target the pipe while their extensions still
        // choose the format; the message names what the link resolves to.
        QVERIFY(QFile::link(Path("pipe.xv"), Path("pipe.tgv")) && QFile::link(Path("pipe.xv"), Path("pipe.png")));
        // The device node is made only as root; if mknod fails, that target is simply not tested.
        if (geteuid() == 0 && mknod(QFile::encodeName(Path("null.xv")).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
            targets << "null.xv";
        for (const QString &target : targets) {
            const bool png = target.endsWith(".png");
            // A .png target goes through --render and every other target through --convert.
            r = Quillo({png ? "--render" : "--convert", "sample.xv", target});
            QCOMPARE(r.Code, 1);
            const QByteArray kind = target.startsWith("null") ? "a device" : "a named pipe";
            QVERIFY2(r.Err.contains("Error while saving " + target.toUtf8() + "\nnot a regular file: " + kind), r.Err);
        }
        QVERIFY(QFileInfo(Path("pipe.xv")).isSymLink() == false);
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(Path("pipe.xv")).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
        if (targets.contains("null.xv"))
            QVERIFY(::stat(QFile::encodeName(Path("null.xv")).constData(), &info) == 0 && S_ISCHR(info.st_mode));
    }

    // Every row must end with exit code 2, usage text on stderr, and no output written.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no files") << QStringList{"--convert"};
        QTest::newRow("one file") << QStringList{"--convert", "sample.xv"};
        QTest::newRow("three files") << QStringList{"--convert", "sample.xv", "a.xv", "b.xv"};
        QTest::newRow("unknown option") << QStringList{"--convert", "sample.xv", "a.xv", "--fast"};
        // --no-execute and --execute-with contradict each other.
        QTest::newRow("program name and none") << QStringList{"--convert", "sample.xv", "a.xv", "--no-execute", "--execute-with", "XV"};
        QTest::newRow("program name with a quote") << QStringList{"--convert", "sample.xv", "a.xv", "--execute-with", "A\"B"};
        // A name of eleven characters is refused.
        QTest::newRow("program name too long") << QStringList{"--convert", "sample.xv", "a.xv", "--execute-with", "ABCDEFGHIJK"};
        QTest::newRow("program name missing") << QStringList{"--convert", "sample.xv", "a.xv", "--execute-with"};
        QTest::newRow("menu char of two characters") << QStringList{"--convert", "sample.xv", "a.tgv", "--menu-char", "ab"};
        QTest::newRow("option given twice") << QStringList{"--convert", "sample.xv", "a.tgv", "--menu-when-started", "--menu-when-started"};
        QTest::newRow("render option on convert") << QStringList{"--convert", "sample.xv", "a.tgv", "--right-edge", "3"};
        QTest::newRow("right edge not a number") << QStringList{"--render", "sample.xv", "a.png", "--right-edge", "wide"};
        QTest::newRow("right edge zero") << QStringList{"--render", "sample.xv", "a.png", "--right-edge", "0"};
        QTest::newRow("render to a text file") << QStringList{"--render", "sample.xv", "a.txt"};
        QTest::newRow("render without output") << QStringList{"--render", "sample.xv"};
        // The output reaches the input through "../<folder name>/", so the refusal must compare
        // files, not argument strings.
        QTest::newRow("render over its input") << QStringList{"--render", "sample.xv", "../" + QFileInfo(FDir.path()).fileName() + "/sample.xv"};
        // A flag that takes no value is refused when given one with "=".
        QTest::newRow("flag with a value") << QStringList{"--convert", "sample.xv", "a.xv", "--no-execute=yes"};
        QTest::newRow("send option on convert") << QStringList{"--convert", "sample.xv", "a.xv", "--port", "1"};
        QTest::newRow("two commands") << QStringList{"--convert", "sample.xv", "a.xv", "--render"};
        QTest::newRow("grob width too large") << QStringList{"--grob", "grey.png", "a.png", "--width", "2049"};
        QTest::newRow("grob unknown dithering") << QStringList{"--grob", "grey.png", "a.png", "--dither", "atkinson"};
        QTest::newRow("grob threshold over 100") << QStringList{"--grob", "grey.png", "a.png", "--threshold", "101"};
        // "./grey.png" is the input under another spelling.
        QTest::newRow("grob over its input") << QStringList{"--grob", "grey.png", "./grey.png"};
        // A threshold is refused together with a dithering method.
        QTest::newRow("grob threshold with dithering") << QStringList{"--grob", "grey.png", "a.png", "--dither", "fs", "--threshold", "40"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        // The picture is read before the run so that a usage error that names the input as output
        // can be shown to leave it alone.
        const QByteArray picture = Read(Path("grey.png"));
        const TRun r = Quillo(args);
        QCOMPARE(r.Code, 2);
        QCOMPARE(Read(Path("sample.xv")), SampleXv);
        QCOMPARE(Read(Path("grey.png")), picture);
        QVERIFY2(r.Err.contains("Usage:"), r.Err);
        // All four a.* names are checked because the rows use different extensions.
        QVERIFY(!QFile::exists(Path("a.xv")) && !QFile::exists(Path("a.tgv")) && !QFile::exists(Path("a.png")) && !QFile::exists(Path("a.txt")));
    }

    void helpListsEveryOption()
    {
        for (const char *help : {"--help", "-h"}) {
            // Help wins over a file argument and an unknown option: it exits with 0 and prints to
            // stdout, not stderr.
            const TRun r = Quillo({"sample.xv", help, "--fast"});
            QCOMPARE(r.Code, 0);
            QVERIFY2(r.Out.startsWith("Usage:"), r.Out);
            // Each option must open a line indented by two spaces and be followed by two spaces,
            // so a mention in running prose does not count.
            for (const char *option : {"--convert", "--render", "--send", "--execute-with NAME", "--no-execute",
                                       "--menu-char C", "--menu-when-started", "--right-edge N", "--port N|DEVICE",
                                       "--calculator hp48|hp49", "--grob", "--width N", "--dither none|fs|ordered",
                                       "--threshold P", "--invert", "--version"})
                QVERIFY2(r.Out.contains(QByteArray("\n  ") + option + "  "), option);
        }
    }

    // Black pixels per row of a grob file, top row first.
    static QList<int> GrobRows(const QByteArray &File, int *Width)
    {
        // Reads five 4-bit digits starting at digit At, counted from byte 8: an even digit index
        // takes the low nibble of its byte and an odd one the high nibble, and digit i is shifted
        // by 4·i, so the first digit is the least significant. For At = 10, the digits come from
        // bytes 13, 13, 14, 14 and 15.
        const auto number = [&File](int At) {
            int v = 0;
            for (int i = 0; i < 5; ++i)
                v |= ((uchar(File[8 + (At + i) / 2]) >> ((At + i) % 2 * 4)) & 0xF) << (4 * i);
            return v;
        };
        // Each row is padded to whole bytes: a width of 40 gives 5 bytes and a width of 20 gives
        // 3.
        const int height = number(10), width = number(15), bytes = (width + 7) / 8;
        *Width = width;
        QList<int> rows;
        // Rows start at byte 18; the loop stops at the first incomplete row, so a truncated file
        // shows up as fewer rows rather than as a read past the end.
        for (int y = 0; y < height && 18 + (y + 1) * bytes <= File.size(); ++y) {
            int n = 0;
            for (int x = 0; x < width; ++x)
                n += (uchar(File[18 + y * bytes + x / 8]) >> (x % 8)) & 1;
            rows << n;
        }
        return rows;
    }

    void grob()
    {
        int width = 0;
        QCOMPARE(Quillo({"--grob", "grey.png", "plain.grb"}).Code, 0);
        QList<int> rows = GrobRows(Read(Path("plain.grb")), &width);
        QCOMPARE(width, 40);
        QCOMPARE(rows.size(), 20);
        // The first row has 20 dark pixels in the left half.
        QCOMPARE(rows.first(), 20); // the dark half only
        QCOMPARE(rows.last(), 0);   // transparent is paper

        // A width of 20 halves the 40 × 20 picture, and the height follows in proportion to 10
        // rows; inverted, the light half turns black.
        QCOMPARE(Quillo({"--grob", "grey.png", "inverted.grb", "--invert", "--width", "20"}).Code, 0);
        rows = GrobRows(Read(Path("inverted.grb")), &width);
        QCOMPARE(width, 20);
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first(), 10);
        // The transparent bottom row stays paper even when inverted.
        QCOMPARE(rows.last(), 0);

        // The same threshold-with-dithering conflict as in usageErrors, here with ordered
        // dithering.
        QCOMPARE(Quillo({"--grob", "grey.png", "dots.grb", "--dither", "ordered", "--threshold", "10"}).Code, 2);
        QCOMPARE(Quillo({"--grob", "grey.png", "dots.grb", "--dither", "ordered"}).Code, 0);
        rows = GrobRows(Read(Path("dots.grb")), &width);
        // Both greys dotted, by the matrix: twelve dots in sixteen on the dark half, three on the light.
        QCOMPARE(rows.mid(0, 4), (QList<int>{10, 25, 10, 30}));

        // --grob also reads a grob and writes a picture at the original 40 × 20 size.
        QCOMPARE(Quillo({"--grob", "dots.grb", "again.png"}).Code, 0);
        QCOMPARE(QImage(Path("again.png")).size(), QSize(40, 20));

        // Failures leave an existing output alone.
        Write(Path("kept.grb"), "kept");
        Write(Path("notapicture.png"), "text");
        // A missing file, text under a .png name, and a document that is not a picture each fail
        // with exit code 1 and a message that starts stderr.
        for (const char *in : {"missing.png", "notapicture.png", "sample.xv"}) {
            const TRun r = Quillo({"--grob", in, "kept.grb"});
            QCOMPARE(r.Code, 1);
            QVERIFY2(r.Err.startsWith(QByteArray("Error loading picture ") + in + "\n"), r.Err);
        }
        QCOMPARE(Read(Path("kept.grb")), QByteArray("kept"));
    }

    void render()
    {
        QCOMPARE(Quillo({"--render", "sample.xv", "narrow.png"}).Code, 0);
        QCOMPARE(Quillo({"--render", "sample.xv", "wide.png", "--right-edge", "33"}).Code, 0);
        const QImage narrow(Path("narrow.png"));
        const QImage wide(Path("wide.png"));
        QVERIFY(!narrow.isNull() && !wide.isNull());
        // Two lines of 2 × 8-pixel cells, the right edge 22 or 33 cells of 2 × 6 pixels in.
        QVERIFY(narrow.width() >= 2 * 6 * 22 && narrow.width() < 2 * 6 * 33);
        QVERIFY(wide.width() >= 2 * 6 * 33);
        QVERIFY(narrow.height() >= 2 * 2 * 8);
        // The right edge changes only the width, never the height.
        QCOMPARE(narrow.height(), wide.height());
        // "b" in reverse video: a mostly black cell in the first line.
        int black = 0;
        // Counts black pixels across the first 16 rows, the first text line, which must exceed 80.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < narrow.width(); ++x)
                black += narrow.pixelColor(x, y) == Qt::black;
        QVERIFY(black > 2 * 2 * 20);
        // Another picture format by its extension, never PNG bytes under its name.
        QCOMPARE(Quillo({"--render", "sample.xv", "narrow.bmp"}).Code, 0);
        // "BM" begins every BMP file.
        QCOMPARE(Read(Path("narrow.bmp")).left(2), QByteArray("BM"));
    }

    void renderPdfKeepsCalculatorPixelsSharp()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        // The test fails rather than skips when the PDF rasteriser is not on PATH.
        QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (package poppler-utils) is needed; scripts/setup.sh installs it");
        QCOMPARE(Quillo({"--render", "sample.xv", "sample.pdf"}).Code, 0);
        QCOMPARE(Quillo({"--render", "sample.xv", "sample.png"}).Code, 0);
        QProcess p;
        // 144 dpi, first page only, anti-aliasing off for text and vectors so every pixel is pure;
        // -singlefile names the result page.png without a page number.
        p.start(pdftoppm, {"-r", "144", "-f", "1", "-l", "1", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                          Path("sample.pdf"), Path("page")});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        const QImage page(Path("page.png")), drawing(Path("sample.png"));
        QVERIFY(!page.isNull() && !drawing.isNull());
        // The picture is stored without loss, and at 144 dots an inch the page shows it pixel for
        // pixel below and right of the margins, at most half a pixel lower (the renderer's own
        // rounding): the ink has the drawing's shape. The footer lies far below.
        QVERIFY(!Read(Path("sample.pdf")).contains("/DCTDecode"));
        // The union of one-pixel rectangles gives the bounding box of every pixel darker than grey
        // 64 in the first Rows rows; an empty QRect united with a rectangle yields that rectangle.
        const auto ink = [](const QImage &Image, int Rows) {
            QRect box;
            for (int y = 0; y < std::min(Rows, Image.height()); ++y)
                for (int x = 0; x < Image.width(); ++x)
                    if (qGray(Image.pixel(x, y)) < 64)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect drawn = ink(drawing, drawing.height());
        // Only the top half of the page is searched, so the footer's ink is left out.
        const QRect printed = ink(page, page.height() / 2);
        QVERIFY(!drawn.isEmpty());
        QCOMPARE(printed.width(), drawn.width());
        QVERIFY(printed.height() - drawn.height() <= 1 && printed.height() >= drawn.height());
        QVERIFY(printed.left() > 50 && printed.top() > 50);
        // Points outside the picture count as white, so the y - 1 lookup on row 0 compares against
        // paper.
        const auto black = [](const QImage &Image, QPoint At) {
            return Image.rect().contains(At) && qGray(Image.pixel(At)) < 128;
        };
        // Each page pixel must match the drawing either at the same offset or one row higher,
        // which allows the half-pixel downward shift.
        for (int y = 0; y < printed.height(); ++y)
            for (int x = 0; x < printed.width(); ++x) {
                const bool ink = black(page, printed.topLeft() + QPoint(x, y));
                QVERIFY2(ink == black(drawing, drawn.topLeft() + QPoint(x, y)) || ink == black(drawing, drawn.topLeft() + QPoint(x, y - 1)),
                         qPrintable(QString("at %1, %2").arg(x).arg(y)));
            }
    }
};

QTEST_MAIN(TestCliConvert)
#include "tst_cli_convert.moc"
