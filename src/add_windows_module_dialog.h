#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QRadioButton;

// Lets the user pick one of the four Windows modules for a new dock entry.
// Created for one use and run with exec().
class AddWindowsModuleDialog : public QDialog
{
    Q_OBJECT

public:
    AddWindowsModuleDialog();

    // The chosen module's name and its icon's absolute path, in this order;
    // both empty unless Add was pressed with a module chosen.
    std::pair<std::optional<QString>, std::optional<QString>> get_selected_module() const;

    // Module name and absolute icon path, in the order the buttons show.
    // The names are the same in every language: they are stored as the
    // entry's name and path, and the dock recognises the module by its path.
    std::vector<std::pair<QString, QString>> modules;
    QHash<QString, QRadioButton*> radio_buttons;
    std::optional<QString> selected_module;

public slots:
    void validate_and_accept();
};
