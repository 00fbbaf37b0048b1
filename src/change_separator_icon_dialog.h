#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QListWidget;
class QPushButton;

// Lets the user pick one of the pictures in assets/seps as the icon of a
// separator. Made for one use, without parent, run with exec; the Icons tab
// reads the choice with get_selected_icon after acceptance.
class ChangeSeparatorIconDialog : public QDialog
{
    Q_OBJECT

public:
    ChangeSeparatorIconDialog();

    // Fills icon_list from assets/seps under base_path, in the order the
    // file system lists the folder, with one row for each name ending in
    // ".png" (case-sensitive). Only the name is tested: a file that holds no
    // readable picture still gets a row. A missing or unreadable folder
    // leaves the list empty, without a message.
    void load_icons();

    // The full path chosen on Confirm, or no value.
    std::optional<QString> get_selected_icon() const;

    // One row per picture: the file name as text, the picture as icon and
    // the full path (the folder joined with the name) under Qt::UserRole.
    QListWidget* icon_list = nullptr;
    QPushButton* confirm_button = nullptr;
    std::optional<QString> selected_icon;

public slots:
    // Confirm: records the selected row's path, if a row is selected, and
    // accepts in every case.
    void accept() override;
};
