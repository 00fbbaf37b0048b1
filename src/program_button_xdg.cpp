#include "program_button_xdg.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

QString start_detached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return process.errorString();
    return {};
}

// Hands a URL to the desktop's default handler. A URL never starts with "-",
// so it cannot be taken for an option of the opener.
QString open_url(const QUrl& url)
{
    return start_detached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

} // namespace

QString find_settings_program()
{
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
    if (module == QLatin1String("My Computer"))
        return open_url(QUrl::fromLocalFile(QDir::homePath()));
    if (module == QLatin1String("Recycle Bin"))
        return open_url(QUrl(QStringLiteral("trash:///")));
    const QString settings = find_settings_program();
    if (settings.isEmpty())
        return QStringLiteral("nenhum programa de configurações do ambiente de trabalho foi encontrado");
    return start_detached(settings, {});
}

QString open_folder_xdg(const QString& folder)
{
    return open_url(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}

QString start_program_xdg(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("caminho vazio");
    return start_detached(path, {});
}
