/*
 * Works out the dock window's size and where its top-left corner goes on a screen, doing the sums
 * in 64 bits and clamping back to int. It also picks the dock's screen by its stored name, falling
 * back to the primary, and builds the Screen list's items from the connected screens. dock_screen
 * gives chosen_screen_index the names of Qt's screens in Qt's order. dock_position_on adds the
 * screen's corner to what dock_position counts from that corner.
 */
#include "dock_screen.h"

#include "translator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

int clamp_to_int(std::int64_t value)
{
    // Half of int's range leaves room for the screen's corner to be added in dock_position_on
    // without leaving int.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
}

int clamp_to_widget_size(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, QWIDGETSIZE_MAX));
}

} // namespace

std::int64_t floor_half(std::int64_t value)
{
    // Plain division rounds toward zero: for -5 it gives -2, while this gives -((5 + 1) / 2) = -3.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

QSize dock_window_size(int button_count, int button_edge, int spacing)
{
    const std::int64_t n = button_count;
    // For example, 3 buttons of edge 48 and spacing 8 give 3·48 + 2·8 + 20 = 180 wide and 68 high.
    // A count of zero gives 20 minus the spacing, clamped at 0.
    const std::int64_t width = n * button_edge + (n - 1) * spacing + 20;
    const std::int64_t height = std::int64_t(button_edge) + 20;
    return QSize(clamp_to_widget_size(width), clamp_to_widget_size(height));
}

QPoint dock_position(QSize screen, QSize dock, const QString& horizontal,
                     const QString& vertical, const DockMargins& margins)
{
    const std::int64_t free_width = std::int64_t(screen.width()) - dock.width();
    const std::int64_t free_height = std::int64_t(screen.height()) - dock.height();

    // Centred by default and for any unknown name: a 180-wide dock on a 1920-wide screen leaves
    // 1740 free, so x is 870; Right with a margin of 15 gives 1725.
    std::int64_t x = floor_half(free_width);
    if (horizontal == QLatin1String("Left"))
        x = margins.left;
    else if (horizontal == QLatin1String("Right"))
        x = free_width - margins.right;

    // An unknown vertical name sits on the bottom margin, without the 60-pixel allowance that
    // Bottom adds.
    std::int64_t y = free_height - margins.bottom;
    if (vertical == QLatin1String("Top")) {
        y = margins.top;
    } else if (vertical == QLatin1String("Middle")) {
        y = floor_half(free_height);
    } else if (vertical == QLatin1String("Bottom")) {
        // 60 pixels keep a bottom dock clear of the taskbar.
        y = free_height - 60 - margins.bottom;
        // A dock too tall for the taskbar allowance goes to the top margin instead of off the
        // screen.
        if (y < 0)
            y = margins.top;
    }
    return QPoint(clamp_to_int(x), clamp_to_int(y));
}

int anchor_margin(const QString& horizontal, const DockMargins& margins)
{
    if (horizontal == QLatin1String("Left"))
        return margins.left;
    if (horizontal == QLatin1String("Right"))
        return margins.right;
    return 0;
}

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
    // With no primary among the screens, the index is -1 and primaryScreen() is returned as it is.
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
        // The value stored for a screen is its name, so a nameless screen or a second one of the
        // same name could not be told apart.
        if (screen.name.isEmpty() || listed.contains(screen.name))
            continue;
        listed << screen.name;
        choices.append({QStringLiteral("%1 (%2 \u00d7 %3)")
                            .arg(screen.name)
                            .arg(screen.pixels.width())
                            .arg(screen.pixels.height()),
                        screen.name});
    }
    // A stored screen that is not connected still gets an item, so the setting shows its current
    // value.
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
