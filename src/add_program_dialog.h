#pragma once

#include <QDialog>
#include <QString>

#include <utility>

class QLineEdit;

// The file chooser's filter. On Windows only executables are offered; where
// programs carry no ".exe" (Linux) every file is offered as well, after it,
// so that a program there can be picked at all.
QString program_file_filter(bool windows);

// Asks for the path of a program file; the dock entry's name is derived
// from it (program_name_from_path). Created for one use and run with exec().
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
