#pragma once

// Small fixtures shared by the tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Sends everything written to standard output into a temporary file until
// `finish` (or destruction), so that the program's log lines can be checked.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        path = dir.filePath(QStringLiteral("stdout.txt"));
        const int target = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(target, STDOUT_FILENO);
        close(target);
    }
    ~StdoutCapture() { finish(); }

    // Restores standard output and returns the lines written meanwhile.
    QStringList finish()
    {
        if (saved >= 0) {
            std::fflush(stdout);
            dup2(saved, STDOUT_FILENO);
            close(saved);
            saved = -1;
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Messages of Qt and of the test framework are not the program's log.
            for (const QString& line : lines) {
                static const QStringList framework = {"QWARN", "QDEBUG", "QINFO", "QSYSTEM", "QCRITICAL", "QFATAL",
                                                      "   Loc: ["};
                if (std::none_of(framework.begin(), framework.end(),
                                 [&](const QString& prefix) { return line.startsWith(prefix); }))
                    captured << line;
            }
        }
        return captured;
    }

private:
    QTemporaryDir dir;
    QString path;
    int saved = -1;
    QStringList captured;
};

// A fresh home folder for the duration of a test: the configuration store
// looks for ~/.config/OstrelSoftware-Zorvane under it.
class TempHome
{
public:
    TempHome()
    {
        previous = qgetenv("HOME");
        qputenv("HOME", dir.path().toUtf8());
    }
    ~TempHome() { qputenv("HOME", previous); }

    QString path() const { return dir.path(); }
    QString config_folder() const { return dir.filePath(QStringLiteral(".config/OstrelSoftware-Zorvane")); }
    QString config_file() const { return config_folder() + QStringLiteral("/config.json"); }

    // Writes config.json before the store is made.
    void write_config(const QByteArray& bytes) const
    {
        QDir().mkpath(config_folder());
        write_file(config_file(), bytes);
    }

    static void write_file(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    static QByteArray read_file(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

private:
    QTemporaryDir dir;
    QByteArray previous;
};
