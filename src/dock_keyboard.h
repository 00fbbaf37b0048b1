#pragma once

#include "dock_host.h"

#include <QObject>

#include <vector>

class ProgramButton;

class DockReorder;
class QPushButton;
class QWidget;

// The dock from the keyboard, once a button of its row has the focus:
// Left and Right go to the neighbouring launcher or the settings button
// (never onto a separator, and not round past either end), Home and End to
// the first and the last; Return or Space presses the button; the Menu key
// or Shift+F10 opens the dock's menu for it; Ctrl+Left and Ctrl+Right move
// a launcher one place, as a move with the mouse does; Escape lets go of
// the focus. Tab and Backtab go round the buttons as Qt makes them.
class DockKeyboard : public QObject
{
    Q_OBJECT

public:
    DockKeyboard(const DockHost& dock, DockReorder& reorder);

    // Takes the keys of a button of the row that can have the focus: a
    // launcher, the overflow button or the settings button.
    void watch(QPushButton* button);

    bool eventFilter(QObject* watched, QEvent* event) override;

    DockHost dock;

private:
    // The buttons the focus goes along, left to right: the launchers, the
    // overflow button and the settings button.
    std::vector<QPushButton*> focus_stops() const;
    void open_menu(QWidget& button);
    void move_launcher(ProgramButton& button, int step);

    DockReorder& reorder;
};
