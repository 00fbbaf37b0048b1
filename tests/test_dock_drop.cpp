// Files and folders dropped onto the dock: which entries a drop makes, and
// the dock's handling of the drag events (the real drag from another
// program is in e2e_dock_actions).

#include "dock.h"
#include "dock_drop.h"
#include "program_button.h"
#include "settings_fixture.h"
#include "support.h"

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QtTest>

namespace {

// Each entry is written as compact JSON with its keys in insertion order, the same way the data
// rows spell them.
QStringList entry_texts(const std::vector<ordered_json>& entries)
{
    QStringList texts;
    for (const ordered_json& entry : entries)
        texts << QString::fromStdString(entry.dump());
    return texts;
}

// Names of the config's program entries; every element is taken to be an object with a text name.
QStringList entry_names(const ordered_json& programs)
{
    QStringList names;
    for (const ordered_json& entry : programs)
        names << QString::fromStdString(entry["name"].get<std::string>());
    return names;
}

// Data whose URL list, as from another program, costs a round trip to it:
// counts how often it is asked for.
class CountingMimeData : public QMimeData
{
public:
    // Counts how many times the URL list was requested; it is mutable because retrieveData is
    // const.
    mutable int uri_list_requests = 0;

protected:
    // QMimeData asks retrieveData whenever a format's content is read, so counting here shows how
    // often the dock read the URLs.
    QVariant retrieveData(const QString& type, QMetaType preferred) const override
    {
        if (type == QLatin1String("text/uri-list"))
            ++uri_list_requests;
        return QMimeData::retrieveData(type, preferred);
    }
};

} // namespace

// Takes dock, home, open_window, config_bytes and item_texts from SettingsFixture, and set_up and
// tear_down around each test.
class TestDockDrop : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entries_for_urls_data();
    void entries_for_urls();
    void drop_inserts_at_the_marker();
    void refused_drags_change_nothing_data();
    void refused_drags_change_nothing();
    void moves_do_not_ask_the_other_program_again();

private:
    // Sends a drag entering and moving to `position`, then dropping there
    // unless `drop` is false; whether the dock accepted the move.
    bool drag(const QList<QUrl>& urls, QPoint position, Qt::DropActions actions, bool drop);

    std::unique_ptr<QTemporaryDir> files;
    // The drop action the dock last chose: taken from the move event, or from the drop when one is
    // sent. It is IgnoreAction when the drop is refused.
    Qt::DropAction chosen_action = Qt::IgnoreAction;
};

void TestDockDrop::init()
{
    // files holds a folder, a script and two desktop files: one with a name and a pt_BR
    // translation of it, and one with no Name key.
    set_up();
    files = std::make_unique<QTemporaryDir>();
    QDir(files->path()).mkpath(QStringLiteral("My Folder"));
    TempHome::write_file(files->filePath(QStringLiteral("tool.sh")), "#!/bin/sh\n");
    TempHome::write_file(files->filePath(QStringLiteral("calc.desktop")),
                         "[Desktop Entry]\nType=Application\nName=Calculator\nName[pt_BR]=Calculadora\nExec=calc\n");
    TempHome::write_file(files->filePath(QStringLiteral("nameless.desktop")), "[Desktop Entry]\nExec=calc\n");
}

void TestDockDrop::cleanup()
{
    tear_down();
    files.reset();
}

void TestDockDrop::entries_for_urls_data()
{
    // Local files by their names in the fixture folder; "DIR" in an entry
    // stands for that folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("entries"); // {"refused"}

    // A folder entry is named after the folder and carries the folder type; a file entry is named
    // after the file without its extension and has no type.
    const QString folder = R"({"name":"My Folder","path":"DIR/My Folder","type":"folder"})";
    const QString tool = R"({"name":"tool","path":"DIR/tool.sh"})";
    QTest::newRow("folder") << QStringList{"My Folder"} << "C" << QStringList{folder};
    // A trailing slash is dropped from both the name and the path.
    QTest::newRow("folder with a trailing slash") << QStringList{"My Folder/"} << "C" << QStringList{folder};
    QTest::newRow("file, named as Add Program names it") << QStringList{"tool.sh"} << "C" << QStringList{tool};
    QTest::newRow("several, in order") << QStringList{"tool.sh", "My Folder"} << "C" << QStringList{tool, folder};
#ifndef Q_OS_WIN
    QTest::newRow("menu application") << QStringList{"calc.desktop"} << "C"
                                      << QStringList{R"({"name":"Calculator","path":"DIR/calc.desktop"})"};
    // The name in the desktop file is picked by the locale passed in, here its pt_BR translation.
    QTest::newRow("menu application, Brazilian") << QStringList{"calc.desktop"} << "pt_BR.UTF-8"
                                                 << QStringList{R"({"name":"Calculadora","path":"DIR/calc.desktop"})"};
    // With no Name key the entry falls back to the file name without .desktop.
    QTest::newRow(".desktop without a name") << QStringList{"nameless.desktop"} << "C"
                                             << QStringList{R"({"name":"nameless","path":"DIR/nameless.desktop"})"};
#endif
    // Anything that is not a local file refuses the whole drop, even among usable files; a missing
    // file or an empty list is refused too.
    QTest::newRow("web link") << QStringList{"https://example.com/tool.sh"} << "C" << QStringList{"refused"};
    QTest::newRow("a web link among files") << QStringList{"tool.sh", "https://example.com/"} << "C"
                                            << QStringList{"refused"};
    QTest::newRow("file that does not exist") << QStringList{"gone"} << "C" << QStringList{"refused"};
    QTest::newRow("no URL") << QStringList{} << "C" << QStringList{"refused"};
}

void TestDockDrop::entries_for_urls()
{
    QFETCH(QStringList, files);
    QFETCH(QString, locale);
    QFETCH(QStringList, entries);
    QList<QUrl> urls;
    for (const QString& name : files)
        urls << (name.startsWith(QLatin1String("https:")) ? QUrl(name) : QUrl::fromLocalFile(this->files->filePath(name)));
    entries.replaceInStrings(QStringLiteral("DIR"), this->files->path());
    // entries_for_urls returns an empty optional for a refused drop, shown here as the single text
    // "refused".
    const auto made = ::entries_for_urls(urls, locale);
    QCOMPARE(made ? entry_texts(*made) : QStringList{"refused"}, entries);
}

bool TestDockDrop::drag(const QList<QUrl>& urls, QPoint position, Qt::DropActions actions, bool drop)
{
    // The events only point at this data, so it must outlive all three sends.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &enter);
    QDragMoveEvent move(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &move);
    // The action is recorded before any drop, so a drag without a drop still reports what the move
    // chose.
    chosen_action = move.dropAction();
    if (drop) {
        QDropEvent dropped(position, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dock.get(), &dropped);
        // A refused drop leaves the event's own action in place, so IgnoreAction is recorded
        // instead.
        chosen_action = dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }
    // The return value reflects the move, not the drop.
    return move.isAccepted();
}

void TestDockDrop::drop_inserts_at_the_marker()
{
    home->write_config(R"({"icon_size": 32, "spacing": 10, "programs": [
        {"name": "A", "path": "/bin/true"}, {"name": "B", "path": "/bin/true"}]})");
    // The settings window is opened so the test can also check that the drop reaches its program
    // list.
    SettingsWindow& window = open_window();
    // Counts writes of the config file from this point on.
    ConfigWrites writes(home->config_folder());
    const QList<QUrl> urls = {QUrl::fromLocalFile(files->filePath(QStringLiteral("tool.sh"))),
                              QUrl::fromLocalFile(files->filePath(QStringLiteral("My Folder")))};
    // Right of A's centre: between A (10-52) and B (62-104).
    const QPoint between(40, 30);

    QVERIFY(drag(urls, between, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, false));
    QVERIFY(dock->drop_target->marker->isVisible());
    // x = 40 is right of A's centre at 31, so the insertion index is 1. The marker, 4 wide, is
    // centred in the gap from 52 to 62 (52 + (10 - 4) / 2 = 55) and spans the button height from y
    // 10 to 52.
    QCOMPARE(dock->drop_target->marker->geometry(), QRect(55, 10, 4, 42));
    QCOMPARE(chosen_action, Qt::LinkAction); // never a move: the file manager would delete the file

    // Moved away, the marker goes.
    QDragLeaveEvent leave;
    QApplication::sendEvent(dock.get(), &leave);
    QVERIFY(!dock->drop_target->marker->isVisible());
    // Hovering alone writes nothing.
    QCOMPARE(writes.count(), 0);

    drag(urls, between, Qt::CopyAction | Qt::MoveAction, true);
    // Offered copy and move without link, the dock picks copy.
    QCOMPARE(chosen_action, Qt::CopyAction);
    QVERIFY(!dock->drop_target->marker->isVisible());
    // Both dropped items go in at index 1, in the order they were dragged, which pushes B to the
    // end.
    const QStringList order = {"A", "tool", "My Folder", "B"};
    QCOMPARE(entry_names(dock->config->get_programs()), order);
    // Two inserted entries cost a single write of the file.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(entry_names(ordered_json::parse(config_bytes())["programs"]), order);
    QCOMPARE(dock->entry_buttons().size(), std::size_t(4));
    QCOMPARE(dock->entry_buttons().at(2)->name, QStringLiteral("My Folder"));
    // The open settings window's list follows the dock without being reopened.
    QCOMPARE(item_texts(*window.program_list), order);
}

void TestDockDrop::refused_drags_change_nothing_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("actions");

    QTest::newRow("web link") << "https://example.com/" << int(Qt::CopyAction | Qt::LinkAction);
    // With move as the only action offered, nothing is left for the dock to choose.
    QTest::newRow("file offered for moving only") << "tool.sh" << int(Qt::MoveAction);
}

void TestDockDrop::refused_drags_change_nothing()
{
    QFETCH(QString, url);
    QFETCH(int, actions);
    // A dock with the default, empty program list; the settings window is not opened in this test.
    dock = std::make_unique<Dock>();
    const QByteArray before = config_bytes();
    ConfigWrites writes(home->config_folder());
    const QUrl target = url.startsWith(QLatin1String("https:")) ? QUrl(url)
                                                                 : QUrl::fromLocalFile(files->filePath(url));
    // The drop is sent anyway, to show that the dock ignores a drop after refusing the move.
    QVERIFY(!drag({target}, QPoint(20, 30), Qt::DropActions(actions), true));
    QVERIFY(!dock->drop_target->marker->isVisible());
    QCOMPARE(chosen_action, Qt::IgnoreAction);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(config_bytes(), before);
    // entry_buttons counts only configured entries, so an empty list means nothing was added.
    QVERIFY(dock->entry_buttons().empty());
}


void TestDockDrop::moves_do_not_ask_the_other_program_again()
{
    home->write_config(R"({"icon_size": 32, "spacing": 10, "programs": [
        {"name": "A", "path": "/bin/true"}, {"name": "B", "path": "/bin/true"}]})");
    open_window();
    ConfigWrites writes(home->config_folder());
    CountingMimeData data;
    data.setUrls({QUrl::fromLocalFile(files->filePath(QStringLiteral("tool.sh")))});
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;

    QDragEnterEvent enter(QPoint(40, 30), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &enter);
    const int on_entering = data.uri_list_requests;
    // Entering has to read the URL list at least once to decide.
    QVERIFY(on_entering > 0);
    // Eight moves pass over both buttons, and none of them may read the list again: the answer
    // from entering is reused.
    for (int x = 20; x < 100; x += 10) {
        QDragMoveEvent move(QPoint(x, 30), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dock.get(), &move);
        QVERIFY(move.isAccepted());
    }
    QCOMPARE(data.uri_list_requests, on_entering);
    QVERIFY(dock->drop_target->marker->isVisible());

    // Left and entered again, it may carry something else: asked again.
    QDragLeaveEvent leave;
    QApplication::sendEvent(dock.get(), &leave);
    // setUrls replaces the content of the same object, just as a drag source could.
    data.setUrls({QUrl(QStringLiteral("https://example.com/"))});
    const int before = data.uri_list_requests;
    QDragEnterEvent again(QPoint(40, 30), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &again);
    // Leaving drops the kept answer, so a new entry reads the URLs afresh.
    QVERIFY(data.uri_list_requests > before);
    QVERIFY(!again.isAccepted());
    QDragMoveEvent move(QPoint(40, 30), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dock.get(), &move);
    // The refusal holds for moves too, and no marker is shown.
    QVERIFY(!move.isAccepted());
    QVERIFY(!dock->drop_target->marker->isVisible());
    QCOMPARE(writes.count(), 0);
}

QTEST_MAIN(TestDockDrop)
#include "test_dock_drop.moc"
