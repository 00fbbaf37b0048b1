/*
 * Carries out the fixture's steps through XSession, XTools, ProgramHome and ProgramRun.
 * missing_programs() must come first, since it also fills in where the X tools are found.
 */
#include "x11_dock_fixture.h"

#include "wait_until.h"

#include <QFileInfo>

namespace {

const QString DOCK_PROGRAM = QStringLiteral(ZORVANE_BIN_DIR "/zorvane");

} // namespace

QString X11DockFixture::missing_programs()
{
    return x_test_programs_missing(tools);
}

QString X11DockFixture::start_session(int width, int height)
{
    if (!QFileInfo(DOCK_PROGRAM).isExecutable())
        return QStringLiteral("the dock is not built in " ZORVANE_BIN_DIR);
    const QString error = session.start(width, height);
    // Copied even when start failed, so the tools then use whatever display was set, possibly
    // none.
    tools.display = session.display;
    return error;
}

bool X11DockFixture::make_home()
{
    home = std::make_unique<ProgramHome>();
    return home->valid();
}

quint32 X11DockFixture::run_dock(const QByteArray& config, const QStringList& environment)
{
    // An empty config writes nothing, so the dock starts without a config.json. make_home() must
    // have run, as home is used here.
    if (!config.isEmpty() && !home->write_config(config))
        return 0;
    dock = std::make_unique<ProgramRun>();
    dock->extra_environment = environment;
    dock->start(session.display, *home);
    if (!dock->started())
        return 0;
    return wait_for_window(dock->pid(), QStringLiteral("Zorvane"));
}

quint32 X11DockFixture::wait_for_window(qint64 pid, const QString& title)
{
    quint32 window = 0;
    const bool shown = QTest::qWaitFor(
        [&] { return (window = tools.managed_window_of(pid, title)) && tools.view_of(window).viewable; },
        START_TIMEOUT_MS);
    return shown ? window : 0;
}

void X11DockFixture::end_test()
{
    // The output is reported before reset, while the run is still held.
    if (dock && QTest::currentTestFailed())
        dock->report("dock");
    dock.reset();
    home.reset();
}
