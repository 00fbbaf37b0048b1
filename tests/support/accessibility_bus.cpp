#include "accessibility_bus.h"

#include "wait_until.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>

#include <unistd.h>

namespace {

const QString LAUNCHER = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString REGISTRY = QStringLiteral("/usr/libexec/at-spi2-registryd");
// pyatspi is found only by Debian's own Python.
const QString PYTHON = QStringLiteral("/usr/bin/python3");

// Running, and not merely waiting to be reaped by whoever adopted it.
bool alive(pid_t pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const QByteArray state = line.mid(line.lastIndexOf(')') + 2, 1);
    return !state.isEmpty() && state != "Z" && state != "X";
}

} // namespace

QString AccessibilityBus::missing_programs()
{
    QStringList missing;
    for (const char* program : {"dbus-run-session", "dbus-send"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            missing << QString::fromLatin1(program);
    if (!QFileInfo(LAUNCHER).isExecutable() || !QFileInfo(REGISTRY).isExecutable())
        missing << QStringLiteral("at-spi2-core");
    if (QProcess::execute(PYTHON, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0)
        missing << QStringLiteral("python3-pyatspi");
    if (missing.isEmpty())
        return {};
    return QStringLiteral("needs %1 for the accessibility bus; `make test` installs them (Debian: dbus-x11, "
                          "at-spi2-core, python3-pyatspi)")
        .arg(missing.join(QStringLiteral(", ")));
}

QString AccessibilityBus::start(const QStringList& environment, const QString& folder)
{
    client_environment = environment;
    log_path = folder + QStringLiteral("/session-bus.log");
    const QString address_file = folder + QStringLiteral("/session-bus");
    // The program the session lasts for: it tells its own process id and the
    // bus's address, then waits for the test's process to end (tail --pid),
    // so that a test that dies takes the bus with it.
    const QString holder_script =
        QStringLiteral("echo \"$$ $DBUS_SESSION_BUS_ADDRESS\" > \"$1.new\" && mv \"$1.new\" \"$1\" && "
                       "exec tail -f /dev/null --pid=\"$2\"");
    QProcessEnvironment variables;
    for (const QString& variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    session.setProcessEnvironment(variables);
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.setStandardOutputFile(log_path);
    session.setStandardInputFile(QProcess::nullDevice());
    session.start(QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")),
                  {QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), holder_script,
                   QStringLiteral("sh"), address_file, QString::number(::getpid())});
    if (!session.waitForStarted(START_TIMEOUT_MS))
        return QStringLiteral("cannot start dbus-run-session");
    QByteArray told;
    const bool up = wait_until(START_TIMEOUT_MS, [&] {
        QFile file(address_file);
        if (file.open(QIODevice::ReadOnly))
            told = file.readAll().trimmed();
        return !told.isEmpty() || session.state() != QProcess::Running;
    });
    const QList<QByteArray> parts = told.split(' ');
    if (!up || parts.size() != 2)
        return QStringLiteral("the session bus did not start: %1").arg(log());
    holder = parts[0].toInt();
    session_address = QString::fromUtf8(parts[1]);

    // As a desktop session does: asking for the accessibility bus's address
    // starts the launcher, which starts the bus.
    const QByteArray reply = call({QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                   QStringLiteral("org.a11y.Bus.GetAddress")});
    static const QRegularExpression address(QStringLiteral("string \"([^\"]+)\""));
    const QRegularExpressionMatch match = address.match(QString::fromUtf8(reply));
    if (!match.hasMatch())
        return QStringLiteral("the accessibility bus did not start: %1").arg(log());
    accessibility_address = match.captured(1);
    return {};
}

bool AccessibilityBus::stop()
{
    if (holder <= 0) {
        // Started, but never told who holds it: nothing to end it by.
        if (session.state() != QProcess::NotRunning) {
            session.kill();
            session.waitForFinished();
        }
        return true;
    }
    // Asked now: once the session bus is gone nobody can tell who they were.
    const pid_t launcher = owner_of(QStringLiteral("org.a11y.Bus"));
    const pid_t registry = owner_of(QStringLiteral("org.a11y.atspi.Registry"), accessibility_address);
    // dbus-run-session ends its bus daemon when the program it ran ends.
    ::kill(holder, SIGTERM);
    holder = -1;
    if (!session.waitForFinished(START_TIMEOUT_MS)) {
        session.kill();
        session.waitForFinished();
    }
    // The launcher leaves with the session bus, its bus daemon with the
    // launcher, and the registry with the accessibility bus.
    return launcher > 0 && wait_until(START_TIMEOUT_MS, [&] { return !alive(launcher) && !alive(registry); });
}

QString AccessibilityBus::log() const
{
    QFile file(log_path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

QByteArray AccessibilityBus::call(const QStringList& arguments, const QString& address) const
{
    QProcessEnvironment environment;
    for (const QString& variable : client_environment)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_address);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStandardPaths::findExecutable(QStringLiteral("dbus-send")),
                  QStringList{address.isEmpty() ? QStringLiteral("--session") : QStringLiteral("--address=") + address,
                              QStringLiteral("--print-reply")}
                      + arguments);
    if (!process.waitForFinished(START_TIMEOUT_MS) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.readAllStandardOutput();
}

pid_t AccessibilityBus::owner_of(const QString& name, const QString& address) const
{
    const QByteArray reply =
        call({QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
              QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), QStringLiteral("string:") + name},
             address);
    static const QRegularExpression number(QStringLiteral("uint32 (\\d+)"));
    const QRegularExpressionMatch match = number.match(QString::fromLatin1(reply));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
