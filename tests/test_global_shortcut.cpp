// The key that reaches the dock, as each window system names it for a
// system-wide grab.

#include "global_shortcut.h"

#include <QtTest>

Q_DECLARE_METATYPE(std::optional<NativeKey>)

class TestGlobalShortcut : public QObject
{
    Q_OBJECT

private slots:
    void native_names_of_keys_data();
    void native_names_of_keys();
    void only_the_first_chord_is_asked_for();
};

void TestGlobalShortcut::native_names_of_keys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<std::optional<NativeKey>>("x11");     // key symbol, Shift 1 | Control 4 | Mod1 8 | Mod4 64
    QTest::addColumn<std::optional<NativeKey>>("windows"); // virtual key, MOD_ALT 1 | MOD_CONTROL 2 | MOD_SHIFT 4 | MOD_WIN 8
    using K = std::optional<NativeKey>;

    // The default: the letter's own symbol (lower case), Super and Shift.
    QTest::newRow("Meta+Shift+Z") << QKeySequence(QStringLiteral("Meta+Shift+Z")) << K({0x7a, 1 | 64})
                                  << K({'Z', 4 | 8});
    QTest::newRow("Ctrl+Alt+D") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D) << K({0x64, 4 | 8}) << K({'D', 1 | 2});
    QTest::newRow("digit") << QKeySequence(Qt::CTRL | Qt::Key_7) << K({0x37, 4}) << K({'7', 2});
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << K({0xffbe, 0}) << K({0x70, 0});
    QTest::newRow("F12 with Super") << QKeySequence(Qt::META | Qt::Key_F12) << K({0xffc9, 64}) << K({0x7b, 8});
    QTest::newRow("Space") << QKeySequence(Qt::META | Qt::Key_Space) << K({0x20, 64}) << K({0x20, 8});
    QTest::newRow("Escape") << QKeySequence(Qt::SHIFT | Qt::Key_Escape) << K({0xff1b, 1}) << K({0x1b, 4});
    QTest::newRow("Delete") << QKeySequence(Qt::CTRL | Qt::Key_Delete) << K({0xffff, 4}) << K({0x2e, 2});
    QTest::newRow("Page Down") << QKeySequence(Qt::ALT | Qt::Key_PageDown) << K({0xff56, 8}) << K({0x22, 1});
    QTest::newRow("arrow") << QKeySequence(Qt::META | Qt::Key_Up) << K({0xff52, 64}) << K({0x26, 8});
    // Windows has virtual keys up to F24 only.
    QTest::newRow("F30") << QKeySequence(Qt::Key_F30) << K({0xffbe + 29, 0}) << K();
    // Keys without a fixed name on both systems are not asked for.
    QTest::newRow("media key") << QKeySequence(Qt::Key_VolumeUp) << K() << K();
    QTest::newRow("none") << QKeySequence() << K() << K();
}

void TestGlobalShortcut::native_names_of_keys()
{
    QFETCH(QKeySequence, key);
    QFETCH(std::optional<NativeKey>, x11);
    QFETCH(std::optional<NativeKey>, windows);
    const QKeyCombination first = key.isEmpty() ? QKeyCombination() : key[0];
    const auto shown = [](const std::optional<NativeKey>& native) {
        return native ? QStringLiteral("%1/%2").arg(native->key, 0, 16).arg(native->modifiers) : QStringLiteral("none");
    };
    QCOMPARE(shown(x11_key_of(first)), shown(x11));
    QCOMPARE(shown(windows_key_of(first)), shown(windows));
}

void TestGlobalShortcut::only_the_first_chord_is_asked_for()
{
    // Offscreen there are no system-wide keys: the key is kept, not had.
    GlobalShortcut shortcut;
    QCOMPARE(shortcut.set_key(QKeySequence(QStringLiteral("Ctrl+Alt+D, Ctrl+K"))),
             GlobalShortcut::State::unavailable);
    QCOMPARE(shortcut.key(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    QVERIFY(!shortcut.registered());
    QCOMPARE(shortcut.set_key(QKeySequence()), GlobalShortcut::State::off);
    QVERIFY(shortcut.key().isEmpty());
}

QTEST_MAIN(TestGlobalShortcut)
#include "test_global_shortcut.moc"
