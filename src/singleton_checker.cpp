#include "singleton_checker.h"

#include "base_path.h"
#include "console.h"
#include "picture_variants.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include "singleton_checker_win.h"
#else
#include "singleton_checker_posix.h"
#endif

QString lock_file_path;

namespace {

constexpr qint64 MAX_LOCK_FILE_BYTES = 4096;

// How long a start waits for another start to finish its own check.
constexpr int GUARD_TIMEOUT_MS = 5000;
// How often a start tries again to place its lock when the one it found
// vanished before it could read it.
constexpr int PLACE_ATTEMPTS = 10;

// The lock's system calls, the same few on every platform and in Qt's
// types. singleton_checker_posix gives them for Linux and other POSIX
// systems (never following a symbolic link); on Windows they are Qt's file
// calls and singleton_checker_win's, whose wide strings are converted here.
// Error texts are the system's.
#ifdef Q_OS_WIN
namespace lock_calls {

QString default_lock_file_path()
{
    return choose_lock_file_path(true, QDir::tempPath(), QString());
}

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool write_new_file(const QString& path, const QByteArray& bytes, QString& error)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
        error = file.errorString();
        file.remove();
        return false;
    }
    return true;
}

QString move_file(const QString& from, const QString& to, bool replace, bool& already_exists)
{
    return QString::fromStdWString(move_file_win(native(from), native(to), replace, already_exists));
}

QByteArray read_regular_file(const QString& path, qint64 max_bytes, bool& ok, bool& missing, QString& error)
{
    ok = false;
    missing = false;
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        missing = !QFileInfo::exists(path);
        error = QStringLiteral("não é um arquivo comum");
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    ok = true;
    return file.read(max_bytes);
}

int process_exists(long long pid, QString& error)
{
    std::wstring failure;
    const int exists = process_exists_win(pid, failure);
    if (exists < 0)
        error = QString::fromStdWString(failure);
    return exists;
}

int runs_other_program(long long pid)
{
    return runs_other_program_win(pid);
}

// The handle of the open file, or no value.
std::optional<std::intptr_t> open_exclusive(const QString& path, int timeout_ms, QString& error)
{
    std::wstring failure;
    const std::intptr_t handle = open_exclusive_win(native(path), timeout_ms, failure);
    if (!handle) {
        error = QString::fromStdWString(failure);
        return std::nullopt;
    }
    return handle;
}

void close_exclusive(std::intptr_t handle, const QString&)
{
    close_exclusive_win(handle); // the file goes with the handle
}

} // namespace lock_calls
#endif
using namespace lock_calls;

enum class Placement { placed, target_exists, failed };

struct LockContent
{
    bool readable_file = false;  // false: the file itself could not be read
    bool missing = false;         // not there at all (its owner has just removed it)
    std::optional<long long> pid; // no value: the content is not a number
    QString error;
};

// Held by a start while it places, reads, judges and replaces the lock, so
// that no other start does any of it meanwhile: two starts never both take
// over the same stale lock. A side file beside the lock, removed by its
// holder; the system lets go of it when the holder dies.
class TakeoverGuard
{
public:
    explicit TakeoverGuard(const QString& lock_path)
        : path(lock_path + QStringLiteral(".guard"))
        , handle(open_exclusive(path, GUARD_TIMEOUT_MS, error))
    {
    }
    TakeoverGuard(const TakeoverGuard&) = delete;
    TakeoverGuard& operator=(const TakeoverGuard&) = delete;
    ~TakeoverGuard() { release(); }

    bool held() const { return handle.has_value(); }

    void release()
    {
        if (handle)
            close_exclusive(*handle, path);
        handle.reset();
    }

    QString error;

private:
    QString path;
    std::optional<std::intptr_t> handle;
};

QString current_pid_text()
{
    return QString::number(QCoreApplication::applicationPid());
}

// The new lock is written into a file of its own first, so that no other
// start can ever read a half-written lock of a live instance.
bool write_pid_file(const QString& path, QString& error)
{
    // A file left there is a crashed start's with our ID.
    return write_new_file(path, current_pid_text().toLatin1(), error);
}

// Moves the written file to the lock's name; without `replace` only when no
// lock exists yet, atomically, so that of two simultaneous starts one wins.
Placement place_lock(const QString& from, const QString& to, bool replace, QString& error)
{
    bool already_exists = false;
    const QString failure = move_file(from, to, replace, already_exists);
    if (failure.isEmpty())
        return Placement::placed;
    error = failure;
    return already_exists ? Placement::target_exists : Placement::failed;
}

LockContent read_lock(const QString& path)
{
    LockContent content;
    const QByteArray bytes =
        read_regular_file(path, MAX_LOCK_FILE_BYTES, content.readable_file, content.missing, content.error);
    if (content.readable_file)
        content.pid = parse_lock_pid(bytes);
    return content;
}

// The process test, with its log lines.
bool process_is_running(long long pid)
{
    QString error;
    switch (query_process(pid, error)) {
    case ProcessState::running:
        // A stale lock whose ID the system has given to another program
        // (the temporary folder survives a reboot) must not stop the dock.
        if (runs_another_program(pid)) {
            print_line(QStringLiteral("[INFO] O PID %1 pertence a outro programa.").arg(pid));
            return false;
        }
        return true;
    case ProcessState::not_running:
        print_line(QStringLiteral("[INFO] PID %1 não está ativo.").arg(pid));
        return false;
    case ProcessState::unknown:
        print_line(QStringLiteral("[ERROR] Erro ao verificar PID %1: %2").arg(pid).arg(error));
        return false;
    }
    return false;
}

void remove_lock_file_at_exit()
{
    remove_lock_file();
}

void register_removal_at_exit()
{
    static bool registered = false;
    if (!registered)
        registered = std::atexit(remove_lock_file_at_exit) == 0;
}

bool run_unguarded(const QString& reason)
{
    print_line(QStringLiteral("[WARNING] Não foi possível criar o arquivo de lock: %1. O programa inicia sem "
                              "a verificação de instância única.")
                   .arg(reason));
    return false;
}

} // namespace

std::optional<long long> parse_lock_pid(const QByteArray& content)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = QString(decoder.decode(content)).trimmed();
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    const QStringView digits = (first == QLatin1Char('+') || first == QLatin1Char('-')) ? QStringView(text).mid(1)
                                                                                          : QStringView(text);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return std::nullopt;
    bool ok = false;
    const long long pid = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return pid;
}

LockVerdict judge_lock(std::optional<long long> pid, long long own_pid,
                       const std::function<bool(long long)>& is_running)
{
    if (!pid)
        return LockVerdict::unreadable;
    // A lock holding our own ID was left by an earlier run that had it.
    if (*pid == own_pid)
        return LockVerdict::own;
    return is_running(*pid) ? LockVerdict::other_running : LockVerdict::other_ended;
}

QString choose_lock_file_path(bool windows, const QString& temp_folder, const QString& runtime_folder,
                              const QString& fallback_folder)
{
    const QString folder = windows ? temp_folder : (runtime_folder.isEmpty() ? fallback_folder : runtime_folder);
    const QString path = QDir(folder).filePath(QStringLiteral("dock_app.lock"));
    return windows ? QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')) : path;
}

QString lock_fallback_folder(const QString& xdg_cache_home, const QString& home)
{
    const QString cache =
        QDir::isAbsolutePath(xdg_cache_home) ? xdg_cache_home : QDir(home).filePath(QStringLiteral(".cache"));
    return QDir(cache).filePath(QStringLiteral("OstrelSoftware-Zorvane"));
}

ProcessState query_process(long long pid, QString& error)
{
    switch (process_exists(pid, error)) {
    case 1:
        return ProcessState::running;
    case 0:
        return ProcessState::not_running;
    default:
        return ProcessState::unknown;
    }
}

bool runs_another_program(long long pid)
{
    return runs_other_program(pid) == 1;
}

bool is_already_running(int& argc, char** argv)
{
    if (lock_file_path.isEmpty())
        lock_file_path = default_lock_file_path();
    print_line(QStringLiteral("[INFO] Verificando se já existe uma instância do programa."));

    const QString written = lock_file_path + QLatin1Char('.') + current_pid_text() + QStringLiteral(".tmp");
    QString error;
    if (!write_pid_file(written, error))
        return run_unguarded(error);

    // Placing, reading, judging and replacing the lock are one step for
    // every start; without the guard (a start that hangs in it) the check
    // still runs, only not alone.
    TakeoverGuard guard(lock_file_path);
    if (!guard.held())
        print_line(QStringLiteral("[WARNING] Verificação do arquivo de lock sem exclusividade: ") + guard.error);

    LockContent content;
    for (int attempt = 1;; ++attempt) {
        const Placement first = place_lock(written, lock_file_path, false, error);
        if (first == Placement::placed) {
            register_removal_at_exit();
            return false;
        }
        if (first == Placement::failed) {
            QFile::remove(written);
            return run_unguarded(error);
        }
        content = read_lock(lock_file_path);
        // Gone between the two steps: its instance has just ended.
        if (!content.missing || attempt == PLACE_ATTEMPTS)
            break;
    }
    if (!content.readable_file) {
        QFile::remove(written);
        print_line(QStringLiteral("[WARNING] Não foi possível ler o arquivo de lock: %1. O programa inicia sem "
                                  "a verificação de instância única.")
                       .arg(content.error));
        return false;
    }
    switch (judge_lock(content.pid, QCoreApplication::applicationPid(), process_is_running)) {
    case LockVerdict::unreadable:
        print_line(QStringLiteral(
            "[ERROR] Não foi possível ler o PID do arquivo de lock. Prosseguindo com a criação do lock."));
        break;
    case LockVerdict::other_running:
        QFile::remove(written);
        guard.release(); // the box waits for the user; the next start must not
        print_line(QStringLiteral("[INFO] Um processo com PID %1 está em execução. Exibindo mensagem de aviso.")
                       .arg(*content.pid));
        show_already_running_message(argc, argv);
        return true;
    case LockVerdict::own:
    case LockVerdict::other_ended:
        print_line(QStringLiteral("[INFO] Nenhum processo ativo encontrado para o PID %1. Prosseguindo.")
                       .arg(*content.pid));
        break;
    }

    if (place_lock(written, lock_file_path, true, error) != Placement::placed) {
        QFile::remove(written);
        return run_unguarded(error);
    }
    register_removal_at_exit();
    return false;
}

void restore_lock_file()
{
    const QString written = lock_file_path + QLatin1Char('.') + current_pid_text() + QStringLiteral(".tmp");
    QString error;
    const TakeoverGuard guard(lock_file_path);
    if (!write_pid_file(written, error) || place_lock(written, lock_file_path, true, error) != Placement::placed) {
        QFile::remove(written);
        print_line(QStringLiteral("[WARNING] Não foi possível recriar o arquivo de lock: ") + error);
    }
}

void show_already_running_message(int& argc, char** argv)
{
    std::unique_ptr<QApplication> own_application;
    if (!QCoreApplication::instance())
        own_application = std::make_unique<QApplication>(argc, argv);

    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("Aviso"));
    box.setWindowIcon(window_logo());
    box.setText(QStringLiteral("Já existe uma instância do programa aberta."));
    box.exec();
    print_line(QStringLiteral("[INFO] Mensagem de aviso exibida."));
}

void remove_lock_file()
{
    const QFileInfo lock(lock_file_path);
    if (!lock.isSymLink() && lock.isFile()) {
        print_line(QStringLiteral("[INFO] Removendo arquivo de lock: ") + lock_file_path);
        QFile file(lock_file_path);
        if (!file.remove())
            print_line(QStringLiteral("[ERROR] Falha ao remover o arquivo de lock: ") + file.errorString());
    } else {
        print_line(QStringLiteral("[INFO] Arquivo de lock não encontrado para remoção: ") + lock_file_path);
    }
}
