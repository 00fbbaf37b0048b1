#pragma once

#include <QString>

#include <nlohmann/json.hpp>

class ProgramButton;
class QWidget;

using ordered_json = nlohmann::ordered_json;

// What assistive technologies (a screen reader, Windows' UI Automation,
// AT-SPI) learn of the dock: the window is a tool bar named "Zorvane", each
// launcher a push button named after its entry and described by its kind
// and target, a separator a separator, the settings button "Dock Settings"
// (whose tooltip stays the dock's own "Configurações").

// The kind and target of a launcher's entry, translated: "Program,
// /usr/bin/xterm", "Folder, /home/x", "Windows module". Empty for a
// separator.
QString entry_description(const ordered_json& entry);

// Each is called once on a widget that has just been made, before anything
// has asked for its accessible interface: Qt keeps the first interface it
// makes for a widget.
void describe_dock_window(QWidget& dock);
void describe_entry_button(ProgramButton& button, const ordered_json& entry);
void describe_settings_button(ProgramButton& button);
