#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class QLabel;
class QPushButton;

// A change of a launcher's icon: a picture file, or back to the default.
struct EntryIconChange
{
    // The picture's absolute path; none for the default icon.
    std::optional<QString> picture;
};

// Shows a launcher's icon as it is and lets the user choose another: a
// picture file (PNG, JPEG, ICO, BMP) or the default icon. The preview
// shows the choice; OK takes it. Made for one use and run with exec().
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

    QLabel* preview = nullptr;
    QPushButton* picture_button = nullptr;
    QPushButton* default_button = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

private:
    void browse_picture();
    void show_icon(const QIcon& icon);
    void ready_to_confirm();

    QIcon default_icon;
    std::optional<EntryIconChange> chosen;
};

// The file chooser's filter: the picture formats a launcher's icon may be.
QString entry_picture_filter();

// Runs the dialog for `entry`; the change when the user accepted one. A
// picture is first kept in the icons folder of `config_folder` and the
// change names the copy; when that copy fails the user is told and
// nothing changes.
std::optional<EntryIconChange> ask_new_entry_icon(const nlohmann::ordered_json& entry, const QString& config_folder);
