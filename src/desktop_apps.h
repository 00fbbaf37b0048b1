#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One application of the desktop's menu, as far as a program's icon needs it.
struct MenuApplication
{
    QString id;           // the desktop-file ID, "vendor-name.desktop"
    QString desktop_file; // where it was read
    QString icon;         // its Icon value: a path or a name in the icon theme
};

// The applications of the desktop's menu by the program each one starts, so
// that a program put on the dock by its path can be drawn with its
// application's icon. Widget-free; the folders and the PATH lookup are
// given, so the index can be made from any tree.
class DesktopApplications
{
public:
    // Finds a program name without "/" on PATH; empty when it is not there.
    using FindInPath = std::function<QString(const QString&)>;

    // Reads every .desktop file under the "applications" folder of each data
    // folder, in the order given (the XDG order: the user's own first),
    // subfolders included. A desktop-file ID met again in a later folder is
    // shadowed by the first. Entries that are Hidden or no Application are
    // passed over; NoDisplay ones count, since their programs still have
    // their icons. Each application is filed under its TryExec and the first
    // word of its Exec line, once found on PATH where it holds no "/" and
    // with links followed; the first application filed under a program
    // keeps it.
    static DesktopApplications scan(const QStringList& data_folders, const FindInPath& find_in_path);

    // The application that starts `program`, compared with links followed.
    std::optional<MenuApplication> find(const QString& program) const;

    // How many programs the index knows.
    qsizetype size() const;

private:
    QHash<QString, MenuApplication> by_program; // canonical path of the program
};

// The program an Exec value starts, as written: its first word after the
// format's quoting; none for an unterminated quote, an empty line, or a
// field code (%f, %U, ...) where the program should be.
std::optional<QString> exec_program(const QString& exec);
