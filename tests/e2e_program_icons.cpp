// The built dock on Xvfb with openbox, as a Linux user sets it up: a
// program installed in the home folder with its menu entry and its icon in
// the hicolor theme there, put on the dock by its path. The dock draws the
// application's icon; a program the menu does not know keeps the shell's.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#ifdef ZORVANE_X11
#include "support.h"
#include "x11_session.h"

#include <nlohmann/json.hpp>

namespace {

const QString DOCK_TITLE = QStringLiteral("Zorvane");
const QColor APPLICATION_COLOUR(230, 20, 160);

std::string program_entry(const QString& name, const QString& path)
{
    return nlohmann::json{{"name", name.toStdString()}, {"path", path.toStdString()}}.dump();
}

} // namespace

class ProgramIconsOnX11 : public QObject, public X11DockFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void program_shows_its_application_icon();

private:
    QString write_program(const QString& relative);
};

void ProgramIconsOnX11::initTestCase()
{
    START_X11_SESSION(1024, 768);
    QVERIFY(make_home());
}

void ProgramIconsOnX11::cleanupTestCase()
{
    end_test();
    session.stop();
}

QString ProgramIconsOnX11::write_program(const QString& relative)
{
    const QString path = home->filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    TempHome::write_file(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void ProgramIconsOnX11::program_shows_its_application_icon()
{
    const QString application = write_program(QStringLiteral("opt/fixture/fixture-app"));
    const QString plain = write_program(QStringLiteral("opt/fixture/fixture-plain"));
    // Installed for this user only: the menu entry and the icon under
    // ~/.local/share, the theme's index being the system's hicolor one.
    const QString menu = home->filePath(QStringLiteral(".local/share/applications"));
    QVERIFY(QDir().mkpath(menu));
    TempHome::write_file(menu + QStringLiteral("/fixture-app.desktop"),
                         QStringLiteral("[Desktop Entry]\nType=Application\nName=Fixture\nExec=%1 %U\n"
                                        "Icon=zorvane-fixture-app\n")
                             .arg(application)
                             .toUtf8());
    QVERIFY(write_png(home->filePath(QStringLiteral(".local/share/icons/hicolor/48x48/apps/zorvane-fixture-app.png")),
                      QSize(48, 48), APPLICATION_COLOUR));

    const QByteArray config = HandWrittenConfig{.programs = "[" + program_entry(QStringLiteral("App"), application)
                                                            + ", " + program_entry(QStringLiteral("Plain"), plain) + "]"}
                                  .bytes();
    // XDG_DATA_HOME unset, as in most sessions: ~/.local/share.
    QVERIFY(run_dock(config, {QStringLiteral("XDG_DATA_HOME=")}));
    QRect dock_geometry;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const quint32 window = tools.managed_window_of(dock->pid(), DOCK_TITLE);
            const WindowView view = window ? tools.view_of(window) : WindowView{};
            dock_geometry = view.viewable ? view.geometry : QRect();
            return dock_geometry.size() == QSize(166, 62);
        }(),
        START_TIMEOUT_MS);

    // Buttons of 42 pixels after a margin of 10, 10 apart; each icon's
    // middle is the button's.
    const QPoint application_middle(10 + 21, 31);
    const QPoint plain_middle(10 + 42 + 10 + 21, 31);
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(!(shot = grab(session.display, dock_geometry)).isNull()
                                 && shot.pixelColor(application_middle) == APPLICATION_COLOUR,
                             START_TIMEOUT_MS);
    shot.save(QDir::current().filePath(QStringLiteral("e2e_program_icons-dock.png")));
    // The whole icon, not a stray pixel: its 32-pixel square is that colour.
    for (const QPoint offset : {QPoint(-15, -15), QPoint(15, 15), QPoint(-15, 15), QPoint(15, -15)})
        QCOMPARE(shot.pixelColor(application_middle + offset), APPLICATION_COLOUR);
    // The program the menu does not know: the shell's document icon, drawn.
    QVERIFY(shot.pixelColor(plain_middle) != APPLICATION_COLOUR);
    QVERIFY(shot.pixelColor(plain_middle) != shot.pixelColor(QPoint(5, 31))); // not the bare background
    QVERIFY(dock->running());
    QVERIFY(!dock->output_lines().join(u'\n').contains(QLatin1String("[ERROR]")));
}

#else // ZORVANE_X11

class ProgramIconsOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QSKIP("built without X11 support"); }
};

#endif // ZORVANE_X11

QTEST_GUILESS_MAIN(ProgramIconsOnX11)
#include "e2e_program_icons.moc"
