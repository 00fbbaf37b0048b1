#include "settings_window.h"

#include "autostart.h"
#include "base_path.h"
#include "dock.h"
#include "dock_focus_key.h"
#include "picture_variants.h"
#include "shortcut_field.h"
#include "translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeySequenceEdit>
#include <QGuiApplication>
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

QLabel* centred_label(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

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
    for (const LanguageName& language : LANGUAGE_MAP)
        language_combo->addItem(QString::fromUtf8(language.display_name));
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
    focus_shortcut_field->show_state(dock.focus_key ? dock.focus_key->shortcut.state() : GlobalShortcut::State::off);
    connect(focus_shortcut_field, &ShortcutField::shortcut_changed, this, &SettingsWindow::focus_shortcut_changed);
    layout->addWidget(focus_shortcut_field);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    layout->addWidget(centred_label(QStringLiteral("\n")));
    auto* logo = centred_label(QString());
    const QPixmap logo_picture =
        picture_for_ratio(join_base_path(QStringLiteral("assets/ostrel/logo_text.png")), qApp->devicePixelRatio());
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
    reload_ui();
}

void SettingsWindow::start_at_login_changed(bool checked)
{
    if (set_autostart_enabled(checked))
        return;
    // Failed (and logged): the box goes back to what is really there.
    const QSignalBlocker blocker(start_at_login_checkbox);
    start_at_login_checkbox->setChecked(is_autostart_enabled());
}

void SettingsWindow::focus_shortcut_changed(const QString& portable_text)
{
    config.set_focus_shortcut(portable_text);
    if (dock.focus_key) {
        dock.focus_key->apply_setting();
        focus_shortcut_field->show_state(dock.focus_key->shortcut.state());
    }
    config.save_config();
}

void SettingsWindow::show_acknowledgements()
{
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(translate(QStringLiteral("Acknowledgements")));
    box.setWindowIcon(window_logo());
    box.setTextFormat(Qt::PlainText);
    box.setText(credits_text());
    box.setStandardButtons(QMessageBox::Close);
    box.exec();
}
