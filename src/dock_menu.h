#pragma once

#include "dock_host.h"
#include "row_history.h"

#include <QMenu>
#include <QPoint>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

class ProgramButton;

// The menu of a right-click on the dock. It is headed by Undo and Redo of
// the row's last change when there is one. On a launcher button it then
// shows the entry's name and offers to remove, rename or give another icon
// to that entry; everywhere it opens the settings window or quits the
// program.
class DockMenu : public QMenu
{
    Q_OBJECT

public:
    // `button` is the button under the pointer, or null for the background.
    DockMenu(const DockHost& dock, const ProgramButton* button);

    // Shows the menu at a screen position; it deletes itself once closed.
    void open_at(QPoint position);

    DockHost dock;
    QAction* undo_action = nullptr; // none when there is nothing to undo
    QAction* redo_action = nullptr; // none when there is nothing to redo
    QAction* title_action = nullptr;  // the entry's name, disabled; none off a launcher
    QAction* rename_action = nullptr; // none off a launcher
    QAction* change_icon_action = nullptr; // none off a launcher
    QAction* remove_action = nullptr; // none off a launcher
    QAction* settings_action = nullptr;
    QAction* quit_action = nullptr;

private:
    void rename_entry();
    // Undo (redo) of the row's last change, after an edit of config.json
    // that waited behind the menu: that edit ends the history.
    void undo_row_change();
    void redo_row_change();
    void change_entry_icon();
    void remove_entry();

    // The entry as it was when the menu opened, and its place in the list.
    std::optional<std::size_t> entry_index;
    nlohmann::ordered_json entry;
};

// Shows a menu of the dock at a screen position, as the dock's own menus
// open: on Windows the dock takes the foreground for the menu's keys and
// goes back to its layer once the menu closes.
void popup_from_dock(QMenu& menu, const DockHost& dock, QPoint position);

// The menu's text for the undo (or redo) of a change of the row, in the
// user's language: Undo Remove "Terminal".
QString row_change_text(bool undo, const RowChangeLabel& label);

// A text shown as it is in a menu entry: "&" would otherwise mark a mnemonic.
QString menu_text(const QString& text);

// The dark look of the dock's menu.
extern const char* const DOCK_MENU_STYLE_SHEET;
