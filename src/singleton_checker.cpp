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
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <memory>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "singleton_checker_win.h"
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString lock_file_path;

namespace {

constexpr qint64 MAX_LOCK_FILE_BYTES = 4096;

enum class Placement { placed, target_exists, failed };

struct LockContent
{
    bool readable_file = false;  // false: the file itself could not be read
    bool missing = false;         // not there at all (its owner has just removed it)
    std::optional<long long> pid; // no value: the content is not a number
    QString error;
};

// How long a start waits for another start to finish its own check.
constexpr int GUARD_TIMEOUT_MS = 5000;
// How often a start tries again to place its lock when the one it found
// vanished before it could read it.
constexpr int PLACE_ATTEMPTS = 10;

// Held by a start while it places, reads, judges and replaces the lock, so
// that no other start does any of it meanwhile: two starts never both take
// over the same stale lock. A side file beside the lock, removed by its
// holder; the system lets go of it when the holder dies.
class TakeoverGuard
{
public:
    explicit TakeoverGuard(const QString& lock_path);
    TakeoverGuard(const TakeoverGuard&) = delete;
    TakeoverGuard& operator=(const TakeoverGuard&) = delete;
    ~TakeoverGuard() { release(); }

    bool held() const;
    void release();
    QString error;

private:
    QString path;
#ifdef Q_OS_WIN
    std::intptr_t handle = 0;
#else
    int fd = -1;
#endif
};

QString current_pid_text()
{
    return QString::number(QCoreApplication::applicationPid());
}

#ifndef Q_OS_WIN
QString errno_text(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
#endif

#ifdef Q_OS_WIN
TakeoverGuard::TakeoverGuard(const QString& lock_path) : path(lock_path + QStringLiteral(".guard"))
{
    std::wstring failure;
    handle = open_exclusive_win(QDir::toNativeSeparators(path).toStdWString(), GUARD_TIMEOUT_MS, failure);
    if (!handle)
        error = QString::fromStdWString(failure);
}

bool TakeoverGuard::held() const
{
    return handle != 0;
}

void TakeoverGuard::release()
{
    close_exclusive_win(handle); // the file goes with the handle
    handle = 0;
}
#else
TakeoverGuard::TakeoverGuard(const QString& lock_path) : path(lock_path + QStringLiteral(".guard"))
{
    const QByteArray name = QFile::encodeName(path);
    for (int waited = 0;;) {
        const int opened = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (opened < 0) {
            error = errno_text(errno);
            return;
        }
        bool locked = false;
        while (!(locked = ::flock(opened, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK
               && waited < GUARD_TIMEOUT_MS) {
            ::usleep(10 * 1000);
            waited += 10;
        }
        const int code = errno;
        // Still the file at that name? A holder before us removes it as it
        // lets go, and we may have waited on the removed one.
        struct stat held_file {};
        struct stat named_file {};
        if (locked && ::fstat(opened, &held_file) == 0 && ::lstat(name.constData(), &named_file) == 0
            && held_file.st_dev == named_file.st_dev && held_file.st_ino == named_file.st_ino) {
            fd = opened;
            return;
        }
        ::close(opened);
        if (!locked) {
            error = code == EWOULDBLOCK ? QStringLiteral("outra inicialização não terminou a verificação")
                                        : errno_text(code);
            return;
        }
    }
}

bool TakeoverGuard::held() const
{
    return fd >= 0;
}

void TakeoverGuard::release()
{
    if (fd < 0)
        return;
    // Removed while still held, so that nobody can lock a file that is about
    // to go; whoever waits on it sees that and opens the name anew.
    ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
    fd = -1;
}
#endif

// The new lock is written into a file of its own first, so that no other
// start can ever read a half-written lock of a live instance.
bool write_pid_file(const QString& path, QString& error)
{
    const QByteArray pid = current_pid_text().toLatin1();
#ifdef Q_OS_WIN
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(pid) != pid.size()) {
        error = file.errorString();
        file.remove();
        return false;
    }
    return true;
#else
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData()); // left behind by a crashed start with our ID
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno_text(errno);
        return false;
    }
    const bool written = ::write(fd, pid.constData(), size_t(pid.size())) == pid.size();
    const int write_errno = errno;
    ::close(fd);
    if (!written) {
        error = errno_text(write_errno);
        ::unlink(name.constData());
        return false;
    }
    return true;
#endif
}

// Moves the written file to the lock's name; without `replace` only when no
// lock exists yet, atomically, so that of two simultaneous starts one wins.
Placement place_lock(const QString& from, const QString& to, bool replace, QString& error)
{
#ifdef Q_OS_WIN
    bool already_exists = false;
    const std::wstring failure = move_file_win(QDir::toNativeSeparators(from).toStdWString(),
                                               QDir::toNativeSeparators(to).toStdWString(), replace, already_exists);
    if (failure.empty())
        return Placement::placed;
    error = QString::fromStdWString(failure);
    return already_exists ? Placement::target_exists : Placement::failed;
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace) {
        // rename() replaces a symbolic link itself, never what it points to.
        if (::rename(source.constData(), target.constData()) == 0)
            return Placement::placed;
    } else if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Placement::placed;
    }
    const int code = errno;
    error = errno_text(code);
    return code == EEXIST ? Placement::target_exists : Placement::failed;
#endif
}

QByteArray read_lock_bytes(const QString& path, bool& ok, bool& missing, QString& error)
{
    ok = false;
    missing = false;
#ifdef Q_OS_WIN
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
    return file.read(MAX_LOCK_FILE_BYTES);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        missing = errno == ENOENT;
        error = errno_text(errno);
        return {};
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = QStringLiteral("não é um arquivo comum");
        ::close(fd);
        return {};
    }
    QByteArray bytes(MAX_LOCK_FILE_BYTES, '\0');
    const ssize_t length = ::read(fd, bytes.data(), size_t(bytes.size()));
    const int read_errno = errno;
    ::close(fd);
    if (length < 0) {
        error = errno_text(read_errno);
        return {};
    }
    bytes.truncate(length);
    ok = true;
    return bytes;
#endif
}

LockContent read_lock(const QString& path)
{
    LockContent content;
    const QByteArray bytes = read_lock_bytes(path, content.readable_file, content.missing, content.error);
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

#ifndef Q_OS_WIN
// A process that has ended but not yet been reaped by its parent still has
// its ID, yet runs no more: it must not keep a new dock from starting.
bool is_zombie(long long pid)
{
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // "pid (name) S ...": the state follows the last ')', as the name may hold one.
    const qsizetype end_of_name = line.lastIndexOf(')');
    return end_of_name >= 0 && end_of_name + 2 < line.size()
        && (line[end_of_name + 2] == 'Z' || line[end_of_name + 2] == 'X');
#else
    Q_UNUSED(pid);
    return false;
#endif
}
#endif

#ifdef Q_OS_LINUX
// The file name of the executable a /proc/.../exe link leads to; empty when
// it cannot be read.
QString executable_name(const QString& link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    if (length <= 0 || std::size_t(length) >= sizeof target)
        return {};
    QByteArray path(target, length);
    // An executable replaced since it started (an upgrade) is still ours.
    const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
}
#endif

#ifndef Q_OS_WIN
// The folder with its parents, itself readable by its owner only. A folder
// that cannot be made shows up as a lock that cannot be written.
void make_private_folder(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
}
#endif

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
#ifdef Q_OS_WIN
    std::wstring failure;
    const int exists = process_exists_win(pid, failure);
    if (exists < 0) {
        error = QString::fromStdWString(failure);
        return ProcessState::unknown;
    }
    return exists ? ProcessState::running : ProcessState::not_running;
#else
    // kill() reads 0 and negative IDs as process groups: never ask it those.
    if (pid <= 0 || pid > INT_MAX) {
        error = QStringLiteral("o PID deve ser um número inteiro positivo");
        return ProcessState::unknown;
    }
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
        return is_zombie(pid) ? ProcessState::not_running : ProcessState::running;
    if (errno == ESRCH)
        return ProcessState::not_running;
    error = errno_text(errno);
    return ProcessState::unknown;
#endif
}

bool runs_another_program(long long pid)
{
#ifdef Q_OS_WIN
    return runs_other_program_win(pid) == 1;
#elif defined(Q_OS_LINUX)
    const QString ours = executable_name(QStringLiteral("/proc/self/exe"));
    const QString theirs = executable_name(QStringLiteral("/proc/%1/exe").arg(pid));
    return !ours.isEmpty() && !theirs.isEmpty() && ours != theirs;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

bool is_already_running(int& argc, char** argv)
{
    if (lock_file_path.isEmpty()) {
#ifdef Q_OS_WIN
        lock_file_path = choose_lock_file_path(true, QDir::tempPath(), QString());
#else
        // Qt gives no runtime folder when XDG_RUNTIME_DIR is unset and its
        // own fallback is unusable (another user's, for one).
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QString fallback;
        if (runtime.isEmpty()) {
            fallback = lock_fallback_folder(qEnvironmentVariable("XDG_CACHE_HOME"), QDir::homePath());
            make_private_folder(fallback);
        }
        lock_file_path = choose_lock_file_path(false, QString(), runtime, fallback);
#endif
    }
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
