#pragma once

#include "dock_host.h"

#include <QPushButton>

#include <cstddef>

class QMenu;

// The button a row too long for its screen ends with, before the settings
// button: three dots whose menu lists the entries that did not fit, with
// their icons and names, and starts them as their buttons would. A drop
// onto it adds the dropped entries at the end of the list.
class DockOverflowButton : public QPushButton
{
    Q_OBJECT

public:
    // The entries from the list's index `first_entry` on are behind it.
    DockOverflowButton(const DockHost& dock, std::size_t first_entry, int edge);

    // Fills `menu` with the entries behind the button, as the list holds them.
    void fill_menu(QMenu& menu) const;
    // Opens the menu beside the button.
    void open_menu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    DockHost dock;
    std::size_t first_entry;

protected:
    void paintEvent(QPaintEvent* event) override;
};
