#include "desktop_apps_xdg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where icon themes are kept, in the order the icon theme format gives.
QStringList icon_theme_folders()
{
    QStringList folders = {QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& folder : xdg_data_folders())
        folders << folder + QStringLiteral("/icons");
    return folders;
}

// Without a desktop of its own (the offscreen platform, some minimal
// ones) Qt names no icon theme and searches only its resources, so that
// QIcon::fromTheme finds nothing at all; on xcb it picks hicolor over the
// XDG folders itself. Once, before the first name is looked up, the lookup
// is given what the icon theme format prescribes where Qt has not: hicolor
// in every data folder's "icons", and the "pixmaps" folders after it.
void ensure_icon_theme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (QIcon::themeName().isEmpty()) {
        QStringList paths = icon_theme_folders();
        for (const QString& path : QIcon::themeSearchPaths()) {
            if (!paths.contains(path))
                paths << path;
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    QStringList fallback = QIcon::fallbackSearchPaths();
    QStringList pixmaps;
    for (const QString& folder : xdg_data_folders())
        pixmaps << folder + QStringLiteral("/pixmaps");
    pixmaps << QStringLiteral("/usr/share/pixmaps");
    for (const QString& path : pixmaps) {
        if (!fallback.contains(path))
            fallback << path;
    }
    QIcon::setFallbackSearchPaths(fallback);
}

// The names an icon may be given by: a name, or (an old habit the format
// tolerates) a file name with its extension.
QString theme_name(const QString& icon)
{
    for (const char* extension : {".png", ".xpm", ".svg"}) {
        if (icon.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return icon.chopped(4);
    }
    return icon;
}

// Qt's theme lookup reads PNG and SVG files only; an XPM, which the format
// still allows in a theme, is looked for in hicolor's application folders
// of every size here.
QIcon hicolor_xpm(const QString& name)
{
    QIcon icon;
    for (const QString& folder : icon_theme_folders()) {
        const QDir hicolor(folder + QStringLiteral("/hicolor"));
        for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString file = hicolor.filePath(size + QStringLiteral("/apps/") + name + QStringLiteral(".xpm"));
            if (QFileInfo::exists(file))
                icon.addFile(file);
        }
    }
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

std::optional<DesktopApplications>& menu_index()
{
    static std::optional<DesktopApplications> index;
    return index;
}

int read_count = 0;

} // namespace

QStringList xdg_data_folders()
{
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        const QString clean = QDir::cleanPath(folder);
        if (QDir::isAbsolutePath(clean) && !folders.contains(clean))
            folders << clean;
    };
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    add(QDir::isAbsolutePath(home) ? home : QDir::homePath() + QStringLiteral("/.local/share"));
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& folder : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(folder);
    return folders;
}

DesktopApplications::FindInPath programs_on_path()
{
    // PATH's folders once: a relative one depends on where the dock was
    // started, and /bin is /usr/bin on a merged system, looked into once.
    QList<QByteArray> folders;
    QStringList seen;
    for (const QString& folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!QDir::isAbsolutePath(folder) || canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen << canonical;
        folders << QFile::encodeName(folder) + '/';
    }
    // One stat for each folder a name is not in; most of a menu's names are
    // in none, so this is kept to the system calls themselves.
    return [folders](const QString& name) -> QString {
        const QByteArray encoded = QFile::encodeName(name);
        QByteArray candidate;
        for (const QByteArray& folder : folders) {
            candidate = folder + encoded;
            struct stat status;
            if (stat(candidate.constData(), &status) == 0 && S_ISREG(status.st_mode)
                && access(candidate.constData(), X_OK) == 0)
                return QFile::decodeName(candidate);
        }
        return {};
    };
}

QIcon menu_icon(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    if (QDir::isAbsolutePath(icon)) {
        const QIcon image(icon);
        return image.availableSizes().isEmpty() ? QIcon() : image;
    }
    ensure_icon_theme();
    const QString name = theme_name(icon);
    const QIcon themed = QIcon::fromTheme(name);
    return themed.isNull() ? hicolor_xpm(name) : themed;
}

QIcon menu_application_icon(const QString& program)
{
    static QHash<QString, QIcon> by_program;
    const auto known = by_program.constFind(program);
    if (known != by_program.cend())
        return *known;
    QIcon icon;
    // A folder, a Windows module's name or a file that is not there starts
    // no application: no reason to read the menu for it.
    const QFileInfo file(program);
    if (QDir::isAbsolutePath(program) && file.exists() && !file.isDir()) {
        std::optional<DesktopApplications>& index = menu_index();
        if (!index) {
            index = DesktopApplications::scan(xdg_data_folders(), programs_on_path());
            ++read_count;
        }
        if (const std::optional<MenuApplication> application = index->find(program))
            icon = menu_icon(application->icon);
    }
    by_program.insert(program, icon);
    return icon;
}

int menu_reads()
{
    return read_count;
}
