#include "singleton_checker_posix.h"

#include "singleton_checker.h"

#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errno_text(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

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

// Makes the folder with its parents, itself readable by its owner only. A
// folder that cannot be made shows up later as a lock that cannot be written.
void make_private_folder(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).absolutePath());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
}

} // namespace

namespace lock_calls {

QString default_lock_file_path()
{
    // Qt gives no runtime folder when XDG_RUNTIME_DIR is unset and its own
    // fallback is unusable (another user's, for one).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString fallback;
    if (runtime.isEmpty()) {
        fallback = lock_fallback_folder(qEnvironmentVariable("XDG_CACHE_HOME"), QDir::homePath());
        make_private_folder(fallback);
    }
    return choose_lock_file_path(false, QString(), runtime, fallback);
}

bool write_new_file(const QString& path, const QByteArray& bytes, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno_text(errno);
        return false;
    }
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    const int write_errno = errno;
    ::close(fd);
    if (!written) {
        error = errno_text(write_errno);
        ::unlink(name.constData());
        return false;
    }
    return true;
}

QString move_file(const QString& from, const QString& to, bool replace, bool& already_exists)
{
    already_exists = false;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace) {
        // rename() replaces a symbolic link itself, never what it points to.
        if (::rename(source.constData(), target.constData()) == 0)
            return {};
    } else if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return {};
    }
    const int code = errno;
    already_exists = code == EEXIST;
    return errno_text(code);
}

QByteArray read_regular_file(const QString& path, qint64 max_bytes, bool& ok, bool& missing, QString& error)
{
    ok = false;
    missing = false;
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
    QByteArray bytes(max_bytes, '\0');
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
}

int process_exists(long long pid, QString& error)
{
    // kill() reads 0 and negative IDs as process groups: never ask it those.
    if (pid <= 0 || pid > INT_MAX) {
        error = QStringLiteral("o PID deve ser um número inteiro positivo");
        return -1;
    }
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
        return is_zombie(pid) ? 0 : 1;
    if (errno == ESRCH)
        return 0;
    error = errno_text(errno);
    return -1;
}

int runs_other_program(long long pid)
{
#ifdef Q_OS_LINUX
    const QString ours = executable_name(QStringLiteral("/proc/self/exe"));
    const QString theirs = executable_name(QStringLiteral("/proc/%1/exe").arg(pid));
    if (ours.isEmpty() || theirs.isEmpty())
        return -1;
    return ours != theirs ? 1 : 0;
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

std::optional<std::intptr_t> open_exclusive(const QString& path, int timeout_ms, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    for (int waited = 0;;) {
        const int opened = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (opened < 0) {
            error = errno_text(errno);
            return std::nullopt;
        }
        bool locked = false;
        while (!(locked = ::flock(opened, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && waited < timeout_ms) {
            ::usleep(10 * 1000);
            waited += 10;
        }
        const int code = errno;
        // Still the file at that name? A holder before us removes it as it
        // lets go, and we may have waited on the removed one.
        struct stat held_file {};
        struct stat named_file {};
        if (locked && ::fstat(opened, &held_file) == 0 && ::lstat(name.constData(), &named_file) == 0
            && held_file.st_dev == named_file.st_dev && held_file.st_ino == named_file.st_ino)
            return opened;
        ::close(opened);
        if (!locked) {
            error = code == EWOULDBLOCK ? QStringLiteral("outra inicialização não terminou a verificação")
                                        : errno_text(code);
            return std::nullopt;
        }
    }
}

void close_exclusive(std::intptr_t fd, const QString& path)
{
    if (fd < 0)
        return;
    // Removed while still held, so that nobody can lock a file that is about
    // to go; whoever waits on it sees that and opens the name anew.
    ::unlink(QFile::encodeName(path).constData());
    ::close(static_cast<int>(fd));
}

} // namespace lock_calls
