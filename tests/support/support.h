#pragma once

// Small fixtures shared by the tests.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QListWidget>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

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
        if (capturing) {
            capturing = false;
            std::fflush(stdout);
            // A Windows program started without a console has no standard
            // output to go back to.
            if (saved >= 0) {
                dup2(saved, STDOUT_FILENO);
                close(saved);
            } else {
                close(STDOUT_FILENO);
            }
            QFile file(path);
            file.open(QIODevice::ReadOnly | QIODevice::Text);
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
    bool capturing = true;
    QStringList captured;
};

// A fresh home folder for the duration of a test: the configuration store
// looks for ~/.config/OstrelSoftware-Zorvane under it.
class TempHome
{
public:
    TempHome()
    {
        for (const char* name : HOME_VARIABLES)
            previous.append(qgetenv(name));
        qputenv("HOME", dir.path().toUtf8());
#ifdef Q_OS_WIN
        // Windows programs find the user's folders through these instead.
        qputenv("USERPROFILE", dir.path().toUtf8());
        qputenv("APPDATA", dir.filePath(QStringLiteral("AppData/Roaming")).toUtf8());
        qputenv("LOCALAPPDATA", dir.filePath(QStringLiteral("AppData/Local")).toUtf8());
#endif
    }
    ~TempHome()
    {
        for (int i = 0; i < previous.size(); ++i)
            qputenv(HOME_VARIABLES[i], previous[i]);
    }

    QString path() const { return dir.path(); }
    QString config_folder() const
    {
#ifdef Q_OS_WIN
        return dir.filePath(QStringLiteral("AppData/Roaming/OstrelSoftware-Zorvane"));
#else
        return dir.filePath(QStringLiteral(".config/OstrelSoftware-Zorvane"));
#endif
    }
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
    static constexpr const char* HOME_VARIABLES[] = {"HOME", "USERPROFILE", "APPDATA", "LOCALAPPDATA"};
    QTemporaryDir dir;
    QList<QByteArray> previous;
};

// A text file as the program writes it on this platform: CR LF line breaks on
// Windows, LF elsewhere.
inline QByteArray written_text(QByteArray lf_text)
{
#ifdef Q_OS_WIN
    lf_text.replace("\n", "\r\n");
#endif
    return lf_text;
}

// A PNG image of one colour, in memory.
inline QByteArray png_bytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes a PNG image of one colour, making its folder as needed; true when
// the file was written.
inline bool write_png(const QString& path, QSize size, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

// The folder's entry names in the order readdir gives them.
inline QStringList readdir_names(const QString& folder)
{
    QStringList names;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    closedir(dir);
    return names;
}

// The texts of a list's rows, top to bottom.
inline QStringList item_texts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// `levels` arrays nested in one another, "[[[...]]]": JSON text deep enough
// to overflow the stack of anything that recurses once per level.
inline QByteArray nested_arrays(int levels)
{
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// An optional result as text, so that a failed comparison shows it.
inline QString or_none(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("(no value)");
}

// Counts the saves of config.json since construction. Every save lands as a
// complete file under that name (a rename), so the system reports one event
// per save, in order: at once on Linux (inotify); on Windows
// (ReadDirectoryChangesW) a little later, so count() waits until no more
// come. Elsewhere count() is -1.
class ConfigWrites
{
public:
    explicit ConfigWrites(const QString& folder)
    {
#if defined(Q_OS_LINUX)
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        watch = inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
#elif defined(Q_OS_WIN)
        directory = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(folder).utf16()),
                                FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (directory != INVALID_HANDLE_VALUE && overlapped.hEvent && ask_for_changes())
            watch = 0;
#else
        Q_UNUSED(folder);
#endif
    }
    ~ConfigWrites()
    {
#ifdef Q_OS_WIN
        if (directory != INVALID_HANDLE_VALUE) {
            CancelIo(directory);
            DWORD unused = 0;
            GetOverlappedResult(directory, &overlapped, &unused, TRUE);
            CloseHandle(directory);
        }
        if (overlapped.hEvent)
            CloseHandle(overlapped.hEvent);
#endif
        if (fd >= 0)
            close(fd);
    }

    // -1 when the folder could not be watched, so that no check of "no
    // write" passes by accident.
    int count()
    {
        if (watch < 0)
            return -1;
#if defined(Q_OS_LINUX)
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && qstrcmp(event->name, "config.json") == 0)
                    ++seen;
                at += sizeof(inotify_event) + event->len;
            }
        }
#elif defined(Q_OS_WIN)
        while (WaitForSingleObject(overlapped.hEvent, 300) == WAIT_OBJECT_0) {
            DWORD length = 0;
            if (!GetOverlappedResult(directory, &overlapped, &length, FALSE))
                return -1;
            for (DWORD at = 0; at < length;) {
                const auto* event = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
                const QString name = QString::fromWCharArray(event->FileName, event->FileNameLength / sizeof(wchar_t));
                if ((event->Action == FILE_ACTION_RENAMED_NEW_NAME || event->Action == FILE_ACTION_ADDED)
                    && name.compare(QLatin1String("config.json"), Qt::CaseInsensitive) == 0)
                    ++seen;
                if (event->NextEntryOffset == 0)
                    break;
                at += event->NextEntryOffset;
            }
            if (!ask_for_changes())
                return -1;
        }
#endif
        return seen;
    }

private:
#ifdef Q_OS_WIN
    bool ask_for_changes()
    {
        ResetEvent(overlapped.hEvent);
        return ReadDirectoryChangesW(directory, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                     &overlapped, nullptr);
    }

    HANDLE directory = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    alignas(DWORD) char buffer[16384];
#endif
    int fd = -1;
    int watch = -1;
    int seen = 0;
};
