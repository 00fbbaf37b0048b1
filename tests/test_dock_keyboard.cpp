// The dock from the keyboard, offscreen: with the focus on a button of the
// row the arrows, Home and End move it along the launchers and the settings
// button, Return and Space press, the Menu key and Shift+F10 open the dock's
// menu, Ctrl+Left and Ctrl+Right move a launcher (one save), Escape lets go.
// The focus ring shows only for a focus that came from the keyboard.

#include "dock.h"
#include "dock_menu.h"
#include "program_button.h"
#include "settings_fixture.h"
#include "settings_window.h"
#include "support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QtTest>

namespace {

// The row as it stands: entry names, "S" for the settings button.
QString row_of(const Dock& dock)
{
    QString row;
    for (int i = 0; i < dock.layout->count(); ++i) {
        const auto* button = qobject_cast<const ProgramButton*>(dock.layout->itemAt(i)->widget());
        row += !button ? QStringLiteral("_") : button->entry_index ? button->name : QStringLiteral("S");
    }
    return row;
}

// The button of the row called `name` ("S" for the settings button).
ProgramButton* button_named(const Dock& dock, const QString& name)
{
    for (int i = 0; i < dock.layout->count(); ++i) {
        auto* button = qobject_cast<ProgramButton*>(dock.layout->itemAt(i)->widget());
        if (button && (button->entry_index ? button->name : QStringLiteral("S")) == name)
            return button;
    }
    return nullptr;
}

// The name of the row's button that has the focus; "-" when none has.
QString focused(const Dock& dock)
{
    auto* button = qobject_cast<ProgramButton*>(QApplication::focusWidget());
    if (!button || button->parentWidget() != &dock)
        return QStringLiteral("-");
    return button->entry_index ? button->name : QStringLiteral("S");
}

} // namespace

class TestDockKeyboard : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_on_the_row_data();
    void keys_on_the_row();
    void menu_keys_open_the_dock_menu_data();
    void menu_keys_open_the_dock_menu();
    void focus_ring_only_for_the_keyboard_data();
    void focus_ring_only_for_the_keyboard();
    void a_click_takes_no_focus();

private:
    // The dock, active, with the focus put on `name` as Tab puts it.
    ProgramButton* focus_on(const QString& name);
};

void TestDockKeyboard::init()
{
    set_up();
    home->write_config(R"({"icon_size": 32, "spacing": 10, "programs": [
        {"name": "A", "path": "/bin/true"}, {"name": "B", "path": "/bin/true"},
        {"name": "|", "path": null, "type": "separator"}, {"name": "C", "path": "/bin/true"}]})");
    dock = std::make_unique<Dock>();
    dock->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dock.get()));
    // Activated, the window gives its first button the focus, not from the
    // keyboard; each test puts it where it starts.
    if (QWidget* first = QApplication::focusWidget())
        first->clearFocus();
}

void TestDockKeyboard::cleanup()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    tear_down();
}

ProgramButton* TestDockKeyboard::focus_on(const QString& name)
{
    ProgramButton* button = button_named(*dock, name);
    if (button)
        button->setFocus(Qt::TabFocusReason);
    return button;
}

void TestDockKeyboard::keys_on_the_row_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus_after"); // "-": no button has it
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("saves");
    QTest::addColumn<QString>("pressed"); // the button clicked, if any

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Right to the next launcher") << "A" << int(Qt::Key_Right) << none << "B" << "AB|C" << 0 << "";
    QTest::newRow("Right over the separator") << "B" << int(Qt::Key_Right) << none << "C" << "AB|C" << 0 << "";
    QTest::newRow("Left over the separator") << "C" << int(Qt::Key_Left) << none << "B" << "AB|C" << 0 << "";
    QTest::newRow("Right onto the settings button") << "C" << int(Qt::Key_Right) << none << "S" << "AB|C" << 0 << "";
    QTest::newRow("Right at the end stays") << "S" << int(Qt::Key_Right) << none << "S" << "AB|C" << 0 << "";
    QTest::newRow("Left at the start stays") << "A" << int(Qt::Key_Left) << none << "A" << "AB|C" << 0 << "";
    QTest::newRow("Home") << "C" << int(Qt::Key_Home) << none << "A" << "AB|C" << 0 << "";
    QTest::newRow("End") << "A" << int(Qt::Key_End) << none << "S" << "AB|C" << 0 << "";
    QTest::newRow("Tab passes the separator") << "B" << int(Qt::Key_Tab) << none << "C" << "AB|C" << 0 << "";
    QTest::newRow("Return presses") << "B" << int(Qt::Key_Return) << none << "B" << "AB|C" << 0 << "B";
    QTest::newRow("Enter presses") << "C" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "C" << "AB|C" << 0
                                   << "C";
    QTest::newRow("Space presses") << "A" << int(Qt::Key_Space) << none << "A" << "AB|C" << 0 << "A";
    QTest::newRow("Escape lets go") << "B" << int(Qt::Key_Escape) << none << "-" << "AB|C" << 0 << "";
    QTest::newRow("Ctrl+Right moves one place") << "A" << int(Qt::Key_Right) << ctrl << "A" << "BA|C" << 1 << "";
    QTest::newRow("Ctrl+Right past a separator") << "B" << int(Qt::Key_Right) << ctrl << "B" << "A|BC" << 1 << "";
    QTest::newRow("Ctrl+Left moves one place") << "C" << int(Qt::Key_Left) << ctrl << "C" << "ABC|" << 1 << "";
    QTest::newRow("Ctrl+Left at the start") << "A" << int(Qt::Key_Left) << ctrl << "A" << "AB|C" << 0 << "";
    QTest::newRow("Ctrl+Right before the settings button") << "C" << int(Qt::Key_Right) << ctrl << "C" << "AB|C" << 0
                                                           << "";
    QTest::newRow("Ctrl+Left on the settings button") << "S" << int(Qt::Key_Left) << ctrl << "S" << "AB|C" << 0
                                                       << "";
}

void TestDockKeyboard::keys_on_the_row()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus_after);
    QFETCH(QString, order);
    QFETCH(int, saves);
    QFETCH(QString, pressed);

    ProgramButton* button = focus_on(start);
    QVERIFY(button);
    QCOMPARE(focused(*dock), start);
    QStringList clicked;
    for (int i = 0; i < dock->layout->count(); ++i) {
        auto* any = qobject_cast<ProgramButton*>(dock->layout->itemAt(i)->widget());
        connect(any, &QPushButton::clicked, this,
                [&clicked, any] { clicked << (any->entry_index ? any->name : QStringLiteral("S")); });
    }
    ConfigWrites writes(home->config_folder());

    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // A move rebuilds the row once the key's event is over.
    QTRY_COMPARE(row_of(*dock), order + QStringLiteral("S"));
    QTRY_COMPARE(focused(*dock), focus_after);
    QCOMPARE(writes.count(), saves);
    QCOMPARE(clicked.join(QString()), pressed);
    if (focus_after != QStringLiteral("-"))
        QVERIFY(button_named(*dock, focus_after)->shows_focus_ring());
    if (saves > 0) {
        QStringList names;
        for (const ordered_json& entry : dock->config->get_programs())
            names << QString::fromStdString(entry["name"].get<std::string>());
        QCOMPARE(names.join(QString()), order);
    }
}

void TestDockKeyboard::menu_keys_open_the_dock_menu_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("title"); // empty: a menu without an entry's title
    QTest::newRow("Menu key on a launcher") << "B" << int(Qt::Key_Menu) << int(Qt::NoModifier) << "B";
    QTest::newRow("Shift+F10 on a launcher") << "C" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "C";
    QTest::newRow("Menu key on the settings button") << "S" << int(Qt::Key_Menu) << int(Qt::NoModifier) << "";
}

void TestDockKeyboard::menu_keys_open_the_dock_menu()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, title);
    ProgramButton* button = focus_on(start);
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto* menu = qobject_cast<DockMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->title_action ? menu->title_action->text() : QString(), title);
    QVERIFY(menu->remove_action ? !title.isEmpty() : title.isEmpty());
    // Next to the button it is for, not wherever the pointer is.
    const QRect at_button(button->mapToGlobal(QPoint(0, 0)), button->size());
    QVERIFY(menu->geometry().intersects(at_button.adjusted(-1, -1, 1, 1))
            || menu->geometry().contains(at_button.center()) || menu->pos() == at_button.center());
    menu->close();
}

void TestDockKeyboard::focus_ring_only_for_the_keyboard_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("ring");
    QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
    QTest::newRow("Backtab") << int(Qt::BacktabFocusReason) << true;
    QTest::newRow("a shortcut") << int(Qt::ShortcutFocusReason) << true;
    QTest::newRow("the mouse") << int(Qt::MouseFocusReason) << false;
    QTest::newRow("the window activated") << int(Qt::ActiveWindowFocusReason) << false;
}

void TestDockKeyboard::focus_ring_only_for_the_keyboard()
{
    QFETCH(int, reason);
    QFETCH(bool, ring);
    ProgramButton* button = button_named(*dock, QStringLiteral("B"));
    button->setFocus(Qt::FocusReason(reason));
    QVERIFY(button->hasFocus());
    QCOMPARE(button->shows_focus_ring(), ring);
    // The ring's pixels: the accent on the button's left edge, half-way down.
    const QImage picture = button->grab().toImage();
    const QColor edge = picture.pixelColor(0, picture.height() / 2);
    const QColor inside = picture.pixelColor(1, picture.height() / 2);
    const QColor accent(0x00, 0x7A, 0xCC);
    QCOMPARE(edge == accent && inside == accent, ring);
    // Losing the focus takes the ring away.
    button->clearFocus();
    QVERIFY(!button->shows_focus_ring());
    QVERIFY(button->grab().toImage().pixelColor(0, picture.height() / 2) != accent);
}

void TestDockKeyboard::a_click_takes_no_focus()
{
    ProgramButton* a = button_named(*dock, QStringLiteral("A"));
    focus_on(QStringLiteral("C"));
    QTest::mouseClick(a, Qt::LeftButton);
    QCOMPARE(focused(*dock), QStringLiteral("C"));
    QVERIFY(!a->shows_focus_ring());
    // A separator takes no focus at all.
    QCOMPARE(button_named(*dock, QStringLiteral("|"))->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestDockKeyboard)
#include "test_dock_keyboard.moc"
