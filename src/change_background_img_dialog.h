#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QListWidget;
class QPushButton;

// The name under which a picture of the user's is kept in the backgrounds
// folder: every ".png" in the file name (case-sensitive, not only the
// extension) becomes "_custom.png". "a.png.png" gives
// "a_custom.png_custom.png"; "PHOTO.PNG" stays as it is.
QString custom_image_name(const QString& file_name);

// Copies `source` to `target`, replacing a file already there. The copy is
// written to a temporary file beside the target and renamed over it only
// when complete, so a failure leaves an existing target whole. Returns an
// empty text on success, otherwise the platform's description of the
// failure; copying a file onto itself is a failure.
QString copy_file_over(const QString& source, const QString& target);

// Lets the user pick the dock's background image from assets/backgrounds
// under base_path, shown as 100 × 100 thumbnails, and add a PNG of their own
// to that folder. When the program may not write under base_path (an
// installed copy), the user's images go to assets/backgrounds in
// writable_data_path() instead and are listed after the installed ones.
// Made for one use, without parent, run with exec; read with
// get_selected_image after acceptance.
class ChangeBackgroundImageDialog : public QDialog
{
    Q_OBJECT

public:
    ChangeBackgroundImageDialog();

    // Empties the list and fills it again from the backgrounds folder (then
    // the user's own, when apart), in the order the file system lists it:
    // one item per name ending in ".png" (case-sensitive) that holds a
    // readable picture, its thumbnail as icon and its file name as text.
    // Leaves no current item. Returns an empty text, or the platform's reason
    // why a folder could not be listed (the list then stays empty).
    QString load_images();

    // Steps of Add Custom Image after the file is chosen: copies `source`
    // into the user's backgrounds folder under custom_image_name, overwriting
    // without asking, and fills the list again; on failure shows the error
    // box and leaves the list as it was.
    void add_custom_image(const QString& source);

    // The absolute path of the list's current item (selected or not), in
    // native notation, or no value when there is none.
    std::optional<QString> get_selected_image() const;

    QListWidget* image_list = nullptr;
    QPushButton* select_button = nullptr;
    QPushButton* add_custom_button = nullptr;
    // Whether the backgrounds folder could be listed when the chooser was
    // built. When it could not, exec shows nothing and reports rejection, so
    // the caller stores nothing.
    bool folder_listed = false;

private:
    // Appends the readable PNG images of one folder; `error` is set when the
    // folder cannot be listed.
    void add_images_of(const QString& folder, QString& error);

public slots:
    // Asks for a PNG file and hands it to add_custom_image; a cancelled file
    // dialog changes nothing.
    void add_custom_background();
    int exec() override;
};
