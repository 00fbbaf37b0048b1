#include "desktop_apps.h"

#include "desktop_entry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// Larger files are no menu entries worth reading whole.
constexpr qint64 MAX_DESKTOP_FILE = 1024 * 1024;

// What the index needs of an entry; its names, comments and their many
// translations are left undecoded.
const QByteArrayList MENU_KEYS = {"Type", "Hidden", "TryExec", "Exec", "Icon"};

// The .desktop files of one applications folder with their desktop-file
// IDs (the path below the folder, "/" turned into "-"), sorted by ID so that
// the index does not depend on the order the file system lists them in.
QList<std::pair<QString, QString>> desktop_files(const QString& applications)
{
    QList<std::pair<QString, QString>> files;
    const QDir root(applications);
    // Without a name filter: QDir's wildcards are regular expressions,
    // and the start would pay for loading and compiling them.
    QDirIterator it(applications, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".desktop")))
            continue;
        QString id = root.relativeFilePath(path);
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        files.append({id, path});
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::optional<QString> exec_program(const QString& exec)
{
    const QString line = exec.trimmed();
    // "%%" is a literal percent sign; any other code stands for arguments.
    if (line.startsWith(QLatin1Char('%')) && !line.startsWith(QLatin1String("%%")))
        return std::nullopt;
    const std::optional<QStringList> words = split_exec(line);
    if (!words || words->isEmpty() || words->first().isEmpty())
        return std::nullopt;
    return words->first();
}

DesktopApplications DesktopApplications::scan(const QStringList& data_folders, const FindInPath& find_in_path)
{
    DesktopApplications index;
    QSet<QString> seen_ids;
    // Many entries name the same few programs (env, sh, a flatpak runner):
    // each is looked up on PATH and followed through its links once.
    QHash<QString, QString> canonical_programs;
    const auto canonical_program = [&](const QString& program) -> QString {
        if (program.isEmpty())
            return {};
        const auto known = canonical_programs.constFind(program);
        if (known != canonical_programs.cend())
            return *known;
        QString found;
        if (QDir::isAbsolutePath(program))
            found = QFileInfo(program).canonicalFilePath();
        else if (!program.contains(QLatin1Char('/'))) // a relative path means nothing here
            found = QFileInfo(find_in_path(program)).canonicalFilePath();
        canonical_programs.insert(program, found);
        return found;
    };

    for (const QString& folder : data_folders) {
        for (const auto& [id, path] : desktop_files(folder + QStringLiteral("/applications"))) {
            // A later folder's entry of the same ID is overridden, also by
            // a Hidden one: that is how a user removes a system entry.
            if (seen_ids.contains(id))
                continue;
            seen_ids.insert(id);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const DesktopEntry entry = DesktopEntry::parse_keys(file.read(MAX_DESKTOP_FILE), MENU_KEYS);
            if (entry.is_true(QStringLiteral("Hidden"))
                || entry.value(QStringLiteral("Type")) != QLatin1String("Application"))
                continue;
            const MenuApplication application{id, path, entry.value(QStringLiteral("Icon"))};
            const std::optional<QString> exec = exec_program(entry.value(QStringLiteral("Exec")));
            for (const QString& program : {entry.value(QStringLiteral("TryExec")), exec.value_or(QString())}) {
                const QString canonical = canonical_program(program);
                if (!canonical.isEmpty() && !index.by_program.contains(canonical))
                    index.by_program.insert(canonical, application);
            }
        }
    }
    return index;
}

std::optional<MenuApplication> DesktopApplications::find(const QString& program) const
{
    const QString canonical = QFileInfo(program).canonicalFilePath();
    const auto found = by_program.constFind(canonical);
    if (canonical.isEmpty() || found == by_program.cend())
        return std::nullopt;
    return *found;
}

qsizetype DesktopApplications::size() const
{
    return by_program.size();
}
