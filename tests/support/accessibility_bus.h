#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// The accessibility bus as a desktop session has it, for one test: a
// session bus of its own (dbus-run-session, which ends its bus daemon when
// the program it runs ends) and on it Debian's AT-SPI services, started as
// the desktop starts them, through D-Bus activation: at-spi-bus-launcher
// when the bus's address is asked for, at-spi2-registryd when the first
// client looks for the registry. Nothing of the machine's own session is
// used, and everything ends with the object, or with the test's process
// when that dies first.
class AccessibilityBus
{
public:
    AccessibilityBus() = default;
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;
    ~AccessibilityBus() { stop(); }

    // Why the bus cannot be had on this machine (a program is missing): a
    // reason to skip. Empty when it can.
    static QString missing_programs();

    // Starts the session bus with the environment of the display's clients
    // (`environment`: PATH, HOME, DISPLAY, ...) and the accessibility bus on
    // it; empty, or what went wrong. `folder` holds the logs.
    QString start(const QStringList& environment, const QString& folder);
    // Ends the session bus; true once the AT-SPI services it started have
    // ended with it.
    bool stop();

    // What a client of the bus adds to its environment.
    QString session_variable() const { return QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + session_address; }
    // The daemons' log, for a failed test.
    QString log() const;

private:
    // A method call with dbus-send on the session bus (or another bus at
    // `address`): its printed reply, or an empty text when it failed.
    QByteArray call(const QStringList& arguments, const QString& address = {}) const;
    // The process that owns a bus name, or -1.
    pid_t owner_of(const QString& name, const QString& address = {}) const;

    QStringList client_environment;
    QString log_path;
    // Not ended with the test's process (the kernel's parent-death signal
    // would leave its bus daemon behind): the holder ends it instead.
    QProcess session;
    pid_t holder = -1;
    QString session_address;
    QString accessibility_address;
};
