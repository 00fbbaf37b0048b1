/*
 * Picks the Windows or XDG autostart code at compile time and turns a failed change into one
 * printed error line.
 */
#include "autostart.h"

#include "console.h"

#include <QString>

#ifdef Q_OS_WIN
#include "autostart_win.h"
#else
#include "autostart_xdg.h"
#endif

bool is_autostart_enabled()
{
#ifdef Q_OS_WIN
    return is_autostart_enabled_win();
#else
    return is_autostart_enabled_xdg();
#endif
}

bool set_autostart_enabled(bool enabled)
{
#ifdef Q_OS_WIN
    const QString error = QString::fromStdWString(set_autostart_enabled_win(enabled));
#else
    const QString error = set_autostart_enabled_xdg(enabled);
#endif
    // Both platform functions return an empty text on success and the reason otherwise.
    if (error.isEmpty())
        return true;
    print_line(QStringLiteral("[ERROR] Não foi possível alterar o início automático: ") + error);
    return false;
}
