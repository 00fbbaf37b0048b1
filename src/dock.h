#pragma once

#include "config_manager.h"
#include "dock_screen.h"
#include "dock_host.h"
#include "row_fit.h"

#include <QWidget>

#include <memory>
#include <vector>

class ConfigWatcher;
class DockDropTarget;
class DockFocusKey;
class DockHider;
class DockKeyboard;
class DockReorder;
class ProgramButton;
class QHBoxLayout;
class SettingsWindow;

// The dock window: a frameless, translucent bar with one button per dock
// entry and the settings button last.
class Dock : public QWidget
{
    Q_OBJECT

public:
    Dock();
    ~Dock() override;

    void update_window_size();
    void create_ui();
    void update_ui();
    void update_position();
    void update_always_on_top();
    // Opens the settings window, or raises the one that is open.
    void open_settings();
    // The row's buttons that stand for entries, left to right.
    std::vector<ProgramButton*> entry_buttons() const;
    // What the dock's menu, the moving of a launcher and drops reach it by.
    DockHost host();
    // Shows a change of the entries made on the dock itself (moved, dropped,
    // removed): the row is rebuilt and an open settings window's list follows.
    void entries_changed();
    // Shows the settings loaded from a config.json changed outside the
    // program: the row, the look, the stacking and an open settings window.
    void config_reloaded();

    std::unique_ptr<ConfigManager> config;
    QHBoxLayout* layout = nullptr;
    // The entries as read at construction or at the last update_ui.
    ordered_json programs;
    // The settings window last opened; a closed one is only hidden until the
    // next opening replaces it.
    std::unique_ptr<SettingsWindow> settings_window;
    // Moving a button along the row, and files dropped onto the dock.
    DockReorder* reorder = nullptr;
    DockDropTarget* drop_target = nullptr;
    // The row from the keyboard, once one of its buttons has the focus.
    DockKeyboard* keyboard = nullptr;
    // Loads config.json again when it is changed outside the program.
    ConfigWatcher* config_watcher = nullptr;
    // Out of the way as the Hide setting says, never above a full-screen program.
    DockHider* hider = nullptr;
    // The key that reaches the dock from anywhere.
    DockFocusKey* focus_key = nullptr;
    // The row as it fits its screen, worked out when the row is built.
    RowFit row_fit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int dock_entry_count();
    DockMargins margins() const;
    // The row the entries and the screen call for now.
    RowFit fitting_row();
};
