#include "dock_overflow.h"

#include "config_manager.h"
#include "dock_entries.h"
#include "dock_menu.h"
#include "program_button.h"
#include "translator.h"

#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QScreen>

#include <algorithm>
#include <optional>

DockOverflowButton::DockOverflowButton(const DockHost& dock, std::size_t first_entry, int edge)
    : QPushButton()
    , dock(dock)
    , first_entry(first_entry)
{
    setFixedSize(edge + 10, edge + 10);
    setToolTip(translate(QStringLiteral("More launchers")));
    setAccessibleName(toolTip());
    setCursor(Qt::PointingHandCursor);
    // Reached from the keyboard as the launchers are; a click takes no focus.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, &DockOverflowButton::open_menu);
}

QSize DockOverflowButton::sizeHint() const
{
    return minimumSize();
}

QSize DockOverflowButton::minimumSizeHint() const
{
    return minimumSize();
}

void DockOverflowButton::fill_menu(QMenu& menu) const
{
    // Read when the menu opens: the row is rebuilt on every change of the
    // list, so the list still holds these entries at these places.
    const ordered_json& programs = dock.config.get_programs();
    for (std::size_t index = first_entry; index < programs.size(); ++index) {
        const ordered_json& entry = programs[index];
        if (!is_dock_entry(entry))
            continue;
        const auto path = entry_text(entry, "path");
        if (!path) {
            menu.addSeparator();
            continue;
        }
        const QString name = QString::fromStdString(entry["name"].get_ref<const std::string&>());
        QAction* action = menu.addAction(entry_icon(path, stored_icon_path(entry_text(entry, "icon"))), menu_text(name));
        connect(action, &QAction::triggered, &menu, [path = *path] { open_entry_path(path); });
    }
}

void DockOverflowButton::open_menu()
{
    auto* menu = new QMenu(&dock.window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QString::fromLatin1(DOCK_MENU_STYLE_SHEET));
    fill_menu(*menu);
    // Opens away from the screen's nearer edge: above a dock in the lower
    // half, below one in the upper half.
    const QPoint top_left = mapToGlobal(QPoint(0, 0));
    QPoint position(top_left.x(), top_left.y() + height());
    if (const QScreen* here = screen(); here && top_left.y() > here->geometry().center().y())
        position.setY(top_left.y() - menu->sizeHint().height());
    popup_from_dock(*menu, dock, position);
}

void DockOverflowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Three dots across the middle, light with a dark rim, so that they
    // show on any background the dock may have.
    const qreal dot = std::max(3.0, width() / 8.0);
    const qreal gap = dot * 0.75;
    const qreal left = (width() - 3 * dot - 2 * gap) / 2;
    const qreal top = (height() - dot) / 2;
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    painter.setBrush(QColor(0xF0, 0xF0, 0xF0));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(left + i * (dot + gap), top, dot, dot));
    // Only the keyboard gives it the focus: the launchers' ring.
    if (hasFocus())
        paint_focus_ring(painter, rect());
}
