/*
 * Assembles the settings dialog: a tab widget with the Icons, Positioning, Customization and
 * General pages, each built by its own create_ function, under the dark style sheet and with the
 * row's undo and redo keys. Undo and redo both go through put_back_row, which reads a waiting
 * config.json change, asks the store for the step, then refreshes the list and the dock.
 * reload_tabs rebuilds every page from the store on the same tab, and reload_ui saves and starts a
 * new run, staying in the old one if that fails.
 */
#include "settings_window.h"

#include "config_watcher.h"
#include "console.h"
#include "dock.h"
#include "picture_variants.h"
#include "restart.h"
#include "row_undo_keys.h"
#include "singleton_checker.h"
#include "translator.h"

#include <QTabWidget>
#include <QVBoxLayout>

const char* const SETTINGS_STYLE_SHEET = R"(
QDialog { background-color: #1E1E1E; color: #FFFFFF; }
QLabel, QPushButton, QListWidget, QSpinBox, QSlider, QCheckBox, QRadioButton { background-color: #1E1E1E; color: #FFFFFF; }
QTabWidget::pane { border: 1px solid #007ACC; }
QTabBar::tab { background: #2E2E2E; color: #FFFFFF; padding: 10px; }
QTabBar::tab:selected { background: #007ACC; }
QPushButton { background-color: #2E2E2E; border: 1px solid #007ACC; padding: 5px; color: #FFFFFF; }
QPushButton:hover { background-color: #007ACC; }
QListWidget, QSlider, QSpinBox { background-color: #2E2E2E; color: #FFFFFF; }
QCheckBox::indicator { border: 1px solid #FFFFFF; width: 15px; height: 15px; background: #1E1E1E; }
QCheckBox::indicator:checked { background: #007ACC; }
QRadioButton::indicator { border: 1px solid #FFFFFF; width: 15px; height: 15px; background: #1E1E1E; border-radius: 7px; }
QRadioButton::indicator:checked { background: #007ACC; }
QSlider::groove:horizontal { height: 4px; background: #2E2E2E; }
QSlider::handle:horizontal { background: #007ACC; border: 1px solid #FFFFFF; width: 15px; margin: -5px 0; }
)";

SettingsWindow::SettingsWindow(ConfigManager& config, Dock& dock)
    : QDialog(nullptr)
    , config(config)
    , dock(dock)
{
    setWindowTitle(translate(QStringLiteral("Ostrel Zorvane - Dock Settings")));
    setWindowIcon(window_logo());
    raise();
    activateWindow();

    auto* layout = new QVBoxLayout;
    setLayout(layout);
    tab_widget = new QTabWidget;
    build_tabs();
    layout->addWidget(tab_widget);

    setStyleSheet(QString::fromLatin1(SETTINGS_STYLE_SHEET));
    // Made after the tabs; the shortcuts belong to this window and act wherever its focus is,
    // unless a field that keeps its own undo has it.
    row_undo_keys = new RowUndoKeys(*this, [this] { undo_row_change(); }, [this] { redo_row_change(); });
}

void SettingsWindow::undo_row_change()
{
    put_back_row(&ConfigManager::undo_row_change);
}

void SettingsWindow::redo_row_change()
{
    put_back_row(&ConfigManager::redo_row_change);
}

void SettingsWindow::put_back_row(bool (ConfigManager::*take)())
{
    // An edit of config.json that waits is read first: it ends the history.
    dock.config_watcher->read_waiting_change();
    // The store gives false when there is no step to take; the list and the dock are then left as
    // they are.
    if (!(config.*take)())
        return;
    // The list is rebuilt from the store first, then the dock shows the same row.
    load_programs();
    dock.update_ui();
}

void SettingsWindow::build_tabs()
{
    icons_tab = new QWidget;
    create_icons_tab();
    position_tab = new QWidget;
    create_position_tab();
    customization_tab = new QWidget;
    create_customization_tab();
    general_tab = new QWidget;
    create_general_tab();

    tab_widget->addTab(icons_tab, translate(QStringLiteral("Icons")));
    tab_widget->addTab(position_tab, translate(QStringLiteral("Positioning")));
    tab_widget->addTab(customization_tab, translate(QStringLiteral("Customization")));
    tab_widget->addTab(general_tab, translate(QStringLiteral("General")));
}

void SettingsWindow::reload_tabs()
{
    // Built afresh from the store, as a new window would be, on the same tab.
    const int current = tab_widget->currentIndex();
    while (tab_widget->count() > 0) {
        QWidget* page = tab_widget->widget(0);
        tab_widget->removeTab(0);
        // removeTab only takes the page off the tab bar; deleting it frees its widgets before
        // build_tabs makes new ones and sets the member pointers again.
        delete page;
    }
    build_tabs();
    // The same four tabs are added in the same order each time, so the old index names the same
    // page.
    tab_widget->setCurrentIndex(current);
}

void SettingsWindow::reload_ui()
{
    // Saved first so that the new run starts from what this window shows.
    config.save_config();
    remove_lock_file();
    QString error;
    if (start_new_run(error))
        end_process_now();
    // The old run goes on in the old language; it keeps the guard too. The
    // guard is taken back before the failure is told, so that whoever reads
    // the line finds the lock held again.
    restore_lock_file();
    print_line(QStringLiteral("[ERROR] Não foi possível reiniciar o programa: ") + error);
}
