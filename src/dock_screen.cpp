#include "dock_screen.h"

#include "translator.h"

#include <QGuiApplication>
#include <QScreen>

qsizetype chosen_screen_index(const QString& wanted, const QStringList& names, qsizetype primary)
{
    if (!wanted.isEmpty()) {
        const qsizetype found = names.indexOf(wanted);
        if (found >= 0)
            return found;
    }
    return primary;
}

QScreen* dock_screen(const QString& wanted)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList names;
    for (const QScreen* screen : screens)
        names << screen->name();
    const qsizetype index =
        chosen_screen_index(wanted, names, screens.indexOf(QGuiApplication::primaryScreen()));
    return index >= 0 ? screens[index] : QGuiApplication::primaryScreen();
}

QPoint dock_position_on(const QRect& screen, QSize dock, const QString& horizontal, const QString& vertical,
                        const DockMargins& margins)
{
    return screen.topLeft() + dock_position(screen.size(), dock, horizontal, vertical, margins);
}

QList<ScreenChoice> screen_choices(const QString& stored, const QList<ConnectedScreen>& connected)
{
    QList<ScreenChoice> choices{{translate(QStringLiteral("Primary screen")), QString()}};
    QStringList listed;
    for (const ConnectedScreen& screen : connected) {
        if (screen.name.isEmpty() || listed.contains(screen.name))
            continue;
        listed << screen.name;
        choices.append({QStringLiteral("%1 (%2 \u00d7 %3)")
                            .arg(screen.name)
                            .arg(screen.pixels.width())
                            .arg(screen.pixels.height()),
                        screen.name});
    }
    if (!stored.isEmpty() && !listed.contains(stored))
        choices.append({stored + QLatin1Char(' ') + translate(QStringLiteral("(not connected)")), stored});
    return choices;
}

QList<ConnectedScreen> connected_screens()
{
    QList<ConnectedScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Qt's geometry is in logical pixels; the user knows the monitor by
        // its own.
        const QSizeF pixels = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
        screens.append({screen->name(), pixels.toSize()});
    }
    return screens;
}
