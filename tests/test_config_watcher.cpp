// config.json changed outside the program while the dock runs: edited in
// place as an editor does, replaced as a sync tool does, damaged, deleted,
// unreadable. Real files, a real dock and settings window (offscreen); the
// same with the built program is in e2e_config_watcher.

#include "config_watcher.h"
#include "dock.h"
#include "folder_listing.h"
#include "modal_answer.h"
#include "program_button.h"
#include "settings_fixture.h"
#include "support.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>

namespace {

const QString RELOADED = QStringLiteral("[INFO] Configurações recarregadas do arquivo alterado.");
const QString DAMAGED = QStringLiteral("[WARNING] O arquivo de configurações foi alterado e está corrompido: ele não "
                                       "foi carregado e será guardado em config.json.bak antes do próximo salvamento.");
const QString REFUSED =
    QStringLiteral("[ERROR] Não foi possível salvar as configurações: o arquivo existente não pôde ser lido");

QByteArray config_with(int spacing, const char* programs)
{
    return QStringLiteral(R"({"icon_size": 32, "spacing": %1, "programs": %2})")
        .arg(spacing)
        .arg(QString::fromLatin1(programs))
        .toUtf8();
}

const char* const ONE_PROGRAM = R"([{"name": "A", "path": "/bin/true"}])";
const char* const TWO_PROGRAMS = R"([{"name": "A", "path": "/bin/true"}, {"name": "B", "path": "/bin/false"}])";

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

private:
    void edit_in_place(const QByteArray& bytes) const;
    void replace_like_a_sync_tool(const QByteArray& bytes) const;
    int spacing_on_disk() const;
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

QTEST_MAIN(TestConfigWatcher)
#include "test_config_watcher.moc"
