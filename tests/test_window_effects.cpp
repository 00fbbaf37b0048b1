// The window effects where the dock runs without X11 (the offscreen
// platform here, Wayland elsewhere): they must leave every window as it is,
// print nothing and never crash, whatever window id they get.

#include "window_effects.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

struct WindowSnapshot
{
    Qt::WindowFlags widget_flags;
    Qt::WindowFlags window_flags;
    Qt::WindowStates state;
    QRect geometry;
    bool visible = false;
    WId native = 0;

    bool operator==(const WindowSnapshot&) const = default;
};

WindowSnapshot snapshot(const QWidget& widget)
{
    return {widget.windowFlags(), widget.windowHandle()->flags(), widget.windowState(), widget.geometry(),
            widget.isVisible(), widget.windowHandle()->winId()};
}

char* describe(const WindowSnapshot& s)
{
    return QTest::toString(QStringLiteral("flags 0x%1/0x%2 state 0x%3 geometry %4,%5 %6x%7 %8 native %9")
                               .arg(int(s.widget_flags), 0, 16)
                               .arg(int(s.window_flags), 0, 16)
                               .arg(int(s.state), 0, 16)
                               .arg(s.geometry.x())
                               .arg(s.geometry.y())
                               .arg(s.geometry.width())
                               .arg(s.geometry.height())
                               .arg(s.visible ? QStringLiteral("visible") : QStringLiteral("hidden"))
                               .arg(s.native));
}

} // namespace

// Lets QCOMPARE print two snapshots that differ.
namespace QTest {
template<>
char* toString(const WindowSnapshot& s)
{
    return describe(s);
}
} // namespace QTest

class WindowEffectsWithoutX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void calls_leave_windows_alone_data();
    void calls_leave_windows_alone();
};

void WindowEffectsWithoutX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}

void WindowEffectsWithoutX11::calls_leave_windows_alone_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("window");

    for (const char* effect : {"set_window_on_desktop", "hide_from_taskbar"}) {
        for (const char* window : {"none", "made-up id", "the shown window"}) {
            QTest::addRow("%s, %s", effect, window) << QString::fromLatin1(effect) << QString::fromLatin1(window);
        }
    }
}

void WindowEffectsWithoutX11::calls_leave_windows_alone()
{
    QFETCH(QString, effect);
    QFETCH(QString, window);

    // A shown frameless window like the dock's; a fallback written with Qt
    // calls (a Qt::Tool flag, a window state, a move) would show on it.
    QWidget widget;
    widget.setWindowFlags(Qt::FramelessWindowHint);
    widget.setGeometry(40, 30, 120, 62);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const WindowSnapshot before = snapshot(widget);

    WId id = 0;
    if (window == QLatin1String("made-up id"))
        id = WId(0x5a00017);
    else if (window == QLatin1String("the shown window"))
        id = widget.winId();

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    if (effect == QLatin1String("set_window_on_desktop"))
        set_window_on_desktop(id);
    else
        hide_from_taskbar(id);
    QCoreApplication::processEvents();

    QCOMPARE(snapshot(widget), before);
}

int main(int argc, char* argv[])
{
    // Before the application object exists the calls have no platform to
    // talk to; a crash here fails the whole test.
    set_window_on_desktop(WId(0x5a00017));
    hide_from_taskbar(WId(0x5a00017));

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WindowEffectsWithoutX11 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_effects.moc"
