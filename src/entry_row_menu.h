#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QListWidget;
class QPoint;

// The context menu of a launcher's row in a list of dock entries, and F2.
// It opens for a right-click on the row (which makes it the current row),
// and for the keyboard's menu keys (the Menu key, Shift+F10) at the current
// row; F2 renames the selected row. Rows that are no launcher (separators)
// get neither. The menu only asks: whoever owns the list does the change.
class EntryRowMenu : public QObject
{
    Q_OBJECT

public:
    // Watches `list` for as long as it lives; `is_launcher` tells whether
    // the row at an index stands for a launcher.
    EntryRowMenu(QListWidget& list, std::function<bool(int row)> is_launcher);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void rename_requested(int row);
    void change_icon_requested(int row);

private:
    // Opens the menu for `row` at a point of the list's viewport; false
    // when the row has none.
    bool open_for(int row, QPoint viewport_position);
    bool open_at_current_row();

    QListWidget& list;
    std::function<bool(int row)> is_launcher;
};
