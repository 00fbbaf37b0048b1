#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class XSession;

// Monitors over parts of a private display's X screen, plugged in and
// unplugged with xrandr (--setmonitor, --delmonitor) while the dock runs.
class XMonitors
{
public:
    explicit XMonitors(const XSession& session);

    // Empty when xrandr is there, else why these tests cannot run.
    QString find();

    // Adds a monitor over `area`, as plugging one in does; `output` names
    // the output it takes over ("none" for a monitor of its own).
    bool plug(const QString& name, const QRect& area, bool primary = false,
              const QString& output = QStringLiteral("none"));
    bool unplug(const QString& name);
    // Unplugs every monitor plugged in here.
    void unplug_all();

private:
    bool run_xrandr(const QStringList& arguments);

    const XSession& session;
    QString xrandr;
    QStringList plugged;
};
