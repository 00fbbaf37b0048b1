/*
 * Builds the tab that arranges the dock's entries and handles adding, removing, reordering and
 * editing them. Each list row keeps a copy of its config entry in Qt::UserRole. load_programs
 * rebuilds the rows from config, and a drag or keyboard move rebuilds config's program array from
 * those copies in list order. Each change saves config and asks the dock to update its UI; changes
 * to an entry also reload the list so the rows match config again.
 */
#include "settings_window.h"

#include "add_program_dialog.h"
#include "add_windows_module_dialog.h"
#include "change_entry_icon_dialog.h"
#include "change_separator_icon_dialog.h"
#include "dock.h"
#include "dock_entries.h"
#include "entry_row_menu.h"
#include "rename_entry_dialog.h"
#include "row_move_keys.h"
#include "settings_window_controls.h"
#include "translator.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace settings_controls;

namespace {

// Reads a string member without throwing: a non-object entry, a missing key or a non-string value
// each give an empty string.
QString text_member(const ordered_json& entry, const char* key)
{
    if (!entry.is_object())
        return {};
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get_ref<const std::string&>())
                                                : QString();
}

} // namespace

void SettingsWindow::create_icons_tab()
{
    auto* layout = new QVBoxLayout;

    const int icon_size = config.get_icon_size().width();
    icon_size_label = new QLabel(size_label_text("Icon Size", icon_size));
    // The slider sets one side and icon_size_changed stores a square of that size, so only the
    // width is read back here.
    icon_size_slider = make_slider(5, 32, icon_size);
    connect(icon_size_slider, &QSlider::valueChanged, this, &SettingsWindow::icon_size_changed);
    layout->addLayout(row_of(icon_size_label, icon_size_slider));

    const int spacing = config.get_spacing();
    spacing_label = new QLabel(size_label_text("Spacing Between Icons", spacing));
    spacing_slider = make_slider(0, 50, spacing);
    connect(spacing_slider, &QSlider::valueChanged, this, &SettingsWindow::spacing_changed);
    layout->addLayout(row_of(spacing_label, spacing_slider));

    layout->addWidget(
        new QLabel(translate(QStringLiteral("Drag the items below to rearrange the order of the programs in the Dock:"))));

    program_list = new QListWidget;
    // The text above it speaks of dragging; a screen reader needs what it holds.
    program_list->setAccessibleName(translate(QStringLiteral("Dock Items")));
    program_list->setDragDropMode(QAbstractItemView::InternalMove);
    connect(program_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int before) {
                // The row moved, for the undo's name: two neighbours that
                // swapped places read the same either way.
                const int moved_to = before > start ? before - 1 : before;
                if (QListWidgetItem* item = program_list->item(moved_to))
                    config.row_history.note_moved(item->data(Qt::UserRole).value<ordered_json>());
                program_order_changed();
            });
    // Alt+Up and Alt+Down: the drag's move, from the keyboard.
    new RowMoveKeys(*program_list);
    // A right-click, the menu keys or F2 on a launcher's row: the entry's own
    // changes, without more buttons in the row below.
    entry_row_menu = new EntryRowMenu(*program_list, [this](int row) {
        // The row menu acts only on rows that index a config entry whose type is not separator;
        // separator rows have their own button instead.
        const ordered_json& programs = config.get_programs();
        return row >= 0 && static_cast<std::size_t>(row) < programs.size()
            && text_member(programs[static_cast<std::size_t>(row)], "type") != QLatin1String("separator");
    });
    connect(entry_row_menu, &EntryRowMenu::rename_requested, this, &SettingsWindow::rename_entry);
    connect(entry_row_menu, &EntryRowMenu::change_icon_requested, this, &SettingsWindow::change_entry_icon);
    load_programs();
    layout->addWidget(program_list);

    auto* buttons = new QHBoxLayout;
    // Every button in the row is made the same way: translated text, and a click connected to one
    // parameterless slot of this window.
    const auto add_button = [&](const char* text, void (SettingsWindow::*handler)()) {
        auto* button = new QPushButton(translate(QString::fromLatin1(text)));
        connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
    };
    add_button("Add Program", &SettingsWindow::add_program);
    add_button("Add Windows Module", &SettingsWindow::add_windows_module);
    add_button("Add Separator", &SettingsWindow::add_separator);
    add_button("Add Folder", &SettingsWindow::add_folder);
    add_button("Remove", &SettingsWindow::remove_program);
    layout->addLayout(buttons);

    icons_tab->setLayout(layout);
}

void SettingsWindow::load_programs()
{
    // clear() deletes the old items; their row widgets and Change Icon buttons go with them, so no
    // button outlives the item it captured.
    program_list->clear();
    // Buttons made after the window would come last in its tab order; each
    // is put back right after the list, below the rows before it.
    QWidget* previous_in_tab_order = program_list;
    for (const ordered_json& entry : config.get_programs()) {
        auto* item = new QListWidgetItem;
        // The whole entry is stored with the row; program_order_changed and the move note read it
        // back after a drag.
        item->setData(Qt::UserRole, QVariant::fromValue(entry));
        if (text_member(entry, "type") == QLatin1String("separator")) {
            auto* row = new QWidget;
            auto* row_layout = new QHBoxLayout(row);
            row_layout->setContentsMargins(0, 0, 0, 0);
            row_layout->setSpacing(5);
            row_layout->addWidget(new QLabel(text_member(entry, "name")));
            auto* change_icon = new QPushButton(translate(QStringLiteral("Change Icon")));
            connect(change_icon, &QPushButton::clicked, this, [this, item] { change_separator_icon(item); });
            row_layout->addWidget(change_icon);
            // The size hint comes from the widget, so the row is tall enough for its button.
            item->setSizeHint(row->sizeHint());
            program_list->addItem(item);
            program_list->setItemWidget(item, row);
            QWidget::setTabOrder(previous_in_tab_order, change_icon);
            previous_in_tab_order = change_icon;
        } else {
            item->setText(text_member(entry, "name"));
            program_list->addItem(item);
        }
    }
}

void SettingsWindow::icon_size_changed(int value)
{
    // Icons are square: one value sets both sides.
    config.set_icon_size(QSize(value, value));
    icon_size_label->setText(size_label_text("Icon Size", value));
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::spacing_changed(int value)
{
    config.set_spacing(value);
    spacing_label->setText(size_label_text("Spacing Between Icons", value));
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::program_order_changed()
{
    ordered_json programs = ordered_json::array();
    for (int row = 0; row < program_list->count(); ++row)
        programs.push_back(program_list->item(row)->data(Qt::UserRole).value<ordered_json>());
    // Rows carry full entries, so the new order needs no lookup back into config.
    replace_entries(config.stored_programs(), std::move(programs));
    config.save_config();
    dock.update_ui();
}

void SettingsWindow::run_add_sequence(const ordered_json& entry)
{
    // The entry is added to config first, then the list is rebuilt from config so the new row
    // carries the stored entry.
    config.add_program(entry);
    load_programs();
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::add_program()
{
    AddProgramDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto [name, path] = dialog.get_data();
    // A dialog that is accepted with an empty name or path adds nothing.
    if (name.isEmpty() || path.isEmpty())
        return;
    run_add_sequence(program_entry(name, path));
}

void SettingsWindow::add_windows_module()
{
    AddWindowsModuleDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto [name, icon] = dialog.get_selected_module();
    if (!name || !icon || name->isEmpty() || icon->isEmpty())
        return;
    run_add_sequence(windows_module_entry(*name, *icon));
}

void SettingsWindow::add_separator()
{
    run_add_sequence(separator_entry());
}

void SettingsWindow::add_folder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, translate(QStringLiteral("Select Folder")));
    if (folder.isEmpty())
        return;
    run_add_sequence(folder_entry(folder));
}

void SettingsWindow::remove_program()
{
    const QList<QListWidgetItem*> selected = program_list->selectedItems();
    if (selected.isEmpty()) {
        QMessageBox::warning(this, translate(QStringLiteral("No item selected")),
                             translate(QStringLiteral("Please select a program to remove.")));
        return;
    }
    // Each item's row is read only after the earlier items in the selection have been taken out,
    // so it is the item's place at that moment.
    for (QListWidgetItem* item : selected) {
        const int row = program_list->row(item);
        ordered_json& programs = config.get_programs();
        // A row with no matching config entry still loses its list item.
        if (row >= 0 && static_cast<size_t>(row) < programs.size())
            config.remove_program(programs[static_cast<size_t>(row)]);
        delete program_list->takeItem(row);
    }
    dock.update_ui();
    config.save_config();
}

void SettingsWindow::change_separator_icon(QListWidgetItem* row_item)
{
    ChangeSeparatorIconDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<QString> icon = dialog.get_selected_icon();
    if (!icon || icon->isEmpty())
        return;
    // The row's place now, which moves may have changed since the list was filled.
    const int row = program_list->row(row_item);
    // When set_entry_icon reports failure, nothing is saved and the list is not reloaded.
    if (row < 0 || !set_entry_icon(config.get_programs(), static_cast<std::size_t>(row), *icon))
        return;
    config.save_config();
    load_programs();
    dock.update_ui();
}

void SettingsWindow::edit_entry_at(int row,
                                   const std::function<std::optional<EntryEdit>(const ordered_json& entry)>& ask)
{
    if (row < 0 || static_cast<std::size_t>(row) >= config.get_programs().size())
        return;
    const auto index = static_cast<std::size_t>(row);
    // A copy, not a reference: config may change while the dialog opened by ask is running, and
    // the check below compares against the entry as it was.
    const ordered_json entry = config.get_programs()[index];
    const auto edit = ask(entry);
    // Only the entry the row stood for when the dialog opened, still there.
    ordered_json& programs = config.get_programs();
    if (!edit || index >= programs.size() || programs[index] != entry || !(*edit)(programs, index))
        return;
    config.save_config();
    load_programs();
    // The row stays the chosen one, for the next key.
    program_list->setCurrentRow(row);
    dock.update_ui();
}

void SettingsWindow::rename_entry(int row)
{
    edit_entry_at(row, [](const ordered_json& entry) -> std::optional<EntryEdit> {
        const std::optional<QString> name = ask_new_entry_name(text_member(entry, "name"));
        if (!name)
            return std::nullopt;
        // The edit is returned instead of applied, so edit_entry_at can run it only after
        // re-checking the entry; the name is captured by value.
        return [name = *name](ordered_json& programs, std::size_t index) {
            return set_entry_name(programs, index, name);
        };
    });
}

void SettingsWindow::change_entry_icon(int row)
{
    edit_entry_at(row,
                  [this](const ordered_json& entry) -> std::optional<EntryEdit> {
                      const std::optional<EntryIconChange> change = ask_new_entry_icon(entry, config.config_folder,
                                                                                        config.get_icon_size().width());
                      if (!change)
                          return std::nullopt;
                      // Only the chosen picture is captured; ::change_entry_icon names the free
                      // function, not this slot of the same name.
                      return [icon = change->picture](ordered_json& programs, std::size_t index) {
                          return ::change_entry_icon(programs, index, icon);
                      };
                  });
}
