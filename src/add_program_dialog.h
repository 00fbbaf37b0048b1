#pragma once

#include <QDialog>
#include <QString>

#include <utility>

class QLineEdit;

// The name a dock entry takes from a program's path: the last component
// without its extension, read the way Windows reads a path (Python's
// ntpath.basename followed by splitext), whatever the platform, since a
// stored path may come from Windows.
// - "/" and "\" both separate components.
// - A leading drive is set aside first: one character and a colon ("C:"),
//   or a UNC prefix: two separators, a server and a share
//   ("\\server\share", also "\\?\UNC\server\share"); a path that stops
//   inside such a prefix is all drive and gives an empty name.
// - The extension runs from the component's last "." to its end and goes
//   only when something other than "." comes before that dot: ".profile"
//   stays whole, ".app.exe" gives ".app", "tool." gives "tool".
// A path ending in a separator gives an empty name.
QString program_name_from_path(const QString& path);

// The file chooser's filter. On Windows only executables are offered; where
// programs carry no ".exe" (Linux) every file is offered as well, after it,
// so that a program there can be picked at all.
QString program_file_filter(bool windows);

// Asks for the path of a program file; the dock entry's name is derived
// from it. Created for one use and run with exec().
class AddProgramDialog : public QDialog
{
    Q_OBJECT

public:
    AddProgramDialog();

    // The name and the path, in this order. The path is the field's text
    // as it stands, neither trimmed nor normalised.
    std::pair<QString, QString> get_data() const;

    QLineEdit* path_input;

public slots:
    void browse_file();
    void validate_and_accept();
};
