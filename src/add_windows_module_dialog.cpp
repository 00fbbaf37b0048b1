/*
 * Shows one radio button per module from windows_modules(), keyed by module name in radio_buttons.
 * Add records the checked module's name in selected_module and closes the dialog.
 * get_selected_module then pairs that name with its icon path from modules. The stored list fixes
 * both the order of the buttons and the order of every lookup.
 */
#include "add_windows_module_dialog.h"

#include "dock_entries.h"
#include "picture_variants.h"
#include "translator.h"

#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char* const STYLE_SHEET = R"(
QDialog { background-color: #1E1E1E; color: #FFFFFF; }
QLabel, QRadioButton, QPushButton { background-color: #1E1E1E; color: #FFFFFF; }
QPushButton { background-color: #2E2E2E; border: 1px solid #007ACC; padding: 5px; color: #FFFFFF; }
QPushButton:hover { background-color: #007ACC; }
QRadioButton::indicator { border: 1px solid #FFFFFF; width: 15px; height: 15px; background: #1E1E1E; border-radius: 7px; }
QRadioButton::indicator:checked { background: #007ACC; }
)";

} // namespace

AddWindowsModuleDialog::AddWindowsModuleDialog()
    : QDialog()
{
    setWindowTitle(translate(QStringLiteral("Add Windows Module")));
    setWindowIcon(window_logo());

    auto* layout = new QVBoxLayout(this);

    modules = windows_modules();

    // Children of one parent and auto-exclusive: at most one is checked.
    for (const auto& [name, icon] : modules) {
        auto* button = new QRadioButton(name, this);
        button->setAutoExclusive(true);
        // Inserting a name that is already present replaces the earlier button in the hash.
        radio_buttons.insert(name, button);
        layout->addWidget(button);
    }

    auto* add_button = new QPushButton(translate(QStringLiteral("Add")));
    connect(add_button, &QPushButton::clicked, this, &AddWindowsModuleDialog::validate_and_accept);
    layout->addWidget(add_button);

    setStyleSheet(QString::fromLatin1(STYLE_SHEET));
}

void AddWindowsModuleDialog::validate_and_accept()
{
    for (const auto& [name, icon] : modules) {
        // The buttons are scanned in the modules' order, and the first checked one is taken.
        if (radio_buttons.value(name)->isChecked()) {
            selected_module = name;
            accept();
            return;
        }
    }
    // Nothing chosen: the dialog waits for a choice, without a message.
    selected_module.reset();
}

std::pair<std::optional<QString>, std::optional<QString>> AddWindowsModuleDialog::get_selected_module() const
{
    if (!selected_module)
        return {std::nullopt, std::nullopt};
    // The name is matched against modules again so that the icon returned is the one the list
    // holds; a name not in the list comes back with no icon.
    for (const auto& [name, icon] : modules) {
        if (name == *selected_module)
            return {name, icon};
    }
    return {selected_module, std::nullopt};
}
