// The settings window of the built program, opened as a user opens it: a
// click on the dock's settings button from outside. One window at a time, a
// new one after a close, and nothing written to config.json by looking.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#ifdef ZORVANE_X11
#include "x11_session.h"

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QString SETTINGS_TITLE = QStringLiteral("Ostrel Zorvane - Dock Settings");

// A complete config.json with one program before the settings button.
const QByteArray CONFIG_BYTES = HandWrittenConfig{.programs = R"([{"name": "True", "path": "/bin/true"}])"}.bytes();

} // namespace

class SettingsWindowOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void one_window_at_a_time();

private:
    bool click_settings_button();
    QList<quint32> settings_windows() const;

    XSession session;
    XTools tools;
    HelperWindow helper;
    std::unique_ptr<ProgramHome> home;
    std::unique_ptr<ProgramRun> dock;
    QRect dock_geometry;
};

void SettingsWindowOnX11::initTestCase()
{
    const QString missing = x_test_programs_missing(tools);
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(QFileInfo(QStringLiteral(ZORVANE_BIN_DIR "/zorvane")).isExecutable(),
             "the dock is not built in " ZORVANE_BIN_DIR);
    const QString error = session.start(1024, 768);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    tools.display = session.display;

    // Something else to have the focus, so that the settings window's return
    // to the front can be seen.
    QVERIFY(helper.open(session.display));
    QTRY_VERIFY_WITH_TIMEOUT(tools.root_window_list("_NET_CLIENT_LIST").contains(helper.window), START_TIMEOUT_MS);
}

void SettingsWindowOnX11::cleanupTestCase()
{
    helper.close();
}

void SettingsWindowOnX11::init()
{
    home = std::make_unique<ProgramHome>();
    QVERIFY(home->valid());
    QVERIFY(home->write_config(CONFIG_BYTES));

    dock = std::make_unique<ProgramRun>();
    dock->start(session.display, *home);
    QVERIFY(dock->started());
    quint32 window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = tools.managed_window_of(dock->pid(), DOCK_TITLE)) != 0, START_TIMEOUT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(window).viewable, START_TIMEOUT_MS);
    dock_geometry = tools.view_of(window).geometry;
    QCOMPARE(dock_geometry.size(), QSize(114, 62)); // one program and the settings button
}

void SettingsWindowOnX11::cleanup()
{
    if (dock && QTest::currentTestFailed())
        dock->report("dock");
    dock.reset();
    home.reset();
}

bool SettingsWindowOnX11::click_settings_button()
{
    const QPoint centre = settings_button_centre(dock_geometry);
    return tools.click_at(centre.x(), centre.y());
}

// The shown settings windows of the dock's process.
QList<quint32> SettingsWindowOnX11::settings_windows() const
{
    QList<quint32> windows;
    for (quint32 window : tools.managed_windows_named(SETTINGS_TITLE)) {
        if (tools.window_pid(window) == dock->pid() && tools.view_of(window).viewable)
            windows << window;
    }
    return windows;
}

void SettingsWindowOnX11::one_window_at_a_time()
{
    const QByteArray config_before = content_and_mtime(home->config_file());

    // The first click builds the window and gives it the focus.
    QVERIFY(settings_windows().isEmpty());
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(settings_windows().size(), 1, START_TIMEOUT_MS);
    const quint32 first = settings_windows().first();
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), first, START_TIMEOUT_MS);

    // Another click while it is open brings that same window back to the
    // front; there is still one.
    QVERIFY(tools.activate(helper.window));
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(tools.active_window(), first, START_TIMEOUT_MS);
    QCOMPARE(settings_windows(), QList<quint32>{first});
    QCOMPARE(tools.managed_windows_named(SETTINGS_TITLE), QList<quint32>{first});

    // Minimised, it still counts as open: a click brings that window back
    // and builds no second one (which would outlive the close below).
    QVERIFY(tools.minimise(first));
    QTRY_VERIFY_WITH_TIMEOUT(!tools.view_of(first).viewable, START_TIMEOUT_MS);
    QVERIFY(click_settings_button());
    QTRY_VERIFY_WITH_TIMEOUT(tools.view_of(first).viewable, START_TIMEOUT_MS);
    QCOMPARE(tools.managed_windows_named(SETTINGS_TITLE), QList<quint32>{first});

    // The user makes it bigger, then closes it with Escape.
    const QSize built_size = tools.view_of(first).geometry.size();
    const QSize enlarged = built_size + QSize(120, 90);
    QVERIFY(tools.resize(first, enlarged));
    QTRY_COMPARE_WITH_TIMEOUT(tools.view_of(first).geometry.size(), enlarged, START_TIMEOUT_MS);
    QVERIFY(tools.type_keys({QStringLiteral("Escape")}));
    // Gone, and no other window of that title left behind.
    QTRY_VERIFY_WITH_TIMEOUT(tools.managed_windows_named(SETTINGS_TITLE).isEmpty(), START_TIMEOUT_MS);
    QVERIFY(dock->running());

    // The next click builds a new window, at the size its layout asks for:
    // the closed one, shown again, would come back enlarged.
    QVERIFY(click_settings_button());
    QTRY_COMPARE_WITH_TIMEOUT(settings_windows().size(), 1, START_TIMEOUT_MS);
    const quint32 second = settings_windows().first();
    QVERIFY(second != first);
    QCOMPARE(tools.view_of(second).geometry.size(), built_size);
    QCOMPARE(tools.managed_windows_named(SETTINGS_TITLE), QList<quint32>{second});

    // Looking changed nothing.
    QCOMPARE(content_and_mtime(home->config_file()), config_before);
    QVERIFY(dock->running());
    QCOMPARE(dock->output_lines(), QStringList{QStringLiteral("[INFO] Verificando se já existe uma instância do programa.")});
}

#else // ZORVANE_X11

class SettingsWindowOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(SettingsWindowOnX11)
#include "e2e_settings_window.moc"
