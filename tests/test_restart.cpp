// The new run after a change of language gets the arguments the program was
// started with, unchanged: spaces, quotes and characters outside the ANSI
// code page (which main's argv cannot hold on Windows) included.
//
// The test program restarts itself through the real path: a first child
// remembers its command line and starts a new run with it, and that second
// run writes down the arguments it was given.
#include "restart.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char* const STAGE = "ZORVANE_RESTART_STAGE";
const char* const OUTPUT = "ZORVANE_RESTART_OUTPUT";

// The children's work, outside the test framework; -1 when this process is
// the test itself.
int run_child_stage(int argc, char** argv)
{
    const QByteArray stage = qgetenv(STAGE);
    if (stage.isEmpty())
        return -1;
    remember_command_line(argc, argv);
    QCoreApplication app(argc, argv);
    if (stage == "first") {
        qputenv(STAGE, "second");
        QString error;
        return start_new_run(error) ? 0 : 3;
    }
    // Written aside and renamed, so the test never reads half of it.
    const QString output_path = QString::fromUtf8(qgetenv(OUTPUT));
    QFile output(output_path + QStringLiteral(".part"));
    if (!output.open(QIODevice::WriteOnly))
        return 4;
    output.write(command_line_arguments().join(QChar(0)).toUtf8());
    output.close();
    return output.rename(output_path) ? 0 : 5;
}

} // namespace

class TestRestart : public QObject
{
    Q_OBJECT

private slots:
    void new_run_gets_the_arguments_unchanged_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("outside the ANSI code page") << QStringList{QStringLiteral("Grüße 東京")};
        QTest::newRow("spaces, quotes, backslashes")
            << QStringList{QStringLiteral("two words"), QStringLiteral("say \"hi\""), QStringLiteral("C:\\dir\\"),
                           QStringLiteral("")};
    }

    void new_run_gets_the_arguments_unchanged()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString output_path = dir.filePath(QStringLiteral("arguments"));

        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(STAGE), QStringLiteral("first"));
        environment.insert(QString::fromLatin1(OUTPUT), output_path);
        first.setProcessEnvironment(environment);
        first.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);

        // The second run is detached: wait for what it writes.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(output_path), 60000);
        QFile output(output_path);
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(output.readAll());
        const QStringList received = written.isEmpty() ? QStringList() : written.split(QChar(0));
        QCOMPARE(received, arguments);
    }
};

int main(int argc, char** argv)
{
    const int child_status = run_child_stage(argc, argv);
    if (child_status >= 0)
        return child_status;
    QCoreApplication app(argc, argv);
    TestRestart test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_restart.moc"
