#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class FileIconGrid;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One of the icons inside a program file (.exe, .dll) or an .ico file.
struct ProgramFileIcon
{
    QString file;
    int index = 0;
};

// A change of a launcher's icon: a picture file, an icon inside a program
// file (Windows only), or back to the default.
struct EntryIconChange
{
    // The picture's absolute path; none for the default icon or an icon of
    // a program file.
    std::optional<QString> picture;
    std::optional<ProgramFileIcon> file_icon;
};

// Shows a launcher's icon as it is and lets the user choose another: a
// picture file (PNG, JPEG, ICO, BMP), on Windows one of the icons inside a
// program file, shown as a grid that starts on shell32.dll as Windows' own
// Change Icon dialog does, or the default icon. The preview shows the
// choice; OK takes it. Made for one use and run with exec().
class ChangeEntryIconDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeEntryIconDialog(const nlohmann::ordered_json& entry, QWidget* parent = nullptr);

    // What OK gives; none while nothing was chosen.
    std::optional<EntryIconChange> choice() const;

    // Takes the picture at `path`, or says that it holds none that can be
    // shown and keeps the choice as it was.
    void choose_picture(const QString& path);
    void choose_default();
#ifdef Q_OS_WIN
    // Shows the icons of the program file at `path` in the grid, or says
    // that it holds none. A cell chosen in the file before is dropped.
    void choose_program_file(const QString& path);
#endif

    QLabel* preview = nullptr;
    QPushButton* picture_button = nullptr;
    QPushButton* default_button = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;
    // The icons of a program file: none but on Windows.
    QPushButton* program_file_button = nullptr;
    QLabel* program_file_label = nullptr;
    FileIconGrid* icon_grid = nullptr;

private:
    void browse_picture();
#ifdef Q_OS_WIN
    void add_program_file_icons(QVBoxLayout* layout);
    void browse_program_file();
    void choose_file_icon(int index);
    QString program_file;
#endif
    void show_icon(const QIcon& icon);
    void ready_to_confirm();

    QIcon default_icon;
    std::optional<EntryIconChange> chosen;
};

// The file chooser's filter: the picture formats a launcher's icon may be.
QString entry_picture_filter();

// The file chooser's filter for the files whose icons the grid shows.
QString program_file_filter();

// Runs the dialog for `entry`; the change when the user accepted one. A
// picture is first kept in the icons folder of `config_folder` and the
// change names the copy; an icon of a program file is kept there as a PNG
// at `icon_edge` (the dock's icon size), with its @2x where the file holds
// the icon at twice that size or more, and the change names the PNG. When
// that fails the user is told and nothing changes.
std::optional<EntryIconChange> ask_new_entry_icon(const nlohmann::ordered_json& entry, const QString& config_folder,
                                                  int icon_edge);
