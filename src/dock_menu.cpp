#include "dock_menu.h"

#include "change_entry_icon_dialog.h"
#include "config_manager.h"
#include "dock_entries.h"
#include "program_button.h"
#include "rename_entry_dialog.h"
#include "translator.h"
#include "window_effects.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>

#ifdef Q_OS_WIN
#include "dock_menu_win.h"
#endif

const char* const DOCK_MENU_STYLE_SHEET = R"(
QMenu { background-color: #1E1E1E; color: #FFFFFF; border: 1px solid #007ACC; padding: 4px; }
QMenu::item { padding: 5px 20px; }
QMenu::item:selected { background-color: #007ACC; }
QMenu::item:disabled { color: #A0A0A0; }
QMenu::separator { height: 1px; background: #3E3E3E; margin: 4px 6px; }
)";

namespace {

// Whether the list's entry is still the one the button was made for: the
// same name and path. (A clicked button keeps its path untranslated.)
bool is_entry_of(const ordered_json& entry, const ProgramButton& button)
{
    if (!entry.is_object() || !button.path)
        return false;
    const auto name = entry.find("name");
    const auto path = entry.find("path");
    if (name == entry.end() || !name->is_string() || path == entry.end() || !path->is_string())
        return false;
    if (QString::fromStdString(name->get_ref<const std::string&>()) != button.name)
        return false;
    const QString stored = QString::fromStdString(path->get_ref<const std::string&>());
    return stored == *button.path || un_translate(stored) == *button.path;
}

// Runs `ask` (a dialog) once the menu has closed and gone: its own event
// loop would otherwise run inside the menu's activation, with the menu
// waiting to be deleted. The edit it gives is made, and saved once, only
// to the entry the menu was opened on, still at its place.
void edit_entry_later(const DockHost& dock, std::size_t index, const ordered_json& entry,
                      std::function<std::optional<EntryEdit>()> ask)
{
    QTimer::singleShot(0, &dock.window, [dock, index, entry, ask = std::move(ask)] {
        const std::optional<EntryEdit> edit = ask();
        if (!edit)
            return;
        // As for a removal: what the file holds now counts.
        dock.read_waiting_change();
        ordered_json& programs = dock.config.get_programs();
        if (index >= programs.size() || programs[index] != entry || !(*edit)(programs, index))
            return;
        dock.config.save_config();
        dock.show_changed_entries();
    });
}

} // namespace

QString row_change_text(bool undo, const RowChangeLabel& label)
{
    // A whole pattern per change: word order and the case of the name
    // differ from language to language.
    const char* pattern = "";
    switch (label.kind) {
    case RowChange::add:
        pattern = undo ? "Undo Add \"%1\"" : "Redo Add \"%1\"";
        break;
    case RowChange::remove:
        pattern = undo ? "Undo Remove \"%1\"" : "Redo Remove \"%1\"";
        break;
    case RowChange::move:
        pattern = undo ? "Undo Move \"%1\"" : "Redo Move \"%1\"";
        break;
    case RowChange::rename:
        pattern = undo ? "Undo Rename \"%1\"" : "Redo Rename \"%1\"";
        break;
    case RowChange::change_icon:
        pattern = undo ? "Undo Change Icon \"%1\"" : "Redo Change Icon \"%1\"";
        break;
    }
    return translate(QString::fromLatin1(pattern)).arg(menu_text(label.name));
}

QString menu_text(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

DockMenu::DockMenu(const DockHost& dock, const ProgramButton* button)
    : QMenu(&dock.window)
    , dock(dock)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QString::fromLatin1(DOCK_MENU_STYLE_SHEET));

    // Offered first, where the pointer is whatever it was pressed on; an
    // empty history leaves the menu as it always was.
    const RowHistory& history = dock.config.row_history;
    if (const std::optional<RowChangeLabel> label = history.undo_label()) {
        undo_action = addAction(row_change_text(true, *label));
        connect(undo_action, &QAction::triggered, this, &DockMenu::undo_row_change);
    }
    if (const std::optional<RowChangeLabel> label = history.redo_label()) {
        redo_action = addAction(row_change_text(false, *label));
        connect(redo_action, &QAction::triggered, this, &DockMenu::redo_row_change);
    }
    if (undo_action || redo_action)
        addSeparator();

    // A launcher: a button with an entry and a path (a separator has none),
    // whose entry the list still holds at the button's place.
    const ordered_json& programs = dock.config.get_programs();
    if (button && button->entry_index && button->path && *button->entry_index < programs.size()
        && is_entry_of(programs[*button->entry_index], *button)) {
        entry_index = button->entry_index;
        entry = programs[*entry_index];
        title_action = addAction(menu_text(button->name));
        title_action->setEnabled(false);
        remove_action = addAction(translate(QStringLiteral("Remove from Dock")));
        connect(remove_action, &QAction::triggered, this, &DockMenu::remove_entry);
        // After the removal, which keeps its place: Down, Return still removes.
        rename_action = addAction(translate(QStringLiteral("Rename…")));
        connect(rename_action, &QAction::triggered, this, &DockMenu::rename_entry);
        change_icon_action = addAction(translate(QStringLiteral("Change Icon…")));
        connect(change_icon_action, &QAction::triggered, this, &DockMenu::change_entry_icon);
        addSeparator();
    }
    settings_action = addAction(translate(QStringLiteral("Dock Settings…")));
    connect(settings_action, &QAction::triggered, &dock.window, [show = dock.show_settings] { show(); });
    quit_action = addAction(translate(QStringLiteral("Quit")));
    // The normal end: the event loop returns 0 and the lock file goes at exit.
    connect(quit_action, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void DockMenu::open_at(QPoint position)
{
    popup_from_dock(*this, dock, position);
}

void popup_from_dock(QMenu& menu, const DockHost& dock, QPoint position)
{
#ifdef Q_OS_WIN
    // The dock never takes the focus by a click; without it, the keys would
    // go to another program while the menu is open.
    if (native_windows()) {
        take_foreground_win(dock.window.winId());
        // That lifted the dock above the other windows: one not kept above
        // goes back below them once the menu closes.
        QObject::connect(&menu, &QMenu::aboutToHide, &dock.window, [target = &dock.window, config = &dock.config] {
            if (!config->get_always_on_top())
                send_to_bottom_win(target->winId());
        });
    }
#endif
    // Closed, the menu puts the dock back where hiding keeps it (shown for
    // the pointer, or under a full-screen program), and hiding looks again:
    // the pointer may have left while the menu held it.
    QObject::connect(&menu, &QMenu::aboutToHide, &dock.window, [restack = dock.restack] {
        if (restack)
            restack();
    });
    menu.popup(position);
}

void DockMenu::rename_entry()
{
    edit_entry_later(dock, *entry_index, entry, [entry = entry]() -> std::optional<EntryEdit> {
        const std::optional<QString> name = ask_new_entry_name(entry_text(entry, "name").value_or(QString()));
        if (!name)
            return std::nullopt;
        return [name = *name](ordered_json& programs, std::size_t index) {
            return set_entry_name(programs, index, name);
        };
    });
}

void DockMenu::change_entry_icon()
{
    edit_entry_later(dock, *entry_index, entry,
                     [entry = entry, folder = dock.config.config_folder,
                      edge = dock.config.get_icon_size().width()]() -> std::optional<EntryEdit> {
                         const std::optional<EntryIconChange> change = ask_new_entry_icon(entry, folder, edge);
                         if (!change)
                             return std::nullopt;
                         return [icon = change->picture](ordered_json& programs, std::size_t index) {
                             return ::change_entry_icon(programs, index, icon);
                         };
                     });
}

void DockMenu::remove_entry()
{
    // An edit of config.json that waited behind the open menu is loaded
    // first: the entry goes from what the file holds, and the rest of the
    // edit stays.
    dock.read_waiting_change();
    ordered_json& programs = dock.config.get_programs();
    // Removes the entry only if the list still holds it where it was.
    if (!entry_index || *entry_index >= programs.size() || programs[*entry_index] != entry)
        return;
    dock.config.remove_program(programs[*entry_index]);
    dock.config.save_config();
    dock.show_changed_entries();
}

void DockMenu::undo_row_change()
{
    dock.read_waiting_change();
    if (dock.config.undo_row_change())
        dock.show_changed_entries();
}

void DockMenu::redo_row_change()
{
    dock.read_waiting_change();
    if (dock.config.redo_row_change())
        dock.show_changed_entries();
}
