#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

class QScreen;

// Which screen the dock goes on, how big it is and where on the screen it
// goes. The setting names a screen as Qt does (QScreen::name()); the empty
// name means the primary screen.

struct DockMargins
{
    int left = 15;
    int right = 15;
    int top = 15;
    int bottom = 15;
};

// Halves a pixel difference, rounding toward minus infinity.
std::int64_t floor_half(std::int64_t value);

// The fixed size of a dock window holding `button_count` buttons (the
// settings button included) of edge `button_edge`, `spacing` apart, with a
// 10-pixel margin all round.
QSize dock_window_size(int button_count, int button_edge, int spacing);

// Where the dock's top-left corner goes on a screen of `screen` size, for
// the English anchor names (any other name has its own fallback).
QPoint dock_position(QSize screen, QSize dock, const QString& horizontal,
                     const QString& vertical, const DockMargins& margins);

// The margin a dock keeps from the side its horizontal anchor holds it to
// (the English anchor names): the left one for Left, the right one for
// Right, none for a centred dock.
int anchor_margin(const QString& horizontal, const DockMargins& margins);

// Of the connected screens' `names`, the index of the one the dock goes on:
// the one named `wanted`, or `primary` when `wanted` is empty or names no
// connected screen. The stored name is kept all the same, so the dock goes
// back when that screen comes back.
qsizetype chosen_screen_index(const QString& wanted, const QStringList& names, qsizetype primary);

// The connected screen the dock goes on, by the rule above; none while no
// screen is connected.
QScreen* dock_screen(const QString& wanted);

// The dock's top-left corner on a screen of that geometry, in the virtual
// desktop's coordinates: the anchor rule counted from the screen's corner.
QPoint dock_position_on(const QRect& screen, QSize dock, const QString& horizontal, const QString& vertical,
                        const DockMargins& margins);

// A connected screen as the Screen list shows it.
struct ConnectedScreen
{
    QString name;
    QSize pixels; // its resolution in device pixels
};

// One item of the Screen list: its text, and the value stored for it.
struct ScreenChoice
{
    QString text;
    QString value;

    bool operator==(const ScreenChoice&) const = default;
};

// The items of the Screen list, in order: the primary screen (stored as
// ""), each connected screen as "NAME (W × H)", and last a stored screen
// that is not connected as "NAME (not connected)". A screen without a name,
// or with a name listed before, cannot be stored apart and is left out.
QList<ScreenChoice> screen_choices(const QString& stored, const QList<ConnectedScreen>& connected);

// The connected screens, in Qt's order, for the Screen list.
QList<ConnectedScreen> connected_screens();
