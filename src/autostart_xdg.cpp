/*
 * Manages a desktop entry in the user's XDG autostart folder. It builds the entry's text for the
 * running executable, writes it atomically or deletes it, and decides whether an existing entry
 * starts this executable. That check parses the entry, rejects the two switch-off keys and leaves
 * matching the Exec line to exec_points_at, with a PATH lookup.
 */
#include "autostart_xdg.h"

#include "desktop_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString autostart_file_path(const QString& config_home, const QString& home)
{
    // A relative XDG_CONFIG_HOME is ignored. For example, "cfg" with home /home/a gives
    // /home/a/.config/autostart/zorvane.desktop.
    const QString base = !config_home.isEmpty() && QDir::isAbsolutePath(config_home)
        ? config_home
        : QDir(home).filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("autostart/zorvane.desktop"));
}

QByteArray autostart_file_text(const QString& executable)
{
    // Quoted first, then escaped, so a path with spaces or backslashes survives both Exec
    // splitting and value unescaping.
    const QString exec = escape_desktop_value(quote_exec_argument(executable));
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Zorvane\n"
                             "Comment=Starts the Zorvane dock when you log in\n")
        + "Exec=" + exec.toUtf8() + "\n"
        + QByteArrayLiteral("Icon=zorvane\n"
                            "Terminal=false\n"
                            "NoDisplay=true\n"
                            "X-GNOME-Autostart-enabled=true\n");
}

bool autostart_text_starts(const QByteArray& text, const QString& own_executable,
                           const std::function<QString(const QString&)>& find_in_path)
{
    const DesktopEntry entry = DesktopEntry::parse(text);
    // The two ways desktops switch an autostart entry off without deleting it.
    if (entry.is_true(QStringLiteral("Hidden"))
        || entry.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return false;
    return exec_points_at(entry.value(QStringLiteral("Exec")), own_executable, find_in_path);
}

QString own_executable_path()
{
    // On Linux this link resolves to the real executable. Elsewhere, or on failure, Qt's path is
    // used, also made canonical so it compares with resolved Exec targets.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString canonical = self.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

namespace {

QString user_autostart_file()
{
    return autostart_file_path(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

} // namespace

bool is_autostart_enabled_xdg()
{
    QFile file(user_autostart_file());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An absent or unreadable file means disabled.
    return autostart_text_starts(file.readAll(), own_executable_path(),
                                 [](const QString& program) { return QStandardPaths::findExecutable(program); });
}

QString set_autostart_enabled_xdg(bool enabled)
{
    const QString path = user_autostart_file();
    if (!enabled) {
        QFile file(path);
        // Removing an absent file is no error.
        if (file.exists() && !file.remove())
            return file.errorString();
        return {};
    }
    const QString executable = own_executable_path();
    if (executable.isEmpty())
        return QStringLiteral("o caminho do programa é desconhecido");
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("a pasta %1 não pôde ser criada").arg(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray text = autostart_file_text(executable);
    // QSaveFile writes a temporary file and replaces the entry only on commit, so a short write or
    // a failed flush leaves any old entry untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        return file.errorString();
    return {};
}
