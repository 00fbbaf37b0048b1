#pragma once

#include "dock_slots.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class ConfigManager;
class ProgramButton;
class QHBoxLayout;
class QWidget;

// The dock as the units that act on it from inside see it: its menu, the
// moving of a launcher, files dropped onto it. The dock fills it in; they
// reach the dock through nothing else.
struct DockHost
{
    QWidget& window;
    // The row: one button per entry that can be one, the settings button last.
    QHBoxLayout& row;
    ConfigManager& config;
    // Shows a change of the entries made on the dock itself: the row is
    // rebuilt and an open settings window's list follows.
    std::function<void()> show_changed_entries;
    // Opens the settings window, or raises the one that is open.
    std::function<void()> show_settings;
    // Loads an edit of config.json that waited while the user was busy.
    std::function<void()> read_waiting_change;
    // Puts the dock back in the layer hiding keeps it in once its menu has
    // closed (the menu may have taken the foreground), and lets hiding look
    // again where the pointer is.
    std::function<void()> restack;
};

// The row's buttons that stand for entries, left to right.
std::vector<ProgramButton*> entry_buttons_in(const QHBoxLayout& row);

// Their horizontal extents in the dock, in the same order.
std::vector<ButtonSpan> spans_of(const std::vector<ProgramButton*>& buttons);

// The settings button, the row's last widget; none in an empty row.
QWidget* settings_button_in(const QHBoxLayout& row);

// The button the entries' buttons end at: the overflow button in a row too
// long for its screen, otherwise the settings button; none in an empty row.
QWidget* row_end_button_in(const QHBoxLayout& row);

// The list index the slot after the row's last entry button stands for:
// the first entry behind the overflow button; none when every entry has a
// button (the list's end).
std::optional<std::size_t> row_end_in(const QHBoxLayout& row);
