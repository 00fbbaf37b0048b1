#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The pictures the user gives launchers are kept in the "icons" folder of
// the configuration folder, and entries name their copies there: a picture
// moved or deleted later (a cleaned Downloads folder, an unplugged drive)
// does not leave a launcher blank, and the folder travels with config.json
// when the user copies or syncs it.

// The folder, under `config_folder`.
QString entry_icons_folder(const QString& config_folder);

// The name a picture is kept under: its own name and the first 16 hex
// digits of its content's SHA-1, its suffix in lower case
// ("Photo.PNG" -> "Photo-0123456789abcdef.png"). The same picture chosen
// twice is one file; two pictures of the same name are two.
QString kept_picture_name(const QString& file_name, const QByteArray& content);

// What keeping a picture gave: the absolute path of the copy, or the
// platform's description of the failure.
struct KeptPicture
{
    QString path;
    QString error;
};

// Copies the picture at `source` into the icons folder, with its @2x
// variant when one lies beside it. A picture already in the folder is kept
// where it is.
KeptPicture keep_entry_picture(const QString& source, const QString& config_folder);

// Keeps an icon taken out of a program file as a PNG in the icons folder,
// named after `name` (the file's name, say "shell32.dll") and the PNG's
// content, with `larger` beside it as its @2x variant when the file has the
// icon at twice the size.
KeptPicture keep_entry_icon_image(const QImage& icon, const std::optional<QImage>& larger, const QString& name,
                                  const QString& config_folder);
