// config.json changed outside the program while the dock runs: edited in
// place as an editor does, replaced as a sync tool does, damaged, deleted,
// unreadable. Real files, a real dock and settings window (offscreen); the
// same with the built program is in e2e_config_watcher.

#include "config_watcher.h"
#include "dock.h"
#include "dock_menu.h"
#include "folder_listing.h"
#include "modal_answer.h"
#include "program_button.h"
#include "settings_fixture.h"
#include "support.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

const QString RELOADED = QStringLiteral("[INFO] Configurações recarregadas do arquivo alterado.");
const QString DAMAGED = QStringLiteral("[WARNING] O arquivo de configurações foi alterado e está corrompido: ele não "
                                       "foi carregado e será guardado em config.json.bak antes do próximo salvamento.");
const QString REFUSED =
    QStringLiteral("[ERROR] Não foi possível salvar as configurações: o arquivo existente não pôde ser lido");
const QString BOTH_CHANGED = QStringLiteral(
    "[WARNING] O arquivo de configurações foi alterado fora do programa e as mesmas configurações foram alteradas no "
    "programa: os valores do programa foram mantidos e a versão alterada foi guardada em config.json.conflict.");

QByteArray config_with(int spacing, const char* programs)
{
    return QStringLiteral(R"({"icon_size": 32, "spacing": %1, "programs": %2})")
        .arg(spacing)
        .arg(QString::fromLatin1(programs))
        .toUtf8();
}

const char* const ONE_PROGRAM = R"([{"name": "A", "path": "/bin/true"}])";
const char* const TWO_PROGRAMS = R"([{"name": "A", "path": "/bin/true"}, {"name": "B", "path": "/bin/false"}])";
const char* const THREE_PROGRAMS =
    R"([{"name": "X", "path": "/bin/true"}, {"name": "Y", "path": "/bin/true"}, {"name": "Z", "path": "/bin/true"}])";

// Counts the timer events of an object and its children: how often a timer
// wakes it up.
class TimerWakeUps : public QObject
{
public:
    explicit TimerWakeUps(QObject& subject) : subject(subject) { qApp->installEventFilter(this); }
    ~TimerWakeUps() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            for (QObject* object = watched; object; object = object->parent()) {
                if (object == &subject) {
                    ++count;
                    break;
                }
            }
        }
        return false;
    }

private:
    QObject& subject;
};

enum class Busy { Menu, Dialog, MouseButton };

#ifdef Q_OS_UNIX
// A full disk for this process while it lives: no file may grow past
// `bytes`, and a write beyond fails with EFBIG instead of killing it.
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        previous_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit limit{bytes, previous.rlim_max};
        made = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previous_handler);
    }
    bool made = false;

private:
    rlimit previous{};
    void (*previous_handler)(int) = nullptr;
};
#endif

} // namespace

Q_DECLARE_METATYPE(Busy)

namespace {

// Long enough for a change to have been read and acted on.
void wait_past_settling()
{
    QTest::qWait(ConfigWatcher::SETTLE_MS * 3);
}

} // namespace

class TestConfigWatcher : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outside_edits_are_loaded_data();
    void outside_edits_are_loaded();
    void own_saves_load_nothing();
    void a_burst_is_read_once();
    void damaged_edit_is_kept_before_the_next_save();
    void damaged_edit_mended_before_any_save();
    void deleted_file_is_written_again_at_the_next_save();
    void unreadable_file_refuses_saves_until_readable();
    void reload_waits_for_an_open_dialog();
    void outside_edit_then_at_once_a_change_data();
    void outside_edit_then_at_once_a_change();
    void both_changed_keeps_the_outside_version();
    void failed_save_keeps_the_edit_in_memory();
    void removed_folder_is_made_again_at_the_next_save();
    void restored_folder_is_loaded_data();
    void restored_folder_is_loaded();
    void waits_for_the_user_without_a_timer_data();
    void waits_for_the_user_without_a_timer();
    void removal_from_the_menu_keeps_an_edit_made_while_it_was_open();

private:
    void edit_in_place(const QByteArray& bytes) const;
    void replace_like_a_sync_tool(const QByteArray& bytes) const;
    int spacing_on_disk() const;
    QStringList names_on_disk() const;
};

void TestConfigWatcher::init()
{
    set_up();
    home->write_config(config_with(10, ONE_PROGRAM));
    dock = std::make_unique<Dock>();
}

void TestConfigWatcher::cleanup()
{
    tear_down();
}

// Truncated and written again, the same file: an editor saving in place.
void TestConfigWatcher::edit_in_place(const QByteArray& bytes) const
{
    QFile file(home->config_file());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A new file renamed over the old one.
void TestConfigWatcher::replace_like_a_sync_tool(const QByteArray& bytes) const
{
    const QString temporary = home->config_folder() + QStringLiteral("/.config.json.sync-part");
    TempHome::write_file(temporary, bytes);
    std::error_code error;
    std::filesystem::rename(to_fs_path(temporary), to_fs_path(home->config_file()), error);
    QVERIFY2(!error, error.message().c_str());
}

int TestConfigWatcher::spacing_on_disk() const
{
    const ordered_json stored = parse_json_text(config_bytes());
    return stored.is_object() ? stored.value("spacing", -1) : -1;
}

QStringList TestConfigWatcher::names_on_disk() const
{
    QStringList names;
    const ordered_json stored = parse_json_text(config_bytes());
    if (stored.is_object() && stored.contains("programs") && stored["programs"].is_array()) {
        for (const ordered_json& entry : stored["programs"])
            names << QString::fromStdString(entry.value("name", std::string("?")));
    }
    return names;
}

void TestConfigWatcher::outside_edits_are_loaded_data()
{
    QTest::addColumn<bool>("sync_tool"); // else edited in place
    QTest::newRow("edited in place") << false;
    QTest::newRow("replaced by a sync tool") << true;
}

void TestConfigWatcher::outside_edits_are_loaded()
{
    QFETCH(bool, sync_tool);
    SettingsWindow& window = open_window();
    window.tab_widget->setCurrentIndex(2);
    StdoutCapture output;

    const QByteArray edit = R"({"icon_size": 32, "spacing": 20, "transparency": 99, "programs": )"
        + QByteArray(TWO_PROGRAMS) + "}";
    if (sync_tool)
        replace_like_a_sync_tool(edit);
    else
        edit_in_place(edit);

    QTRY_COMPARE(dock->entry_buttons().size(), std::size_t(2));
    QCOMPARE(dock->entry_buttons().at(1)->name, QStringLiteral("B"));
    QCOMPARE(dock->layout->spacing(), 20);
    // The open window shows the file's values, on the tab it was on.
    QCOMPARE(window.spacing_slider->value(), 20);
    QCOMPARE(window.transparency_slider->value(), 99);
    QCOMPARE(item_texts(*window.program_list), (QStringList{"A", "B"}));
    QCOMPARE(window.tab_widget->currentIndex(), 2);
    QCOMPARE(config_bytes(), edit); // loading writes nothing

    // The next change in the window keeps the hand edit.
    window.icon_size_slider->setValue(24);
    const ordered_json stored = parse_json_text(config_bytes());
    QCOMPARE(stored["spacing"], 20);
    QCOMPARE(stored["transparency"], 99);
    QCOMPARE(stored["programs"].size(), std::size_t(2));
    QCOMPARE(stored["icon_size"], 24);
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList{RELOADED});
}

void TestConfigWatcher::own_saves_load_nothing()
{
    SettingsWindow& window = open_window();
    QPointer<QSlider> slider = window.spacing_slider;
    StdoutCapture output;
    for (int spacing : {11, 12, 13})
        slider->setValue(spacing);
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList());
    QVERIFY(slider); // the window was not rebuilt
    QCOMPARE(spacing_on_disk(), 13);
}

void TestConfigWatcher::a_burst_is_read_once()
{
    StdoutCapture output;
    for (int spacing = 21; spacing <= 25; ++spacing) {
        edit_in_place(config_with(spacing, ONE_PROGRAM));
        QTest::qWait(20);
    }
    QTRY_COMPARE(dock->config->get_spacing(), 25);
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList{RELOADED});
}

void TestConfigWatcher::damaged_edit_is_kept_before_the_next_save()
{
    SettingsWindow& window = open_window();
    StdoutCapture output;
    const QByteArray damaged = R"({"icon_size": 32, "spacing": 30, "programs": [)";
    edit_in_place(damaged);
    wait_past_settling();
    // The same bytes written again are not a second damage.
    edit_in_place(damaged);
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList{DAMAGED});
    QCOMPARE(dock->config->get_spacing(), 10);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(1));
    QCOMPARE(config_bytes(), damaged);
    QVERIFY(!QFileInfo::exists(home->config_file() + QStringLiteral(".bak")));

    window.spacing_slider->setValue(14);
    QCOMPARE(TempHome::read_file(home->config_file() + QStringLiteral(".bak")), damaged);
    QCOMPARE(spacing_on_disk(), 14);
    QCOMPARE(parse_json_text(config_bytes())["programs"].size(), std::size_t(1));
}

void TestConfigWatcher::damaged_edit_mended_before_any_save()
{
    StdoutCapture output;
    edit_in_place(R"({"spacing": )");
    wait_past_settling();
    edit_in_place(config_with(31, TWO_PROGRAMS));
    QTRY_COMPARE(dock->config->get_spacing(), 31);
    dock->config->save_config();
    QVERIFY(!QFileInfo::exists(home->config_file() + QStringLiteral(".bak")));
    wait_past_settling();
    QCOMPARE(output.finish(), (QStringList{DAMAGED, RELOADED}));
}

void TestConfigWatcher::deleted_file_is_written_again_at_the_next_save()
{
    SettingsWindow& window = open_window();
    StdoutCapture output;
    QVERIFY(QFile::remove(home->config_file()));
    wait_past_settling();
    QVERIFY(!QFileInfo::exists(home->config_file()));
    QCOMPARE(dock->entry_buttons().size(), std::size_t(1));

    window.spacing_slider->setValue(16);
    QCOMPARE(spacing_on_disk(), 16);
    QCOMPARE(parse_json_text(config_bytes())["programs"].size(), std::size_t(1));
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList());
}

void TestConfigWatcher::unreadable_file_refuses_saves_until_readable()
{
    SettingsWindow& window = open_window();
    StdoutCapture output;
    // A folder where config.json should be: it cannot be read, by root either.
    QVERIFY(QFile::remove(home->config_file()));
    QVERIFY(QDir().mkpath(home->config_file()));
    wait_past_settling();
    window.spacing_slider->setValue(17);
    QVERIFY(QFileInfo(home->config_file()).isDir());

    // Readable and valid again: loaded, and saves go through.
    QVERIFY(QDir().rmdir(home->config_file()));
    replace_like_a_sync_tool(config_with(40, TWO_PROGRAMS));
    QTRY_COMPARE(dock->config->get_spacing(), 40);
    window.icon_size_slider->setValue(20);
    QCOMPARE(spacing_on_disk(), 40);
    QCOMPARE(parse_json_text(config_bytes())["icon_size"], 20);

    wait_past_settling();
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] Não foi possível ler o arquivo de configurações: ")),
             qPrintable(lines[0]));
    QCOMPARE(lines.mid(1), (QStringList{REFUSED, RELOADED}));
}

void TestConfigWatcher::reload_waits_for_an_open_dialog()
{
    SettingsWindow& window = open_window();
    // The edit lands while a modal box is open; loading then would pull the
    // window's controls away from under the dialog's caller.
    bool loaded_while_open = true;
    ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
        edit_in_place(config_with(33, TWO_PROGRAMS));
        wait_past_settling();
        loaded_while_open = dock->config->get_spacing() == 33;
        box->close();
    });
    QMessageBox::information(&window, QStringLiteral("Busy"), QStringLiteral("A dialog is open."));
    QVERIFY(answer.seen);
    QVERIFY(!loaded_while_open);
    QTRY_COMPARE(dock->config->get_spacing(), 33);
    QCOMPARE(window.spacing_slider->value(), 33);
}

void TestConfigWatcher::outside_edit_then_at_once_a_change_data()
{
    outside_edits_are_loaded_data();
}

void TestConfigWatcher::outside_edit_then_at_once_a_change()
{
    QFETCH(bool, sync_tool);
    SettingsWindow& window = open_window();
    StdoutCapture output;
    const QByteArray edit = config_with(20, TWO_PROGRAMS);
    if (sync_tool)
        replace_like_a_sync_tool(edit);
    else
        edit_in_place(edit);
    // No wait: the edit has not been read yet when the change saves.
    window.transparency_slider->setValue(99);

    QCOMPARE(spacing_on_disk(), 20);
    QCOMPARE(names_on_disk(), (QStringList{"A", "B"}));
    QCOMPARE(parse_json_text(config_bytes())["transparency"], 99);
    // The dock and the window show the merged settings once the change is over.
    QTRY_COMPARE(dock->entry_buttons().size(), std::size_t(2));
    QCOMPARE(dock->layout->spacing(), 20);
    QCOMPARE(window.spacing_slider->value(), 20);
    QCOMPARE(window.transparency_slider->value(), 99);
    QCOMPARE(item_texts(*window.program_list), (QStringList{"A", "B"}));
    const QByteArray saved = config_bytes();
    wait_past_settling();
    QCOMPARE(config_bytes(), saved);
    QCOMPARE(output.finish(), QStringList{RELOADED});
    QVERIFY(!QFileInfo::exists(home->config_file() + QStringLiteral(".conflict")));
}

void TestConfigWatcher::both_changed_keeps_the_outside_version()
{
    SettingsWindow& window = open_window();
    StdoutCapture output;
    // Outside: spacing and the list changed. In the program, at once: the
    // list changed too (a separator added).
    const QByteArray edit = config_with(20, TWO_PROGRAMS);
    edit_in_place(edit);
    QPushButton* add_separator = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Add Separator"))
            add_separator = button;
    }
    QVERIFY(add_separator);
    add_separator->click();

    QCOMPARE(names_on_disk(), (QStringList{"A", "Separador"}));
    QCOMPARE(spacing_on_disk(), 20);
    QCOMPARE(TempHome::read_file(home->config_file() + QStringLiteral(".conflict")), edit);
    QTRY_COMPARE(window.spacing_slider->value(), 20);
    QCOMPARE(item_texts(*window.program_list).size(), 2);
    wait_past_settling();
    QCOMPARE(output.finish(), (QStringList{BOTH_CHANGED, RELOADED}));
}

void TestConfigWatcher::failed_save_keeps_the_edit_in_memory()
{
#ifndef Q_OS_UNIX
    QSKIP("imitates a full disk with a file-size limit");
#else
    // Ten entries: a save is far longer than the log line it may print.
    QByteArray programs = "[";
    for (int i = 0; i < 10; ++i)
        programs += QStringLiteral(R"(%1{"name": "Programa %2", "path": "/usr/bin/programa-%2"})")
                        .arg(i ? QStringLiteral(", ") : QString())
                        .arg(i)
                        .toUtf8();
    home->write_config(config_with(10, (programs + "]").constData()));
    dock = std::make_unique<Dock>();
    SettingsWindow& window = open_window();
    QPointer<QSlider> slider = window.spacing_slider;
    const QByteArray before = config_bytes();
    StdoutCapture output;
    {
        // The save writes part of its new file beside config.json, then
        // fails: the folder changes, config.json does not.
        FullDisk full(256);
        QVERIFY(full.made);
        slider->setValue(18);
    }
    wait_past_settling();
    QCOMPARE(config_bytes(), before);
    QCOMPARE(dock->config->get_spacing(), 18);
    QCOMPARE(dock->layout->spacing(), 18);
    QVERIFY(slider); // the window was not rebuilt from the file
    QCOMPARE(slider->value(), 18);

    // Room again: the next change saves the edit with it.
    window.icon_size_slider->setValue(20);
    QCOMPARE(spacing_on_disk(), 18);
    QCOMPARE(parse_json_text(config_bytes())["icon_size"], 20);
    QCOMPARE(names_on_disk().size(), 10);
    wait_past_settling();
    const QStringList lines = output.finish();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("[ERROR] Não foi possível salvar as configurações: ")),
             qPrintable(lines[0]));
#endif
}

void TestConfigWatcher::removed_folder_is_made_again_at_the_next_save()
{
    SettingsWindow& window = open_window();
    StdoutCapture output;
    QVERIFY(QDir(home->config_folder()).removeRecursively());
    wait_past_settling();
    QCOMPARE(dock->entry_buttons().size(), std::size_t(1));

    window.spacing_slider->setValue(16);
    QCOMPARE(spacing_on_disk(), 16);
    QCOMPARE(names_on_disk(), QStringList{"A"});
    // Watched again: an edit in the new folder is loaded.
    wait_past_settling();
    edit_in_place(config_with(27, TWO_PROGRAMS));
    QTRY_COMPARE(dock->config->get_spacing(), 27);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(2));
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList{RELOADED});
}

void TestConfigWatcher::restored_folder_is_loaded_data()
{
    QTest::addColumn<bool>("parent_too"); // ~/.config went as well
    QTest::addColumn<bool>("moved_back"); // else copied back, folder then file
    QTest::newRow("copied back") << false << false;
    QTest::newRow("moved back") << false << true;
    QTest::newRow("its parent removed too, copied back") << true << false;
}

void TestConfigWatcher::restored_folder_is_loaded()
{
    QFETCH(bool, parent_too);
    QFETCH(bool, moved_back);
#ifdef Q_OS_WIN
    // The change notifications hold the watched folders open: under Wine the
    // folder itself can be removed, but not its parent, and no folder can be
    // renamed into the watched parent (seen there, unproven on Windows).
    if (parent_too || moved_back)
        QSKIP("watched folders are held open: their parent cannot be removed, nor a folder renamed into them");
#endif
    SettingsWindow& window = open_window();
    StdoutCapture output;
    const QString removed = parent_too ? QFileInfo(home->config_folder()).absolutePath() : home->config_folder();
    QVERIFY(QDir(removed).removeRecursively());
    wait_past_settling();

    // The backup holds three programs.
    const QByteArray backup = config_with(12, THREE_PROGRAMS);
    if (moved_back) {
        const QString staged = home->path() + QStringLiteral("/restored");
        QVERIFY(QDir().mkpath(staged));
        TempHome::write_file(staged + QStringLiteral("/config.json"), backup);
        QVERIFY(QDir().rename(staged, home->config_folder()));
    } else {
        home->write_config(backup);
    }
    QTRY_COMPARE(dock->entry_buttons().size(), std::size_t(3));
    QCOMPARE(item_texts(*window.program_list), (QStringList{"X", "Y", "Z"}));
    QCOMPARE(config_bytes(), backup); // loading writes nothing

    window.transparency_slider->setValue(77);
    QCOMPARE(names_on_disk(), (QStringList{"X", "Y", "Z"}));
    QCOMPARE(spacing_on_disk(), 12);
    QCOMPARE(parse_json_text(config_bytes())["transparency"], 77);
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList{RELOADED});
}

void TestConfigWatcher::waits_for_the_user_without_a_timer_data()
{
    QTest::addColumn<Busy>("busy");
    QTest::newRow("menu open") << Busy::Menu;
    QTest::newRow("modal dialog open") << Busy::Dialog;
    QTest::newRow("mouse button held") << Busy::MouseButton;
}

void TestConfigWatcher::waits_for_the_user_without_a_timer()
{
    QFETCH(Busy, busy);
    SettingsWindow& window = open_window();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    TimerWakeUps wake_ups(dock->config_watcher->settle);
    int spacing_while_busy = -1;
    bool settling_while_busy = false;
    const auto edit_while_busy = [&] {
        edit_in_place(config_with(33, TWO_PROGRAMS));
        for (int step = 0; step < 20; ++step) {
            QTest::qWait(ConfigWatcher::SETTLE_MS / 5);
            settling_while_busy = settling_while_busy || dock->config_watcher->settle.isActive();
        }
        spacing_while_busy = dock->config->get_spacing();
    };

    switch (busy) {
    case Busy::Menu: {
        auto* menu = new DockMenu(dock->host(), nullptr);
        menu->open_at(dock->mapToGlobal(QPoint(2, 2)));
        QCOMPARE(QApplication::activePopupWidget(), menu);
        edit_while_busy();
        QVERIFY(menu->isVisible());
        menu->close();
        break;
    }
    case Busy::Dialog: {
        ModalAnswer<QMessageBox> answer([&](QMessageBox* box) {
            edit_while_busy();
            box->close();
        });
        QMessageBox::information(&window, QStringLiteral("Busy"), QStringLiteral("A dialog is open."));
        QVERIFY(answer.seen);
        break;
    }
    case Busy::MouseButton:
        // Pressed on the dock's margin, as at the start of a drag.
        QTest::mousePress(dock->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(QGuiApplication::mouseButtons(), Qt::LeftButton);
        edit_while_busy();
        QTest::mouseRelease(dock->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        break;
    }
    QCOMPARE(spacing_while_busy, 10);
    QVERIFY(!settling_while_busy);
    // Read as soon as the user is free, without waiting for a timer.
    QTRY_COMPARE(dock->config->get_spacing(), 33);
    QCOMPARE(window.spacing_slider->value(), 33);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(2));
    QCOMPARE(wake_ups.count, 0);
}

void TestConfigWatcher::removal_from_the_menu_keeps_an_edit_made_while_it_was_open()
{
    home->write_config(config_with(10, TWO_PROGRAMS));
    dock = std::make_unique<Dock>();
    QVERIFY(QTest::qWaitForWindowExposed(dock.get()));
    StdoutCapture output;
    auto* menu = new DockMenu(dock->host(), dock->entry_buttons().at(0)); // on A
    menu->open_at(dock->mapToGlobal(dock->entry_buttons().at(0)->geometry().center()));
    QVERIFY(menu->remove_action);

    // By hand, while the menu is open: more spacing, and D added.
    edit_in_place(config_with(20, R"([{"name": "A", "path": "/bin/true"}, {"name": "B", "path": "/bin/false"}, )"
                                  R"({"name": "D", "path": "/bin/true"}])"));
    QTest::qWait(ConfigWatcher::SETTLE_MS * 2);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(2)); // not read while the menu is open
    menu->remove_action->trigger();

    QCOMPARE(spacing_on_disk(), 20);
    QCOMPARE(names_on_disk(), (QStringList{"B", "D"}));
    QCOMPARE(dock->layout->spacing(), 20);
    QTRY_COMPARE(dock->entry_buttons().size(), std::size_t(2));
    QCOMPARE(dock->entry_buttons().at(1)->name, QStringLiteral("D"));
    wait_past_settling();
    QCOMPARE(output.finish(), QStringList{RELOADED});
    QVERIFY(!QFileInfo::exists(home->config_file() + QStringLiteral(".conflict")));
}

QTEST_MAIN(TestConfigWatcher)
#include "test_config_watcher.moc"
