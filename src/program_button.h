#pragma once

#include <QFileIconProvider>
#include <QPushButton>
#include <QString>

#include <cstddef>
#include <optional>

class ConfigManager;
class QPainter;
class QPropertyAnimation;

// The buttons' look: transparent, without border or focus outline. The dock
// sets it once for all its buttons; a sheet on each button would be parsed
// and given a style of its own for every button of every rebuilt row.
extern const char* const BUTTON_STYLE_SHEET;

// A copy of the image with every pixel's brightness divided by 1.5
// (QColor::darker(150)); hue, saturation and alpha stay.
QImage darkened_image(const QImage& image);

// Where a button of `button` size draws its icon of edge `edge` at
// `scale`, in the device pixels of a target with `ratio` of them per
// logical pixel: the square of the scaled edge, centred, every coordinate
// truncated toward zero. At ratio 1 device and logical pixels are one. The
// side stops at the int range.
QRect icon_square(QSize button, int edge, double scale, qreal ratio);

// Where a stored `icon` value points: none when it is empty, otherwise the
// value with a relative path taken from the installation folder.
std::optional<QString> stored_icon_path(const std::optional<QString>& stored);

// The picture an entry is drawn with: its own icon where it names one,
// otherwise what its path stands for (an application's, a folder's or a
// file's icon; off Windows, a program that an application of the desktop's
// menu starts shows that application's icon); empty for a separator without
// a picture. The dock's buttons and its overflow menu both draw with it.
QIcon entry_icon(const std::optional<QString>& path, const std::optional<QString>& icon_path);

// The ring a button of the dock shows while the keyboard has put the focus
// on it, drawn over the button's rectangle.
void paint_focus_ring(QPainter& painter, const QRect& button);

// Opens an entry's path as a click on its button does, logging a failure.
void open_entry_path(const QString& path);

// One button of the dock's row: a program, a folder, a Windows module, a
// separator (no path) or the settings button.
class ProgramButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(double icon_scale READ get_icon_scale WRITE set_icon_scale)

public:
    ProgramButton(const QString& name, const std::optional<QString>& path, ConfigManager& config,
                  const std::optional<QString>& icon_path = std::nullopt);

    double get_icon_scale() const;
    void set_icon_scale(double scale);
    void set_button_icon(bool darken = false);
    void animate_icon_scale(double target_scale);
    void launch_program();
    // Draws the icon at `edge` instead of the chosen icon size, in a button
    // sized to match: a row too wide for its screen is drawn smaller.
    void set_row_icon_edge(int edge);
    // The edge the icon is drawn at.
    int icon_edge() const;

    // Whether the focus ring shows: the button has the focus, and it came
    // from the keyboard.
    bool shows_focus_ring() const;
    // Takes the focus as the keyboard gives it, ring and all: also when the
    // button has it already, or gets it only once shown (a rebuilt row's
    // buttons are shown by the next turn of the event loop).
    void take_keyboard_focus();

    // The button's size is fixed; no text is measured for it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QString name;
    std::optional<QString> path;
    ConfigManager& config;
    // Shared by all buttons: it keeps the icons it has made, so a rebuilt row
    // does not decode the same pictures again.
    QFileIconProvider& icon_provider;
    std::optional<QString> icon_path;
    QPropertyAnimation* animation = nullptr;
    // The entry's place in the store's programs list; none for the settings
    // button.
    std::optional<std::size_t> entry_index;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QIcon resolve_icon();
    void paint_icon(QPainter& painter);

    double icon_scale = 1.0;
    std::optional<int> row_icon_edge; // none: the chosen icon size
    // How the focus last came: by the keyboard, or otherwise.
    bool keyboard_focus = false;
};
