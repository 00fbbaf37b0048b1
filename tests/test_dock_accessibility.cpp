// What assistive technologies read of the dock: the window, each launcher,
// a separator and the settings button, through Qt's accessibility
// interfaces (the ones AT-SPI and UI Automation are served from), in two
// languages.

#include "base_path.h"
#include "dock.h"
#include "dock_accessibility.h"
#include "program_button.h"
#include "support.h"
#include "translator.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// One button of the row, as a screen reader should get it.
struct ReadButton
{
    // Role the accessible interface must report: Button for launchers and the settings button,
    // Separator for a separator.
    QAccessible::Role role;
    QString name;
    QString description;
    // Whether the button takes keyboard focus; checked both in the reported state and in the
    // widget's focus policy, and the two must agree.
    bool focusable;
};

} // namespace

// Registers the list type with Qt's meta-type system so that a QTest data column can hold it.
Q_DECLARE_METATYPE(QList<ReadButton>)

class TestDockAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void row_reads_as_a_tool_bar_of_named_buttons_data();
    void row_reads_as_a_tool_bar_of_named_buttons();
    void descriptions_by_kind_data();
    void descriptions_by_kind();
    void rebuilt_row_is_described_again();

private:
    // The program's own catalogue of `code`, under the test's base folder.
    void install_catalogue(const QString& code);

    std::unique_ptr<QTemporaryDir> base;
    std::unique_ptr<TempHome> home;
};

void TestDockAccessibility::init()
{
    home.reset(); // restores HOME before the next fixture takes it over
    base = std::make_unique<QTemporaryDir>();
    home = std::make_unique<TempHome>();
    set_base_path(base->path());
    // The catalogue folder is made here so that install_catalogue can copy into it; the translator
    // reads the chosen language's file from this folder.
    QDir(base->path()).mkpath(QStringLiteral("translations"));
    // A translator kept from an earlier test still points into that test's deleted folder, so it
    // is moved to this one.
    if (Translator::_instance)
        Translator::_instance->translations_folder = join_base_path(QStringLiteral("translations"));
}

void TestDockAccessibility::install_catalogue(const QString& code)
{
    const QString name = QStringLiteral("translations/%1.json").arg(code);
    // The catalogue is copied from the source tree, whose path the build passes in as
    // ZORVANE_SOURCE_DIR; if the copy fails, it is recorded as a test failure.
    QVERIFY(QFile::copy(QStringLiteral(ZORVANE_SOURCE_DIR "/") + name, base->filePath(name)));
}

void TestDockAccessibility::row_reads_as_a_tool_bar_of_named_buttons_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<ReadButton>>("expected");
    // Expected children in row order: the four configured entries, then the settings button. The
    // separator reads with an empty name and description and takes no focus. The My Computer entry
    // reads as a module, not a program, because its path names a Windows module.
    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("en")
                             << QList<ReadButton>{
                                    {QAccessible::Button, "XTerm", "Program, /usr/bin/xterm", true},
                                    {QAccessible::Separator, "", "", false},
                                    {QAccessible::Button, "x", "Folder, /home/x", true},
                                    {QAccessible::Button, "My Computer", "Windows module", true},
                                    {QAccessible::Button, "Dock Settings", "Opens the settings window", true},
                                };
    // Only the descriptions and the settings button's name change with the language; entry names
    // come from the config unchanged.
    QTest::newRow("French") << QStringLiteral("Français") << QStringLiteral("fr")
                            << QList<ReadButton>{
                                   {QAccessible::Button, "XTerm", "Programme, /usr/bin/xterm", true},
                                   {QAccessible::Separator, "", "", false},
                                   {QAccessible::Button, "x", "Dossier, /home/x", true},
                                   {QAccessible::Button, "My Computer", "Module Windows", true},
                                   {QAccessible::Button, QString::fromUtf8("Paramètres du Dock"),
                                    QString::fromUtf8("Ouvre la fenêtre des paramètres"), true},
                               };
}

void TestDockAccessibility::row_reads_as_a_tool_bar_of_named_buttons()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QList<ReadButton>, expected);
    install_catalogue(code);
    // The language is stored by its display name, which selects the catalogue installed just
    // before.
    home->write_config(QStringLiteral(R"({"language": "%1", "programs": [
        {"name": "XTerm", "path": "/usr/bin/xterm"},
        {"name": "Separador", "path": null, "type": "separator", "icon": "assets/seps/sep_1.png"},
        {"name": "x", "path": "/home/x", "type": "folder"},
        {"name": "My Computer", "path": "My Computer", "icon": "assets/my_computer.png"}
    ]})")
                           .arg(language)
                           .toUtf8());
    Dock dock;

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&dock);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::ToolBar);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Zorvane"));
    // The tool bar has one child per button, settings included, so five here.
    QCOMPARE(window->childCount(), expected.size());

    for (int i = 0; i < expected.size(); ++i) {
        const ReadButton& want = expected[i];
        auto* button = qobject_cast<ProgramButton*>(dock.layout->itemAt(i)->widget());
        QVERIFY(button);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
        QVERIFY(read);
        // The tool bar's children are the row's buttons, in the row's order.
        QCOMPARE(window->child(i)->object(), button);
        QCOMPARE(read->parent()->object(), &dock);
        const QString context = QStringLiteral("button %1").arg(i);
        // The role goes through QVERIFY2 so that a failure names the button's index.
        QVERIFY2(read->role() == want.role, qPrintable(context));
        QCOMPARE(read->text(QAccessible::Name), want.name);
        QCOMPARE(read->text(QAccessible::Description), want.description);
        // Focus must agree between what is reported and the widget's focus policy, so keyboard
        // users reach exactly the buttons a reader announces as focusable.
        QCOMPARE(bool(read->state().focusable), want.focusable);
        QCOMPARE(button->focusPolicy() != Qt::NoFocus, want.focusable);
        // A button is something to press; a separator offers nothing to do.
        const QStringList actions = read->actionInterface() ? read->actionInterface()->actionNames() : QStringList();
        QCOMPARE(actions.contains(QAccessibleActionInterface::pressAction()), want.role == QAccessible::Button);
    }
    // The settings button keeps its own tooltip; only what is read changes.
    auto* settings = qobject_cast<ProgramButton*>(dock.layout->itemAt(expected.size() - 1)->widget());
    // The tooltip stays in Portuguese whichever of English or French is selected.
    QCOMPARE(settings->toolTip(), QStringLiteral("Configurações"));
}

void TestDockAccessibility::descriptions_by_kind_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("description");
    // Each row is one raw config element and the English description it should read with.
    QTest::newRow("program") << QByteArray(R"({"name": "Shell", "path": "/bin/sh"})")
                             << QStringLiteral("Program, /bin/sh");
    // The kind comes from the type key alone, so a path that is a folder on disk still reads as a
    // program.
    QTest::newRow("program that is a folder on disk, without the folder type")
        << QByteArray(R"({"name": "tmp", "path": "/tmp"})") << QStringLiteral("Program, /tmp");
    QTest::newRow("folder") << QByteArray(R"({"name": "Public", "path": "C:/Users/Public", "type": "folder"})")
                            << QStringLiteral("Folder, C:/Users/Public");
    // A path that exactly names a Windows module reads as a module, and the path is left out of
    // the text.
    QTest::newRow("every Windows module") << QByteArray(R"({"name": "Bin", "path": "Recycle Bin"})")
                                          << QStringLiteral("Windows module");
    // Matching is case-sensitive, so a lowercased module name is an ordinary program.
    QTest::newRow("module names are exact") << QByteArray(R"({"name": "x", "path": "recycle bin"})")
                                            << QStringLiteral("Program, recycle bin");
    // The %1 inside the path is kept as it is, not replaced as a QString::arg placeholder.
    QTest::newRow("a path with a percent sign stays whole")
        << QByteArray(R"({"name": "p", "path": "/opt/100%1/run"})") << QStringLiteral("Program, /opt/100%1/run");
    // An empty path still gets the kind and the comma.
    QTest::newRow("empty path") << QByteArray(R"({"name": "p", "path": ""})") << QStringLiteral("Program, ");
    // Separators, and elements that are not objects, read with an empty description.
    QTest::newRow("separator") << QByteArray(R"({"name": "Separador", "path": null, "type": "separator"})")
                               << QString();
    QTest::newRow("not an object") << QByteArray("5") << QString();
}

void TestDockAccessibility::descriptions_by_kind()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, description);
    // The language is set for every row, so English wording is expected whatever an earlier test
    // selected.
    set_language(QStringLiteral("English"));
    // entry_description takes a parsed element directly, with no Dock, so the rows cover elements
    // the dock would never show.
    QCOMPARE(entry_description(ordered_json::parse(entry.constData())), description);
}

void TestDockAccessibility::rebuilt_row_is_described_again()
{
    // The dock starts from an empty config, so until update_ui its row is only the settings
    // button.
    Dock dock;
    dock.config->add_program({{"name", "Shell"}, {"path", "/bin/sh"}});
    dock.config->add_program({{"name", "Separador"}, {"path", nullptr}, {"type", "separator"}});
    dock.update_ui();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&dock);
    // After update_ui the accessible children follow the new row: Shell, then the separator, then
    // settings.
    QCOMPARE(window->childCount(), 3);
    QCOMPARE(window->child(0)->text(QAccessible::Name), QStringLiteral("Shell"));
    QCOMPARE(window->child(0)->text(QAccessible::Description), QStringLiteral("Program, /bin/sh"));
    QCOMPARE(window->child(1)->role(), QAccessible::Separator);
    // With no language in the config, the settings button reads in English.
    QCOMPARE(window->child(2)->text(QAccessible::Name), QStringLiteral("Dock Settings"));
}

QTEST_MAIN(TestDockAccessibility)
#include "test_dock_accessibility.moc"
