/*
 * Runs xrandr in the session's environment to add and remove monitors, and keeps the names it
 * added so that unplug_all() can remove them. find() must run first to set the program path, and
 * the session must outlive this object, which holds only a reference to it.
 */
#include "x_monitors.h"

#include "x_session.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

XMonitors::XMonitors(const XSession& session)
    : session(session)
{
}

QString XMonitors::find()
{
    xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    return xrandr.isEmpty()
        ? QStringLiteral("needs xrandr (Debian package x11-xserver-utils); `make test` installs it")
        : QString();
}

// The primary monitor's name goes to xrandr with a "*" in front.
bool XMonitors::plug(const QString& name, const QRect& area, bool primary, const QString& output)
{
    // xrandr's width/mm x height/mm+x+y form with a fixed physical size: an 800x600 area at 1280,0
    // gives "800/300x600/200+1280+0".
    const QString geometry =
        QStringLiteral("%1/300x%2/200+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    const bool done = run_xrandr(
        {QStringLiteral("--setmonitor"), (primary ? QStringLiteral("*") : QString()) + name, geometry, output});
    if (done)
        plugged << name;
    return done;
}

bool XMonitors::unplug(const QString& name)
{
    const bool done = run_xrandr({QStringLiteral("--delmonitor"), name});
    if (done)
        plugged.removeAll(name);
    return done;
}

void XMonitors::unplug_all()
{
    // Iterates over a copy, because unplug() removes from plugged.
    for (const QString& name : QStringList(plugged))
        unplug(name);
}

bool XMonitors::run_xrandr(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment variables;
    // Each "NAME=value" entry splits at its first '=' only, so "A=b=c" gives A with the value
    // "b=c".
    for (const QString& variable : session.environment())
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(variables);
    process.start(xrandr, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}
