/*
 * Builds the general settings tab and handles its actions: language, start at login, the global
 * shortcut that focuses the dock, export and import of settings, and an about section with an
 * acknowledgements box. Language and start at login take effect at once, through the translator
 * and the system's autostart. The shortcut is stored in config and reapplied to the dock's focus
 * key when one exists. Import reads a file, turns away unreadable or damaged ones, replaces the
 * settings and then has the config watcher announce a reload, the same way a hand edit of the
 * config file would.
 */
#include "settings_window.h"

#include "autostart.h"
#include "base_path.h"
#include "config_watcher.h"
#include "console.h"
#include "dock.h"
#include "dock_focus_key.h"
#include "entry_icon_folder.h"
#include "picture_variants.h"
#include "settings_transfer.h"
#include "shortcut_field.h"
#include "translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QKeySequenceEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <curl/curlver.h>
#include <nlohmann/json.hpp>

namespace {

const QString MAKER_ADDRESS = QStringLiteral("ostrel.example");
const QString MAKER_EMAIL = QStringLiteral("contact@ostrel.example");

// The pictures of assets/backgrounds, all drawn by the project's generator.
const char* const BACKGROUND_PATTERNS[] = {"Fancy Cushion", "Carbon", "Hexagons", "Waves",
                                           "Brushed Metal", "Perforated", "Wood"};

// Offered in the home folder, where the user looks for it first.
const QString EXPORT_FILE_NAME = QStringLiteral("zorvane-settings.json");

// Two filters joined by ";;", which is the separator QFileDialog uses between filter entries; only
// the descriptions are translated.
QString settings_file_filter()
{
    return translate(QStringLiteral("Settings (*.json)")) + QStringLiteral(";;")
        + translate(QStringLiteral("All Files (*)"));
}

QLabel* centred_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Builds the plain-text credits: a heading, each library as a quoted "name==version" line, then
// the credits for the background patterns. The versions come from the libraries' own macros at
// build time. With three libraries, lines one and two end in a comma and the third does not,
// because i + 1 < 3 fails only for i = 2.
QString credits_text()
{
    QStringList lines = {QStringLiteral("Libraries:"), QString()};
    const QStringList libraries = {
        QStringLiteral("Qt==") + QString::fromLatin1(QT_VERSION_STR),
        QStringLiteral("nlohmann-json==%1.%2.%3")
            .arg(NLOHMANN_JSON_VERSION_MAJOR)
            .arg(NLOHMANN_JSON_VERSION_MINOR)
            .arg(NLOHMANN_JSON_VERSION_PATCH),
        QStringLiteral("libcurl==") + QString::fromLatin1(LIBCURL_VERSION),
    };
    for (int i = 0; i < libraries.size(); ++i)
        lines << QLatin1Char('"') + libraries[i] + QLatin1Char('"') + (i + 1 < libraries.size() ? "," : "");
    lines << QString() << QStringLiteral("Background Images Credits:") << QString()
          << QStringLiteral("Zorvane Patterns, drawn by the program's own generator (https://%1/patterns)")
                 .arg(MAKER_ADDRESS);
    for (const char* pattern : BACKGROUND_PATTERNS)
        lines << QString::fromLatin1(pattern) + QStringLiteral(" by Ostrel Software");
    return lines.join(QLatin1Char('\n'));
}

void SettingsWindow::create_general_tab()
{
    auto* layout = new QVBoxLayout;
    auto* language_label = new QLabel(translate(QStringLiteral("Language:")));
    layout->addWidget(language_label);

    language_combo = new QComboBox;
    language_label->setBuddy(language_combo);
    // The combo lists each language by its display name, and that name is also the text passed to
    // config and set_language when the choice changes.
    for (const LanguageName& language : LANGUAGE_MAP)
        language_combo->addItem(QString::fromUtf8(language.display_name));
    // setCurrentText selects the item whose text matches the stored language; a stored name
    // missing from LANGUAGE_MAP leaves the first item current. The connection is made afterwards,
    // so this does not call language_changed.
    language_combo->setCurrentText(config.get_language());
    connect(language_combo, &QComboBox::currentTextChanged, this, &SettingsWindow::language_changed);
    layout->addWidget(language_combo);

    // The system's own state, not a stored setting: a change made elsewhere shows.
    start_at_login_checkbox = new QCheckBox(translate(QStringLiteral("Start at login")));
    start_at_login_checkbox->setChecked(is_autostart_enabled());
    connect(start_at_login_checkbox, &QCheckBox::toggled, this, &SettingsWindow::start_at_login_changed);
    layout->addWidget(start_at_login_checkbox);

    auto* shortcut_label = new QLabel(translate(QStringLiteral("Shortcut to the dock:")));
    layout->addWidget(shortcut_label);
    focus_shortcut_field = new ShortcutField(config.get_focus_shortcut());
    shortcut_label->setBuddy(focus_shortcut_field->edit);
    focus_shortcut_field->set_accessible_name(shortcut_label->text());
    // When the dock has no focus key, the field shows the shortcut as off.
    focus_shortcut_field->show_state(dock.focus_key ? dock.focus_key->shortcut.state() : GlobalShortcut::State::off);
    connect(focus_shortcut_field, &ShortcutField::shortcut_changed, this, &SettingsWindow::focus_shortcut_changed);
    layout->addWidget(focus_shortcut_field);

    auto* transfer_row = new QHBoxLayout;
    export_settings_button = new QPushButton(translate(QStringLiteral("Export Settings…")));
    // Named without the ellipsis, which a screen reader would spell out.
    export_settings_button->setAccessibleName(translate(QStringLiteral("Export Settings")));
    connect(export_settings_button, &QPushButton::clicked, this, &SettingsWindow::export_settings);
    transfer_row->addWidget(export_settings_button);
    import_settings_button = new QPushButton(translate(QStringLiteral("Import Settings…")));
    import_settings_button->setAccessibleName(translate(QStringLiteral("Import Settings")));
    connect(import_settings_button, &QPushButton::clicked, this, &SettingsWindow::import_settings);
    transfer_row->addWidget(import_settings_button);
    layout->addLayout(transfer_row);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    // The newline labels only add empty vertical space around the logo.
    layout->addWidget(centred_label(QStringLiteral("\n")));
    auto* logo = centred_label(QString());
    const QPixmap logo_picture =
        picture_for_ratio(join_base_path(QStringLiteral("assets/ostrel/logo_text.png")), qApp->devicePixelRatio());
    // A missing picture leaves the logo label empty instead of failing.
    if (!logo_picture.isNull())
        logo->setPixmap(logo_picture);
    layout->addWidget(logo);
    layout->addWidget(centred_label(QStringLiteral("\n")));
    layout->addWidget(centred_label(QStringLiteral("Ostrel Zorvane ") + QStringLiteral(ZORVANE_VERSION)));
    layout->addWidget(centred_label(MAKER_ADDRESS));
    layout->addWidget(centred_label(translate(QStringLiteral("Contact:")) + QLatin1Char(' ') + MAKER_EMAIL));
    layout->addWidget(centred_label(translate(QStringLiteral("This version is totally free to use"))));

    auto* acknowledgements = new QPushButton(translate(QStringLiteral("Acknowledgements")));
    connect(acknowledgements, &QPushButton::clicked, this, &SettingsWindow::show_acknowledgements);
    layout->addWidget(acknowledgements);

    general_tab->setLayout(layout);
}

void SettingsWindow::language_changed(const QString& text)
{
    config.set_language(text); // saves by itself
    set_language(text);
    QMessageBox::information(this, translate(QStringLiteral("Restart Required")),
                             translate(QStringLiteral("The application needs to be restarted.")));
    // The message box is modal, so reload_ui runs only after the user has closed it.
    reload_ui();
}

void SettingsWindow::start_at_login_changed(bool checked)
{
    if (set_autostart_enabled(checked))
        return;
    // Failed (and logged): the box goes back to what is really there.
    const QSignalBlocker blocker(start_at_login_checkbox);
    // With the blocker in place, setChecked does not emit toggled, so this slot is not re-entered
    // to retry the change that just failed; the blocker is released when the function returns.
    start_at_login_checkbox->setChecked(is_autostart_enabled());
}

void SettingsWindow::focus_shortcut_changed(const QString& portable_text)
{
    config.set_focus_shortcut(portable_text);
    // Without a focus key, the portable text is only stored and saved; nothing is applied or
    // shown.
    if (dock.focus_key) {
        dock.focus_key->apply_setting();
        focus_shortcut_field->show_state(dock.focus_key->shortcut.state());
    }
    config.save_config();
}

void SettingsWindow::export_settings()
{
    // The save dialog starts in the home folder with the suggested export file name already filled
    // in.
    const QString path = QFileDialog::getSaveFileName(this, translate(QStringLiteral("Export Settings")),
                                                      QDir::home().filePath(EXPORT_FILE_NAME), settings_file_filter());
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        export_settings_to_path(path);
}

void SettingsWindow::export_settings_to_path(const QString& path)
{
    QString error;
    // export_settings_to reports failure through its return value and fills error, and the warning
    // shows that error.
    if (!export_settings_to(config, path, error))
        QMessageBox::warning(this, translate(QStringLiteral("Export Settings")),
                             translate(QStringLiteral("The settings could not be exported: %1")).arg(error));
}

void SettingsWindow::import_settings()
{
    const QString path = QFileDialog::getOpenFileName(this, translate(QStringLiteral("Import Settings")),
                                                      QDir::homePath(), settings_file_filter());
    if (!path.isEmpty())
        import_settings_from_path(path);
}

void SettingsWindow::import_settings_from_path(const QString& path)
{
    const QString title = translate(QStringLiteral("Import Settings"));
    // Unreadable and damaged files are turned away, each with its own message, before anything
    // changes; any other state goes on to replacement.
    ImportedSettings imported = read_imported_settings(path);
    if (imported.state == ImportedSettings::State::unreadable) {
        QMessageBox::warning(this, title,
                             translate(QStringLiteral("This file could not be read: %1")).arg(imported.error));
        return;
    }
    if (imported.state == ImportedSettings::State::damaged) {
        QMessageBox::warning(this, title,
                             translate(QStringLiteral("This file holds no Zorvane settings: it is damaged, nested "
                                                      "too deeply or not a JSON object. Nothing was changed.")));
        return;
    }
    find_pictures_here(imported.map, base_path(), entry_icons_folder(config.config_folder));
    // Read before the replacement, so that a language change brought in by the import can be
    // noticed afterwards and the restart notice shown.
    const QString language_before = config.get_language();
    // The map is moved into replace_settings and is not used again; on a false result the method
    // stops before the reload and the language check.
    if (!replace_settings(config, std::move(imported.map))) {
        QMessageBox::warning(this, title,
                             translate(QStringLiteral("The imported settings could not be saved, so nothing was "
                                                      "changed.")));
        return;
    }
    // Logs the import's source path and the name of the file where the earlier settings were kept.
    print_line(QStringLiteral("[INFO] Configurações importadas de %1; as anteriores foram guardadas em %2")
                   .arg(path, QString::fromLatin1(SETTINGS_BEFORE_IMPORT_FILE)));
    // Shown the way an edit of config.json by hand is, so that whatever
    // follows such a reload follows an import too. The rebuild of the tabs
    // takes this very button: it runs once its click is over.
    ConfigWatcher* watcher = dock.config_watcher;
    // A queued invocation only posts the emission to the event loop, so reloaded fires after this
    // slot and the button's click have returned.
    QMetaObject::invokeMethod(watcher, [watcher] { emit watcher->reloaded(); }, Qt::QueuedConnection);
    if (config.get_language() != language_before)
        QMessageBox::information(
            this, translate(QStringLiteral("Restart Required")),
            translate(QStringLiteral("The imported language takes effect the next time Zorvane starts.")));
}

void SettingsWindow::show_acknowledgements()
{
    // The box is built step by step so that the window icon and text format can be set; plain text
    // shows the credits as written, without interpreting any markup.
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(translate(QStringLiteral("Acknowledgements")));
    box.setWindowIcon(window_logo());
    box.setTextFormat(Qt::PlainText);
    box.setText(credits_text());
    box.setStandardButtons(QMessageBox::Close);
    box.exec();
}
