/*
 * Inspects and drives a session's X display from outside. find() records where xprop, xwininfo and
 * xdotool live, run() and succeeds() start them against display, and the queries parse their text
 * output. Window ids pass between queries as numbers, and managed windows are those in the root's
 * _NET_CLIENT_LIST. find() and display must be set before anything runs. grab() reads pixels
 * directly over xcb.
 */
#include "x_tools.h"

#include "x_session.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>

QString XTools::find()
{
    // Stops at the first tool not found, so paths may hold only the ones before it.
    for (const char* tool : {"xprop", "xwininfo", "xdotool"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (path.isEmpty())
            return QStringLiteral("needs %1 (Debian packages x11-utils, xdotool); `make test` installs them")
                .arg(QString::fromLatin1(tool));
        paths.insert(QString::fromLatin1(tool), path);
    }
    return {};
}

QByteArray XTools::run(const QString& tool, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), display);
    // The child gets only these three variables.
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    // Window names come out as UTF-8, not escaped.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(paths.value(tool), arguments);
    // A timeout, crash or non-zero exit gives an empty result; a process still running after the
    // timeout is killed first.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.readAllStandardOutput();
}

QList<quint32> XTools::root_window_list(const char* property) const
{
    const QByteArray text = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                          QString::fromLatin1(property)});
    QList<quint32> windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    // Takes every hexadecimal id in xprop's output, so output without one gives an empty list.
    for (const QRegularExpressionMatch& match : id.globalMatch(QString::fromLatin1(text)))
        windows << match.captured().toUInt(nullptr, 16);
    return windows;
}

QList<quint32> XTools::managed_windows_named(const QString& title) const
{
    // Counts the leading ASCII characters: the xdotool pattern covers only those and is anchored
    // at the end only when the whole title is ASCII, so "Dock" gives "^Dock$" and "Café" gives
    // "^Caf".
    qsizetype ascii = 0;
    while (ascii < title.size() && title[ascii].unicode() < 0x80)
        ++ascii;
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title.left(ascii))
        + (ascii == title.size() ? QStringLiteral("$") : QString());
    const QByteArray found =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), pattern});
    const QList<quint32> managed = root_window_list("_NET_CLIENT_LIST");
    QList<quint32> windows;
    for (const QByteArray& line : found.split('\n')) {
        const quint32 window = line.trimmed().toUInt();
        // The exact title is then checked through window_name(), which rules out the wider matches
        // of a shortened pattern.
        if (window && managed.contains(window) && window_name(window) == title)
            windows << window;
    }
    return windows;
}

QString XTools::window_name(quint32 window) const
{
    const QByteArray text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                          QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
    // xprop prints the name between the first and last double quote; output without such a pair
    // gives an empty name.
    const qsizetype start = text.indexOf('"');
    const qsizetype end = text.lastIndexOf('"');
    if (start < 0 || end <= start)
        return {};
    QString name = QString::fromUtf8(text.mid(start + 1, end - start - 1));
    name.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return name;
}

qint64 XTools::window_pid(quint32 window) const
{
    const QByteArray text = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                          QStringLiteral("-notype"), QStringLiteral("_NET_WM_PID")});
    static const QRegularExpression pid(QStringLiteral("_NET_WM_PID = (\\d+)"));
    const QRegularExpressionMatch match = pid.match(QString::fromLatin1(text));
    // -1 when the window has no _NET_WM_PID.
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

quint32 XTools::managed_window_of(qint64 pid, const QString& title) const
{
    // The first managed window with that exact title whose _NET_WM_PID matches; 0 when none does.
    for (quint32 window : managed_windows_named(title)) {
        if (window_pid(window) == pid)
            return window;
    }
    return 0;
}

QRect XTools::popup_of(qint64 pid) const
{
    const QByteArray found = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--pid"), QString::number(pid)});
    const QList<quint32> managed = root_window_list("_NET_CLIENT_LIST");
    for (const QByteArray& line : found.split('\n')) {
        const quint32 window = line.trimmed().toUInt();
        // Only windows outside the client list count, ones the window manager does not manage.
        if (!window || managed.contains(window))
            continue;
        const WindowView view = view_of(window);
        // The first such window that is viewable and wider than 20 pixels; an empty rectangle when
        // none is.
        if (view.viewable && view.geometry.width() > 20)
            return view.geometry;
    }
    return {};
}

bool XTools::exists(quint32 window) const
{
    // xwininfo fails for an unknown id, which run() turns into empty output.
    return !run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}).isEmpty();
}

WindowView XTools::view_of(quint32 window) const
{
    const QString text =
        QString::fromLatin1(run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}));
    // Reads the integer after "label:"; a missing label gives 0, as does the empty output for a
    // window that is gone.
    auto number = [&](const char* label) {
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(text).captured(1).toInt();
    };
    WindowView view;
    view.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                          number("Height"));
    view.viewable = text.contains(QStringLiteral("Map State: IsViewable"));
    return view;
}

quint32 XTools::focused_window() const
{
    // The decimal id xdotool prints, or 0 when it fails.
    return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("-f")})
        .trimmed()
        .toUInt();
}

quint32 XTools::active_window() const
{
    const QList<quint32> active = root_window_list("_NET_ACTIVE_WINDOW");
    // 0 unless xprop gave exactly one id.
    return active.size() == 1 ? active.first() : 0;
}

bool XTools::activate(quint32 window) const
{
    // Waits for the activation, then confirms it through _NET_ACTIVE_WINDOW rather than xdotool's
    // exit code.
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                    QString::number(window)});
    return active_window() == window;
}

bool XTools::minimise(quint32 window) const
{
    return succeeds({QStringLiteral("windowminimize"), QString::number(window)});
}

bool XTools::resize(quint32 window, const QSize& size) const
{
    return succeeds({QStringLiteral("windowsize"), QString::number(window), QString::number(size.width()),
                     QString::number(size.height())});
}

bool XTools::click_at(int x, int y) const
{
    return succeeds({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                      QStringLiteral("1")});
}

bool XTools::drag(const QPoint& from, const QPoint& to) const
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"),
                          QStringLiteral("1")};
    constexpr int steps = 10;
    for (int step = 1; step <= steps; ++step) {
        // Ten evenly spaced moves, 50 ms apart, after the button goes down: from (0,0) to
        // (100,50), step 3 lands at (30,15).
        const QPoint at = from + (to - from) * step / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    return succeeds(arguments);
}

bool XTools::type_keys(const QStringList& keys) const
{
    return succeeds(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

bool XTools::succeeds(const QStringList& xdotool_arguments) const
{
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), display);
    // Unlike run(), the environment holds DISPLAY alone and the output is not read.
    process.setProcessEnvironment(environment);
    process.start(paths.value(QStringLiteral("xdotool")), xdotool_arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QImage grab(const QString& display, const QRect& area)
{
    xcb_connection_t* connection = xcb_connect(display.toLatin1().constData(), nullptr);
    QImage image;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(area.x()), qint16(area.y()),
                          quint16(area.width()), quint16(area.height()), ~0u),
            nullptr);
        // A 24-bit screen comes as 32 bits a pixel, blue first: RGB32.
        if (reply && reply->depth == 24
            && xcb_get_image_data_length(reply) == area.width() * area.height() * 4) {
            // The size check holds only for tightly packed rows: a 100x50 area needs 20000 bytes.
            // copy() takes the pixels out of the reply before it is freed.
            image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                           QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    // A null image when the display cannot be reached, the depth is not 24 or the size does not
    // match.
    return image;
}

QString x_test_programs_missing(XTools& tools)
{
    // The display programs are checked before the tools, so only the first missing group is
    // reported; when they are all present, find() has also filled in the tool paths.
    const QString missing = XSession::missing_programs();
    if (!missing.isEmpty())
        return QStringLiteral("needs %1 for a private X display; `make test` installs them").arg(missing);
    return tools.find();
}

QPoint settings_button_centre(const QRect& dock)
{
    // Centre of a square of the dock's height less 20, inside a 10-pixel margin at the right end:
    // a 600x60 dock at (100,900) gives edge 40 and centre (670,930).
    const int edge = dock.height() - 20;
    return QPoint(dock.x() + dock.width() - 10 - edge / 2, dock.y() + 10 + edge / 2);
}
