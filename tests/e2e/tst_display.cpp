// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

// The program started where no display can be reached: one line that names the problem, and
// exit status 1, never the toolkit's abort.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_Display : public QObject
{
    Q_OBJECT

private slots:
    void unreachable_data();
    void unreachable();
};

namespace {

// An X display number that no server holds on this machine now: none in this file system, and
// none in another root or container, whose servers show only as the machine-wide socket names
// that clients try first.
QString freeXDisplay()
{
    QFile Sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray Listening =
        Sockets.open(QIODevice::ReadOnly) ? Sockets.readAll() : QByteArray();
    for (int N = 59;; ++N)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(N))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(N))
            && !Listening.contains(QStringLiteral("@/tmp/.X11-unix/X%1\n").arg(N).toLatin1()))
            return QStringLiteral(":%1").arg(N);
}

} // namespace

void tst_Display::unreachable_data()
{
    QTest::addColumn<QStringList>("Set"); // NAME=VALUE
    QTest::addColumn<QStringList>("Unset");
    QTest::addColumn<QString>("Named"); // what the line must name

    const QString X = freeXDisplay();
    QTest::addRow("no display variable")
        << QStringList() << QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}
        << QStringLiteral("DISPLAY is not set");
    // The toolkit tries Wayland first in a Wayland session, and X after it.
    QTest::addRow("no display variable, Wayland session")
        << QStringList{"XDG_SESSION_TYPE=wayland"}
        << QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}
        << QStringLiteral("DISPLAY is not set");
    QTest::addRow("Wayland asked for, no socket named")
        << QStringList{"QT_QPA_PLATFORM=wayland"} << QStringList{"DISPLAY", "WAYLAND_DISPLAY"}
        << QStringLiteral("Wayland compositor \"wayland-0\"");
    QTest::addRow("Wayland socket with no compositor, X not named")
        << QStringList{"WAYLAND_DISPLAY=hueloop-no-compositor"}
        << QStringList{"DISPLAY", "QT_QPA_PLATFORM"}
        << QStringLiteral("Wayland compositor \"hueloop-no-compositor\"");
    QTest::addRow("X display with no server there")
        << QStringList{"DISPLAY=" + X} << QStringList{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}
        << QStringLiteral("X display \"%1\"").arg(X);
    QTest::addRow("X display with no server there, platform asked for")
        << QStringList{"DISPLAY=" + X, "QT_QPA_PLATFORM=xcb"} << QStringList{"WAYLAND_DISPLAY"}
        << QStringLiteral("X display \"%1\"").arg(X);
    QTest::addRow("Wayland socket with no compositor")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=hueloop-no-compositor"}
        << QStringList{"DISPLAY"} << QStringLiteral("Wayland compositor \"hueloop-no-compositor\"");
    QTest::addRow("Wayland socket with no compositor, X display set too")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=hueloop-no-compositor",
                       "DISPLAY=" + X}
        << QStringList() << QStringLiteral("Wayland compositor \"hueloop-no-compositor\"");
    QTest::addRow("unknown platform plugin")
        << QStringList{"QT_QPA_PLATFORM=no-such-platform", "DISPLAY=" + X}
        << QStringList{"WAYLAND_DISPLAY"} << QStringLiteral("\"no-such-platform\"");
}

void tst_Display::unreachable()
{
    QFETCH(QStringList, Set);
    QFETCH(QStringList, Unset);
    QFETCH(QString, Named);

    // An empty runtime folder: no compositor's socket can be found in it by chance.
    QTemporaryDir Runtime;
    QVERIFY(Runtime.isValid());
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
    for (const QString &Name : Unset)
        Env.remove(Name);
    for (const QString &Pair : Set)
        Env.insert(Pair.section(u'=', 0, 0), Pair.section(u'=', 1));

    QProcess Program;
    Program.setProcessEnvironment(Env);
    Program.start(QStringLiteral(HUELOOP_BINARY), {});
    QVERIFY2(Program.waitForFinished(20000), "hueloop neither started nor gave up in 20 s");
    const QString Out = QString::fromLocal8Bit(Program.readAllStandardOutput());
    const QString Err = QString::fromLocal8Bit(Program.readAllStandardError());
    qInfo("%s", qPrintable(Err.trimmed()));
    QCOMPARE(Program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(Program.exitCode(), 1);
    QCOMPARE(Out, QString());
    QVERIFY2(Err.endsWith(u'\n') && Err.count(u'\n') == 1, qPrintable(Err));
    QVERIFY2(Err.startsWith(QLatin1String("hueloop: ")), qPrintable(Err));
    QVERIFY2(Err.contains(Named), qPrintable(Err));
}

QTEST_GUILESS_MAIN(tst_Display)
#include "tst_display.moc"
