// config.json changed by hand and by a sync tool while the built dock runs
// on Xvfb with openbox: the dock shows each valid version, keeps a damaged
// one in config.json.bak before its next save, and never writes its old
// settings over an edit.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#ifdef ZORVANE_X11
#include "json_text.h"
#include "support.h"
#include "x11_session.h"

#include <cstdio>

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QString RELOADED = QStringLiteral("[INFO] Configurações recarregadas do arquivo alterado.");
const QString DAMAGED = QStringLiteral("[WARNING] O arquivo de configurações foi alterado e está corrompido: ele não "
                                       "foi carregado e será guardado em config.json.bak antes do próximo salvamento.");

std::string programs(const QStringList& names)
{
    std::string list = "[";
    for (const QString& name : names)
        list += std::string(list.size() > 1 ? ", " : "") + R"({"name": ")" + name.toStdString()
            + R"(", "path": "/bin/true"})";
    return list + "]";
}

} // namespace

class ConfigWatcherOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void edits_while_the_dock_runs();
    void edit_while_the_menu_is_open();

private:
    QSize dock_size();

    QRect dock_geometry;
};

void ConfigWatcherOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);
    QVERIFY(make_home());
}

void ConfigWatcherOnX11::cleanupTestCase()
{
    end_test();
    session.stop();
}

QSize ConfigWatcherOnX11::dock_size()
{
    const quint32 window = tools.managed_window_of(dock->pid(), DOCK_TITLE);
    const WindowView view = window ? tools.view_of(window) : WindowView{};
    dock_geometry = view.viewable ? view.geometry : QRect();
    return dock_geometry.size();
}

void ConfigWatcherOnX11::edits_while_the_dock_runs()
{
    QVERIFY(run_dock(HandWrittenConfig{.programs = programs({"A"})}.bytes()));
    QTRY_COMPARE_WITH_TIMEOUT(dock_size(), QSize(114, 62), START_TIMEOUT_MS);

    // By hand, in place: one more launcher.
    {
        QFile file(home->config_file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(HandWrittenConfig{.programs = programs({"A", "B"})}.bytes());
    }
    QTRY_COMPARE_WITH_TIMEOUT(dock_size(), QSize(166, 62), START_TIMEOUT_MS);
    QVERIFY(dock->output_lines().contains(RELOADED));

    // A broken edit: not loaded, not overwritten by looking.
    const QByteArray broken = HandWrittenConfig{.programs = programs({"A", "B", "C"})}.bytes().chopped(5);
    QVERIFY(home->write_config(broken));
    QTRY_VERIFY_WITH_TIMEOUT(dock->output_lines().contains(DAMAGED), START_TIMEOUT_MS);
    QCOMPARE(dock_size(), QSize(166, 62));
    QCOMPARE(file_bytes(home->config_file()), broken);

    // The next change made on the dock (A removed through its menu) keeps
    // the broken bytes first, then saves what the dock shows.
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(dock_geometry.x() + 31),
                            QString::number(dock_geometry.y() + 31), QStringLiteral("click"), QStringLiteral("3")}));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.popup_of(dock->pid()).isEmpty(), START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(dock_size(), QSize(114, 62), START_TIMEOUT_MS);
    QCOMPARE(file_bytes(home->config_file() + QStringLiteral(".bak")), broken);
    QVERIFY(file_bytes(home->config_file()).contains(R"("name": "B")"));
    QVERIFY(!file_bytes(home->config_file()).contains(R"("name": "A")"));

    // A sync tool puts another version in place: three launchers.
    const QString part = home->config_folder() + QStringLiteral("/.config.json.part");
    TempHome::write_file(part, HandWrittenConfig{.programs = programs({"X", "Y", "Z"})}.bytes());
    QVERIFY(std::rename(QFile::encodeName(part).constData(), QFile::encodeName(home->config_file()).constData()) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(dock_size(), QSize(218, 62), START_TIMEOUT_MS);
    QCOMPARE(dock->output_lines().count(RELOADED), 2);
    QCOMPARE(dock->output_lines().count(DAMAGED), 1);
    QVERIFY(dock->running());
}

void ConfigWatcherOnX11::edit_while_the_menu_is_open()
{
    dock.reset();
    QVERIFY(run_dock(HandWrittenConfig{.programs = programs({"A", "B"})}.bytes()));
    QTRY_COMPARE_WITH_TIMEOUT(dock_size(), QSize(166, 62), START_TIMEOUT_MS);

    // The menu of A, opened with a right-click and left open.
    QVERIFY(tools.succeeds({QStringLiteral("mousemove"), QString::number(dock_geometry.x() + 31),
                            QString::number(dock_geometry.y() + 31), QStringLiteral("click"), QStringLiteral("3")}));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.popup_of(dock->pid()).isEmpty(), START_TIMEOUT_MS);

    // Meanwhile, by hand: spacing 10 to 20, and D added.
    QByteArray edit = HandWrittenConfig{.programs = programs({"A", "B", "D"})}.bytes();
    edit.replace(R"("spacing": 10)", R"("spacing": 20)");
    {
        QFile file(home->config_file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(edit), edit.size());
    }
    QTest::qWait(1000);
    QVERIFY(!tools.popup_of(dock->pid()).isEmpty());
    QCOMPARE(dock_size(), QSize(166, 62)); // nothing rebuilt under the open menu

    // "Remove from Dock": A goes, the hand edit stays.
    QVERIFY(tools.type_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(dock_size(), QSize(186, 62), START_TIMEOUT_MS); // B and D, 20 apart
    const nlohmann::ordered_json stored = parse_json_text(file_bytes(home->config_file()));
    QVERIFY(stored.is_object() && stored["programs"].is_array());
    QCOMPARE(stored["spacing"], 20);
    QStringList names;
    for (const auto& entry : stored["programs"])
        names << QString::fromStdString(entry.value("name", std::string()));
    QCOMPARE(names, (QStringList{"B", "D"}));
    QVERIFY(!QFileInfo::exists(home->config_file() + QStringLiteral(".conflict")));
    const QStringList lines = dock->output_lines();
    QCOMPARE(lines.count(RELOADED), 1);
    for (const QString& line : lines)
        QVERIFY2(!line.startsWith(QStringLiteral("[WARNING]")) && !line.startsWith(QStringLiteral("[ERROR]")),
                 qPrintable(line));
    QVERIFY(dock->running());
}

#else // ZORVANE_X11

class ConfigWatcherOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(ConfigWatcherOnX11)
#include "e2e_config_watcher.moc"
