// What a screen reader learns of the built dock and its settings window, read
// the way Orca reads it: over the accessibility bus (AT-SPI) of a session of
// the test's own, on Xvfb with openbox, with Debian's AT-SPI services and
// pyatspi. The dock's row is a tool bar of named, described buttons in the
// language of its settings; no control of any settings tab goes unnamed.

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <string>

#ifdef ZORVANE_X11
#include "x11_session.h"

namespace {

const QString DOCK_NAME = QStringLiteral("Zorvane");
const QString PROGRAM_PATH = QStringLiteral("/usr/bin/xterm");

// What a screen reader must say of the dock in one language.
struct Reading
{
    QString program; // "Program, %1"
    QString folder; // "Folder, %1"
    QString settings_name;
    QString settings_description;
    QString settings_title;
};

} // namespace

Q_DECLARE_METATYPE(Reading)

namespace {

// The roles of the controls a user tabs to and works; the name is what a
// screen reader says on reaching one.
const QSet<QString> CONTROL_ROLES = {
    QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("check box"),
    QStringLiteral("radio button"), QStringLiteral("combo box"),    QStringLiteral("slider"),
    QStringLiteral("spin button"),  QStringLiteral("list"),         QStringLiteral("list box"),
    QStringLiteral("table"),        QStringLiteral("tree"),         QStringLiteral("text"),
    QStringLiteral("entry"),        QStringLiteral("password text"),
};

// What a screen reader says a control is for: its name, or for a combo box,
// which Qt on Linux names by its current value, the label it is labelled by.
QString said_for(const AccessibleNode& control)
{
    if (control.role == QLatin1String("combo box"))
        return control.labelled_by.join(QLatin1Char(' ')).trimmed();
    return control.name.trimmed();
}

// The controls shown under `node` (the chosen tab's, not those of the tabs
// behind it) that a screen reader would meet without a word of what they
// are for, each with the path to it: `path` is where `node` is.
void collect_unnamed_controls(const AccessibleNode& node, QStringList path, QStringList& unnamed, int& controls)
{
    if (!node.has(QStringLiteral("showing")))
        return;
    path << node.label();
    if (CONTROL_ROLES.contains(node.role)) {
        ++controls;
        if (said_for(node).isEmpty())
            unnamed << path.join(QStringLiteral(" / "));
    }
    for (const AccessibleNode& child : node.children)
        collect_unnamed_controls(child, path, unnamed, controls);
}

const AccessibleNode* window_named(const AccessibleNode& application, const QString& name)
{
    for (const AccessibleNode& window : application.children)
        if (window.name == name)
            return &window;
    return nullptr;
}

// The name of the settings window's chosen tab, or an empty text: Qt names
// the tab bar after it (its tabs carry no "selected" state).
QString chosen_tab(const AccessibleNode& settings)
{
    const AccessibleNode* tabs =
        settings.find([](const AccessibleNode& node) { return node.role == QLatin1String("page tab list"); });
    return tabs ? tabs->name : QString();
}

} // namespace

class DockAccessibilityBusOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dock_is_read_as_a_tool_bar_of_named_buttons_data();
    void dock_is_read_as_a_tool_bar_of_named_buttons();
    void every_control_of_every_settings_tab_has_a_name_data();
    void every_control_of_every_settings_tab_has_a_name();

private:
    void add_languages();
    // Starts the dock in that language with a program, a separator and a
    // folder, its accessibility bridge on and talking to the test's bus:
    // its window, or 0.
    quint32 start_dock(const QString& language);
    QStringList bus_client_environment() const { return session.environment() << bus.session_variable(); }
    // The dock's tree once its row is on the bus.
    std::optional<AccessibleNode> dock_tree();

    QTemporaryDir bus_folder;
    AccessibilityBus bus;
    QString folder_path;
};

void DockAccessibilityBusOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);
    const QString missing = AccessibilityBus::missing_programs();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(bus_folder.isValid());
    const QString error = bus.start(session.environment(), bus_folder.path());
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void DockAccessibilityBusOnX11::cleanupTestCase()
{
    // Nothing of the session may outlive the test: the launcher and the
    // registry end with the session bus.
    const bool ended = bus.stop();
    session.stop();
    QVERIFY2(ended, qPrintable(QStringLiteral("an AT-SPI service outlived its session bus: ") + bus.log()));
}

void DockAccessibilityBusOnX11::init()
{
    QVERIFY(make_home());
}

void DockAccessibilityBusOnX11::cleanup()
{
    if (QTest::currentTestFailed())
        qInfo("session bus:\n%s", qPrintable(bus.log()));
    end_test();
}

void DockAccessibilityBusOnX11::add_languages()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Reading>("reading");
    QTest::newRow("English") << QStringLiteral("English")
                             << Reading{QStringLiteral("Program, %1"), QStringLiteral("Folder, %1"),
                                        QStringLiteral("Dock Settings"), QStringLiteral("Opens the settings window"),
                                        QStringLiteral("Ostrel Zorvane - Dock Settings")};
    QTest::newRow("Portuguese") << QStringLiteral("Português - Brasil")
                                << Reading{QStringLiteral("Programa, %1"), QStringLiteral("Pasta, %1"),
                                           QStringLiteral("Configurações do Dock"),
                                           QStringLiteral("Abre a janela de configurações"),
                                           QStringLiteral("Ostrel Zorvane - Configurações do Dock")};
}

quint32 DockAccessibilityBusOnX11::start_dock(const QString& language)
{
    // A name and a path beyond ASCII, as they come through the bus.
    folder_path = home->filePath(QStringLiteral("Férias"));
    if (!QDir().mkpath(folder_path))
        return 0;
    const nlohmann::json programs = nlohmann::json::array({
        {{"name", "Terminal"}, {"path", PROGRAM_PATH.toStdString()}},
        nlohmann::json::parse(R"({"name": "Separador", "path": null, "type": "separator"})"),
        {{"name", "Férias"}, {"path", folder_path.toStdString()}, {"type", "folder"}},
    });
    HandWrittenConfig config;
    config.programs = programs.dump();
    config.language = language.toStdString();
    return run_dock(config.bytes(),
                    {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"), bus.session_variable()});
}

std::optional<AccessibleNode> DockAccessibilityBusOnX11::dock_tree()
{
    return wait_for_accessible_tree(
        dock->pid(), bus_client_environment(),
        [](const AccessibleNode& application) {
            const AccessibleNode* row = window_named(application, DOCK_NAME);
            return row && row->children.size() == 4;
        },
        START_TIMEOUT_MS);
}

void DockAccessibilityBusOnX11::dock_is_read_as_a_tool_bar_of_named_buttons_data()
{
    add_languages();
}

void DockAccessibilityBusOnX11::dock_is_read_as_a_tool_bar_of_named_buttons()
{
    QFETCH(QString, language);
    QFETCH(Reading, reading);
    QVERIFY(start_dock(language));

    const std::optional<AccessibleNode> application = dock_tree();
    QVERIFY2(application, "the dock never came on the accessibility bus");
    QCOMPARE(application->role, QStringLiteral("application"));
    const AccessibleNode* row = window_named(*application, DOCK_NAME);
    QVERIFY2(row, qPrintable(QStringLiteral("no window named Zorvane in\n") + application->outline()));
    QCOMPARE(row->role, QStringLiteral("tool bar"));

    // Left to right as the row shows them: what a screen reader says on each.
    struct Read
    {
        QString role, name, description;
        bool operator==(const Read&) const = default;
    };
    QList<Read> read;
    for (const AccessibleNode& button : row->children)
        read << Read{button.role, button.name, button.description};
    const QList<Read> expected = {
        {QStringLiteral("push button"), QStringLiteral("Terminal"), reading.program.arg(PROGRAM_PATH)},
        {QStringLiteral("separator"), QString(), QString()},
        {QStringLiteral("push button"), QStringLiteral("Férias"), reading.folder.arg(folder_path)},
        {QStringLiteral("push button"), reading.settings_name, reading.settings_description},
    };
    QCOMPARE(read.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(read[i].role, expected[i].role);
        QCOMPARE(read[i].name, expected[i].name);
        QCOMPARE(read[i].description, expected[i].description);
    }
    // The keyboard never stops on a separator.
    QVERIFY(!row->children[1].has(QStringLiteral("focusable")));
    QVERIFY(row->children[0].has(QStringLiteral("focusable")));
}

void DockAccessibilityBusOnX11::every_control_of_every_settings_tab_has_a_name_data()
{
    add_languages();
}

void DockAccessibilityBusOnX11::every_control_of_every_settings_tab_has_a_name()
{
    QFETCH(QString, language);
    QFETCH(Reading, reading);
    const quint32 window = start_dock(language);
    QVERIFY(window);
    QVERIFY2(dock_tree(), "the dock never came on the accessibility bus");

    // Opened as a user opens it: a click on the gear.
    const QPoint gear = settings_button_centre(tools.view_of(window).geometry);
    QVERIFY(tools.click_at(gear.x(), gear.y()));
    const quint32 settings = wait_for_window(dock->pid(), reading.settings_title);
    QVERIFY2(settings, "the settings window did not open");
    QVERIFY(tools.activate(settings));

    // Ctrl+Tab goes round the four tabs; each is read once it is the chosen
    // one, with only its own page showing.
    QStringList tabs;
    QStringList unnamed;
    for (int step = 0; step < 4; ++step) {
        if (step > 0)
            QVERIFY(tools.type_keys({QStringLiteral("ctrl+Tab")}));
        const std::optional<AccessibleNode> application = wait_for_accessible_tree(
            dock->pid(), bus_client_environment(),
            [&](const AccessibleNode& tree) {
                // A new tab, and its page shown.
                const AccessibleNode* window = window_named(tree, reading.settings_title);
                const QString tab = window ? chosen_tab(*window) : QString();
                QStringList ignored;
                int controls = 0;
                if (window)
                    collect_unnamed_controls(*window, {}, ignored, controls);
                return !tab.isEmpty() && !tabs.contains(tab) && controls > 0;
            },
            START_TIMEOUT_MS);
        QVERIFY2(application, "the dock left the accessibility bus");
        const AccessibleNode* window = window_named(*application, reading.settings_title);
        QVERIFY2(window, qPrintable(QStringLiteral("no window named %1 in\n").arg(reading.settings_title)
                                    + application->outline()));
        const QString tab = chosen_tab(*window);
        QVERIFY2(!tab.isEmpty() && !tabs.contains(tab),
                 qPrintable(QStringLiteral("Ctrl+Tab did not go on from the tabs %1")
                                .arg(tabs.join(QStringLiteral(", ")))));
        tabs << tab;

        int controls = 0;
        collect_unnamed_controls(*window, {}, unnamed, controls);
        QVERIFY2(controls > 0, qPrintable(QStringLiteral("no control read on the tab %1").arg(tab)));
        qInfo("%s: %d controls", qPrintable(tab), controls);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("unnamed:\n") + unnamed.join(QLatin1Char('\n'))));
}

#else // ZORVANE_X11

class DockAccessibilityBusOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(DockAccessibilityBusOnX11)
#include "e2e_dock_accessibility_bus.moc"
