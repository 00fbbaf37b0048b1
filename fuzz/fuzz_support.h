#pragma once

// Shared pieces of the fuzz targets: a check that stops the run with a
// message, a scratch folder for the files a target feeds to the program, and
// the process set-up every target does once.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// A property that must hold for every input; a broken one is a finding, so
// it aborts, and libFuzzer keeps the input as a crash artifact.
#define FUZZ_CHECK(condition)                                                                                  \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            fuzz_support::fail(__FILE__, __LINE__, #condition);                                                \
    } while (0)

namespace fuzz_support {

[[noreturn]] inline void fail(const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "\n%s:%d: property broken: %s\n", file, line, condition);
    std::abort();
}

// A folder of its own for this process: under TMPDIR when it is set (the
// run script points it at a folder it removes afterwards), otherwise in
// memory where the machine has /dev/shm, since every input writes files.
inline QString make_scratch_folder()
{
    QByteArray parent = qgetenv("TMPDIR");
    if (parent.isEmpty())
        parent = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/tmp";
    std::string pattern = parent.toStdString() + "/zorvane-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return QString::fromStdString(pattern);
}

inline void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray read_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// How deep arrays and objects nest in a JSON text, counted on the bytes
// (brackets inside strings are text), independently of the parser that the
// program uses. Exact for text that parses.
inline int json_nesting_depth(const QByteArray& text)
{
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// What the program must make of a JSON text: the parsed value, or a
// discarded one for text that does not parse or nests too deep to handle.
// Never parsed when too deep: the parser itself copies a deep value when the
// object holding it grows.
inline nlohmann::ordered_json expected_json(const QByteArray& text, int max_depth)
{
    if (json_nesting_depth(text) > max_depth)
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text.cbegin(), text.cend(), nullptr, false);
}

// The program's log lines would drown libFuzzer's own report (which goes to
// standard error); ZORVANE_FUZZ_LOG=1 keeps them.
inline void silence_log()
{
    if (qEnvironmentVariableIntValue("ZORVANE_FUZZ_LOG") == 1)
        return;
    const int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        ::dup2(null_fd, STDOUT_FILENO);
        ::close(null_fd);
    }
}

// The application object some Qt services expect; made once, on the
// offscreen platform, and kept for the whole run.
inline void start_qt(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication* application = new QCoreApplication(*argc, *argv);
    (void)application;
}

// Removes the scratch folder at exit, so that repeated runs leave nothing.
inline void remove_at_exit(const QString& folder)
{
    static QString stored;
    stored = folder;
    std::atexit([] {
        if (!stored.isEmpty())
            QDir(stored).removeRecursively();
    });
}

} // namespace fuzz_support
