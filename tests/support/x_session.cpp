/*
 * Brings up a private X display in steps: a runtime folder under a temporary folder, Xvfb on the
 * first display number nobody holds, then openbox, confirmed by mapping a probe window until
 * openbox lists it. Every child gets only PATH, HOME and XDG_RUNTIME_DIR from base_environment();
 * clients after Xvfb also get DISPLAY. Logs go to the temporary folder and are quoted in the error
 * texts.
 */
#include "x_session.h"

#include "wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>

#include <sys/stat.h>

QString XSession::missing_programs()
{
    // Names each missing program, joined by commas; empty when both are found.
    QStringList missing;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        missing << QStringLiteral("Xvfb (Debian package xvfb)");
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        missing << QStringLiteral("openbox");
    return missing.join(QStringLiteral(", "));
}

QString XSession::start(int width, int height)
{
    if (!folder.isValid())
        return QStringLiteral("no temporary folder for the X session");
    // The runtime folder is made private to the user (mode 0700), as XDG_RUNTIME_DIR requires.
    if (!QDir(folder.path()).mkpath(QStringLiteral("run"))
        || ::chmod(QFile::encodeName(runtime_dir()).constData(), 0700) != 0)
        return QStringLiteral("cannot make the session's runtime folder");
    const QString xvfb_program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox_program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString screen = QStringLiteral("%1x%2x24").arg(width).arg(height);

    // Tries 140 to 239 in turn; the loop ends as soon as display is set.
    for (int number = 140; number < 240 && display.isEmpty(); ++number) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        // A socket or lock file means another server holds that number.
        if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        const QString name = QStringLiteral(":%1").arg(number);
        // -noreset keeps Xvfb from resetting when its last client, such as the can_connect probe,
        // disconnects.
        if (!xvfb.start({xvfb_program, name, QStringLiteral("-screen"), QStringLiteral("0"), screen,
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")},
                        base_environment(), log_path(QStringLiteral("xvfb.log"))))
            return QStringLiteral("cannot start Xvfb");
        // Waits until Xvfb either exits or accepts a connection, so a lost race ends early instead
        // of taking the full timeout.
        const bool up = wait_until(START_TIMEOUT_MS, [&] { return !xvfb.running() || can_connect(name); });
        if (!xvfb.running())
            continue; // another server took this number first
        if (!up)
            return QStringLiteral("Xvfb did not open %1 in time: %2").arg(name, read_log("xvfb.log"));
        display = name;
    }
    if (display.isEmpty())
        return QStringLiteral("no free X display number from :140 to :239");

    // Openbox gets DISPLAY, unlike Xvfb, which was given the base environment only.
    if (!openbox.start({openbox_program}, environment(), log_path(QStringLiteral("openbox.log"))))
        return QStringLiteral("cannot start openbox");
    if (!window_manager_ready())
        return QStringLiteral("openbox did not take over %1: %2").arg(display, read_log("openbox.log"));
    return {};
}

void XSession::stop()
{
    openbox.stop();
    xvfb.stop();
}

QStringList XSession::environment() const
{
    // The base entries plus DISPLAY, which is empty until start() has found a number.
    return base_environment() << QStringLiteral("DISPLAY=") + display;
}

QStringList XSession::base_environment() const
{
    // PATH falls back to a default when the test has none.
    const QString path = qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    return {QStringLiteral("PATH=") + path, QStringLiteral("HOME=") + folder.path(),
            QStringLiteral("XDG_RUNTIME_DIR=") + runtime_dir()};
}

QString XSession::read_log(const char* name) const
{
    QFile file(log_path(QString::fromLatin1(name)));
    // Empty when the log is missing; trimmed so that the error text ends cleanly.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

bool XSession::can_connect(const QString& name)
{
    // xcb_connect returns a connection object even on failure, so it is disconnected either way.
    xcb_connection_t* connection = xcb_connect(name.toLatin1().constData(), nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

// Openbox announces itself before it has finished starting, and a window
// mapped in between can go unmanaged: the probe is mapped again until the
// window manager lists it.
bool XSession::window_manager_ready()
{
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    const char name[] = "_NET_CLIENT_LIST";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    // Without a reply the atom stays XCB_ATOM_NONE, and the probe is then never found listed.
    const xcb_atom_t client_list = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);

    auto listed = [&] {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, screen->root, client_list, XCB_ATOM_WINDOW, 0, 1024),
            nullptr);
        bool found = false;
        if (property && property->format == 32) {
            const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(property));
            // The value length is in bytes, so dividing by 4 gives the count of 32-bit window ids,
            // up to the 1024 asked for.
            for (int i = 0; i < xcb_get_property_value_length(property) / 4; ++i)
                found = found || windows[i] == probe;
        }
        std::free(property);
        return found;
    };
    bool managed = false;
    // Up to 50 rounds of 200 ms, about ten seconds, stopping early if openbox exits.
    for (int attempt = 0; attempt < 50 && !managed && openbox.running(); ++attempt) {
        xcb_map_window(connection, probe);
        xcb_flush(connection);
        managed = wait_until(200, listed);
    }
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    // The next client may get the same window id: let the window manager
    // forget the probe first.
    const bool forgotten = wait_until(START_TIMEOUT_MS, [&] { return !listed(); });
    xcb_disconnect(connection);
    return managed && forgotten;
}
