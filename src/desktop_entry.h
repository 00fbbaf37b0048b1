#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The main group ("[Desktop Entry]") of a freedesktop desktop entry file:
// the menu entries of applications and the files of XDG autostart. Values
// are kept with their string escapes (\s \n \t \r \\) already undone.
class DesktopEntry
{
public:
    // Reads the text of a .desktop file; keys outside the main group,
    // comments and lines without "=" are passed over.
    static DesktopEntry parse(const QByteArray& text);
    // The same, keeping only the given keys: for reading a whole menu of
    // files, of which a few keys matter and the many translated names do
    // not, without decoding every line.
    static DesktopEntry parse_keys(const QByteArray& text, const QByteArrayList& keys);

    bool has(const QString& key) const;
    QString value(const QString& key) const;
    // The value for a locale such as "pt_BR.UTF-8@euro", looked up as the
    // format prescribes: Name[pt_BR@euro], Name[pt_BR], Name[pt@euro],
    // Name[pt], then Name.
    QString localized_value(const QString& key, const QString& locale) const;
    // A boolean key; false when absent or not "true".
    bool is_true(const QString& key) const;

    QHash<QString, QString> values;
};

// Undoes the escapes of a string value: \s \n \t \r \\.
QString unescape_desktop_value(const QString& raw);
// The reverse, for writing a value.
QString escape_desktop_value(const QString& value);

// Splits an Exec value (string escapes already undone) into the program and
// its arguments, following the format's quoting. Field codes are replaced:
// %f %F %u %U (no file is passed) and the deprecated ones vanish, %i becomes
// "--icon" and the Icon value, %c the name, %k the entry's own file, %% a
// "%". No value for an unterminated quote.
std::optional<QStringList> split_exec(const QString& exec, const QString& name = QString(),
                                      const QString& icon = QString(), const QString& file = QString());

// One argument written for an Exec value (before string escaping): quoted
// when it holds a reserved character, with "%" doubled.
QString quote_exec_argument(const QString& argument);

// Whether an Exec value starts the program at `own_executable` (a canonical
// path): its first word, found through `find_in_path` when it holds no "/",
// is that same file once links are followed.
bool exec_points_at(const QString& exec, const QString& own_executable,
                    const std::function<QString(const QString&)>& find_in_path);
