#pragma once

#include <QImage>
#include <QList>
#include <QListWidget>
#include <QString>

#include <optional>

// The icons inside one program file, as a grid of cells in the file's
// order, as Windows' own Change Icon dialog shows them. One cell is chosen
// with the pointer or the arrow keys; each cell is named "Icon N" (counted
// from 1), which is what a screen reader says, since an icon has no name
// of its own in the file.
class FileIconGrid : public QListWidget
{
    Q_OBJECT

public:
    // `cell_edge`: the edge, in pixels, the icons are shown at.
    explicit FileIconGrid(int cell_edge, QWidget* parent = nullptr);

    // Shows `icons` of the file called `file_name`, none chosen.
    void show_icons(const QString& file_name, const QList<QImage>& icons);

    // The chosen icon's index in the file; none while no cell is chosen.
    std::optional<int> chosen_index() const;

signals:
    void icon_chosen(int index);
};
