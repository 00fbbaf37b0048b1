/*
 * Starts programs, folders, documents and .desktop applications on XDG desktops without any shell,
 * and each public call returns an empty string on success or a reason for the failure. Each start
 * is detached, with standard input taken from the null device, and nothing waits for the child.
 * start_program_xdg decides the path: a .desktop file goes to launch_desktop_file_xdg, a file that
 * is no program goes to xdg-open, and anything else is run directly. launch_desktop_file_xdg tries
 * the launcher from desktop_launcher_command first and falls back to the entry's parsed Exec line.
 */
#include "program_button_xdg.h"

#include "desktop_apps_xdg.h"
#include "desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

// Program and arguments stay separate, so no shell ever splits or expands them; on failure the
// process's errorString gives the reason.
QString start_detached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The child reads the null device, never the dock's own standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return process.errorString();
    return {};
}

// Hands a URL to the desktop's default handler. A URL never starts with "-",
// so it cannot be taken for an option of the opener.
QString open_url(const QUrl& url)
{
    // FullyEncoded percent-encodes spaces and other special characters, so the opener receives
    // exactly one argument.
    return start_detached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

// Whether the system starts the file itself: an executable regular file that
// is an ELF binary or a "#!" script. Anything else is a document, even with
// the execute bit that FAT and NTFS mounts give every file.
bool is_program_file(const QFileInfo& file)
{
    // Directories, missing paths and non-executable files are never programs here;
    // start_program_xdg runs a path that is not a file directly.
    if (!file.isFile() || !file.isExecutable())
        return false;
    QFile content(file.filePath());
    // Executable but not readable: only the system can tell, as before.
    if (!content.open(QIODevice::ReadOnly))
        return true;
    // Four bytes cover both checks, and a file of only two or three bytes can still match "#!".
    const QByteArray start = content.read(4);
    return start.startsWith("#!") || start == QByteArray("\x7f" "ELF", 4);
}

} // namespace

QString find_settings_program()
{
    // The first candidate found on PATH wins, so the order decides between several installed
    // desktops; the list is built once.
    static const QStringList candidates = {
        QStringLiteral("gnome-control-center"),   QStringLiteral("systemsettings"),
        QStringLiteral("systemsettings5"),        QStringLiteral("xfce4-settings-manager"),
        QStringLiteral("lxqt-config"),            QStringLiteral("mate-control-center"),
        QStringLiteral("cinnamon-settings"),      QStringLiteral("budgie-control-center"),
    };
    for (const QString& candidate : candidates) {
        const QString found = QStandardPaths::findExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString open_windows_module_xdg(const QString& module)
{
    // Names match exactly; "Control Panel", "Settings" and any unknown name all fall through to
    // the settings program.
    if (module == QLatin1String("My Computer"))
        return open_url(QUrl::fromLocalFile(QDir::homePath()));
    if (module == QLatin1String("Recycle Bin"))
        return open_url(QUrl(QStringLiteral("trash:///")));
    // PATH is searched again on each call, so a program installed later is found.
    const QString settings = find_settings_program();
    if (settings.isEmpty())
        return QStringLiteral("nenhum programa de configurações do ambiente de trabalho foi encontrado");
    return start_detached(settings, {});
}

QString open_folder_xdg(const QString& folder)
{
    // Made absolute first, because QUrl::fromLocalFile keeps a relative path relative.
    return open_url(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}

QString start_program_xdg(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("caminho vazio");
    const QFileInfo file(path);
    // The suffix test is case-sensitive: a file ending in ".DESKTOP" goes through the checks below
    // like any other.
    if (path.endsWith(QLatin1String(".desktop")) && file.isFile())
        return launch_desktop_file_xdg(path);
    if (file.isFile() && !is_program_file(file))
        return open_url(QUrl::fromLocalFile(file.absoluteFilePath()));
    // A missing path also arrives here, so the error reported is QProcess's own.
    return start_detached(path, {});
}

QStringList desktop_launcher_command(const QString& desktop_file, const QString& current_desktop,
                                     const std::function<QString(const QString&)>& find_program)
{
    // The variable may list several names: "KDE:Plasma" splits into KDE and Plasma, and KDE
    // matches in any case; kioclient is tried before kioclient5.
    if (current_desktop.split(QLatin1Char(':')).contains(QLatin1String("KDE"), Qt::CaseInsensitive)) {
        for (const char* name : {"kioclient", "kioclient5"}) {
            const QString kioclient = find_program(QString::fromLatin1(name));
            if (!kioclient.isEmpty())
                return {kioclient, QStringLiteral("exec"), desktop_file};
        }
    }
    // Used off KDE, and on KDE when neither kioclient is found.
    const QString gio = find_program(QStringLiteral("gio"));
    if (!gio.isEmpty())
        return {gio, QStringLiteral("launch"), desktop_file};
    return {};
}

QIcon desktop_file_icon(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1 MiB, so a huge file is never loaded whole; a missing Icon key gives
    // menu_icon an empty name.
    return menu_icon(DesktopEntry::parse(file.read(1024 * 1024)).value(QStringLiteral("Icon")));
}

QString launch_desktop_file_xdg(const QString& path)
{
    // Absolute, so the launcher and split_exec get a path that does not depend on the working
    // directory.
    const QString file = QFileInfo(path).absoluteFilePath();
    QFile desktop_file(file);
    // Opened before any launcher is tried, so an unreadable file is reported with QFile's reason
    // rather than handed on.
    if (!desktop_file.open(QIODevice::ReadOnly))
        return desktop_file.errorString();
    const QStringList launcher = desktop_launcher_command(file, qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                                          [](const QString& name) {
                                                              return QStandardPaths::findExecutable(name);
                                                          });
    if (!launcher.isEmpty())
        return start_detached(launcher.first(), launcher.mid(1));

    // No launcher of a desktop: the Exec line itself, never through a shell.
    const DesktopEntry entry = DesktopEntry::parse(desktop_file.readAll());
    // split_exec gets the Name in the system locale, the Icon and the file path along with Exec;
    // no result and an empty list both mean there is nothing to run.
    const std::optional<QStringList> command =
        split_exec(entry.value(QStringLiteral("Exec")), entry.localized_value(QStringLiteral("Name"), QLocale::system().name()),
                   entry.value(QStringLiteral("Icon")), file);
    if (!command || command->isEmpty())
        return QStringLiteral("o arquivo %1 não tem uma linha Exec válida").arg(file);
    QProcess process;
    process.setProgram(command->first());
    process.setArguments(command->mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    // Without a Path key the child keeps the dock's working directory.
    if (entry.has(QStringLiteral("Path")))
        process.setWorkingDirectory(entry.value(QStringLiteral("Path")));
    if (!process.startDetached())
        return process.errorString();
    return {};
}
