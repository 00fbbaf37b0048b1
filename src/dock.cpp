#include "dock.h"

#include "base_path.h"
#include "config_watcher.h"
#include "dock_accessibility.h"
#include "dock_drop.h"
#include "dock_entries.h"
#include "dock_focus_key.h"
#include "dock_hider.h"
#include "dock_keyboard.h"
#include "dock_menu.h"
#include "dock_overflow.h"
#include "dock_reorder.h"
#include "dock_screen.h"
#include "picture_variants.h"
#include "program_button.h"
#include "screen_watcher.h"
#include "settings_window.h"
#include "translator.h"
#include "window_effects.h"

#include <QBrush>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>

Dock::Dock()
    : QWidget(nullptr)
{
    setWindowTitle(QStringLiteral("Zorvane"));
    setWindowIcon(window_logo());
    describe_dock_window(*this);
    config = std::make_unique<ConfigManager>();
    initialize_translator(*config);
    row_fit = fitting_row();
    update_window_size();
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Appearing, it leaves the activation where it is: with the user's
    // window, a full-screen program's included.
    setAttribute(Qt::WA_ShowWithoutActivating);
    set_window_on_desktop(winId());
    setStyleSheet(QString::fromLatin1(BUTTON_STYLE_SHEET));
    layout = new QHBoxLayout;
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(row_fit.spacing);
    setLayout(layout);
    reorder = new DockReorder(host());
    drop_target = new DockDropTarget(host());
    keyboard = new DockKeyboard(host(), *reorder);
    config_watcher = new ConfigWatcher(*config, this);
    connect(config_watcher, &ConfigWatcher::reloaded, this, &Dock::config_reloaded);
    programs = config->get_programs();
    create_ui();
    update_position();
    update_always_on_top();
    // A screen plugged in, unplugged or changed: back to the dock's place,
    // without writing anything.
    connect(new ScreenWatcher(this), &ScreenWatcher::screens_changed, this, [this] {
        update_window_size();
        update_position();
    });
    hider = new DockHider({*this, [this] { return dock_screen(config->get_screen()); },
                           [this] {
                               return reorder->moving() || drop_target->marker->isVisible()
                                   || (settings_window && settings_window->isVisible()) || isActiveWindow();
                           }},
                          *config);
    focus_key = new DockFocusKey(host(), *hider);
    focus_key->apply_setting();
}

Dock::~Dock() = default;

int Dock::dock_entry_count()
{
    const ordered_json& entries = config->get_programs();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), is_dock_entry));
}

DockMargins Dock::margins() const
{
    return {config->get_margin_left(), config->get_margin_right(), config->get_margin_top(),
            config->get_margin_bottom()};
}

RowFit Dock::fitting_row()
{
    const int entries = dock_entry_count();
    const int icon_size = config->get_icon_size().width();
    const QScreen* target = dock_screen(config->get_screen());
    if (!target)
        return {icon_size, config->get_spacing(), entries};
    const int margin = anchor_margin(un_translate(config->get_horizontal_position()), margins());
    return fit_row(entries, icon_size, config->get_spacing(), target->geometry().width() - margin);
}

void Dock::update_window_size()
{
    int buttons = row_fit.shown_entries + 1; // the settings button
    if (overflows(row_fit, dock_entry_count()))
        ++buttons;
    // The chosen size's button edge stops at the int limit; a shrunk one is small.
    const int edge = row_fit.icon_edge == config->get_icon_size().width() ? config->get_button_size().width()
                                                                           : row_fit.icon_edge + 10;
    setFixedSize(dock_window_size(buttons, edge, row_fit.spacing));
}

void Dock::create_ui()
{
    // An entry that cannot be a button (possible only in a hand-edited file)
    // stays in the list but gets no button.
    const bool shrunk = row_fit.icon_edge != config->get_icon_size().width();
    int shown = 0;
    for (std::size_t index = 0; index < programs.size(); ++index) {
        const ordered_json& entry = programs[index];
        if (!is_dock_entry(entry))
            continue;
        if (shown == row_fit.shown_entries) {
            // The rest did not fit on the screen: behind one button.
            auto* overflow = new DockOverflowButton(host(), index, row_fit.icon_edge);
            layout->addWidget(overflow);
            keyboard->watch(overflow);
            break;
        }
        ++shown;
        const QString name = QString::fromStdString(entry["name"].get_ref<const std::string&>());
        auto* button = new ProgramButton(name, entry_text(entry, "path"), *config, entry_text(entry, "icon"));
        button->entry_index = index;
        if (shrunk)
            button->set_row_icon_edge(row_fit.icon_edge);
        describe_entry_button(*button, entry);
        layout->addWidget(button);
        if (button->path) {
            reorder->watch(button);
            keyboard->watch(button);
        }
    }
    auto* settings_button = new ProgramButton(QStringLiteral("Configurações"), QStringLiteral("settings"), *config,
                                              join_base_path(QStringLiteral("assets/settings_icon.png")));
    if (shrunk)
        settings_button->set_row_icon_edge(row_fit.icon_edge);
    describe_settings_button(*settings_button);
    keyboard->watch(settings_button);
    layout->addWidget(settings_button);
    // After the button's own connection: a click runs launch_program first.
    connect(settings_button, &QPushButton::clicked, this, &Dock::open_settings);
}

void Dock::open_settings()
{
    if (settings_window && settings_window->isVisible()) {
        // A minimised window is still open: bring it back rather than build another.
        if (settings_window->isMinimized())
            settings_window->setWindowState(settings_window->windowState() & ~Qt::WindowMinimized);
        settings_window->raise();
        settings_window->activateWindow();
        return;
    }
    settings_window = std::make_unique<SettingsWindow>(*config, *this);
    settings_window->show();
}

std::vector<ProgramButton*> Dock::entry_buttons() const
{
    return entry_buttons_in(*layout);
}

DockHost Dock::host()
{
    return {*this,
            *layout,
            *config,
            [this] { entries_changed(); },
            [this] { open_settings(); },
            [this] { config_watcher->read_waiting_change(); },
            [this] {
                if (hider)
                    hider->restack();
            }};
}

void Dock::entries_changed()
{
    update_ui();
    if (settings_window)
        settings_window->load_programs();
}

void Dock::config_reloaded()
{
    // Settings that came from outside (an edit, an import): the changes
    // undo would take back were made to a row that no longer exists as it was.
    config->row_history.start_from(config->get_programs());
    update_ui();
    update();
    update_always_on_top();
    focus_key->apply_setting();
    if (settings_window && settings_window->isVisible())
        settings_window->reload_tabs();
}

void Dock::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu takes the pointer, and with it the release that would end a
    // move; the menu then acts on the row as it stands, not on a lifted button.
    reorder->cancel();
    auto* menu = new DockMenu(host(), qobject_cast<ProgramButton*>(childAt(event->pos())));
    menu->open_at(event->globalPos());
}

void Dock::update_ui()
{
    // A lifted button goes back first: it is not in the row, and would stay
    // behind over the new one with an entry index that is no longer its own.
    reorder->cancel();
    // One repaint for the new row, not one per button taken out or put in.
    setUpdatesEnabled(false);
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(layout->count() - 1);
        delete item->widget();
        delete item;
    }
    row_fit = fitting_row();
    layout->setSpacing(row_fit.spacing);
    update_window_size();
    programs = config->get_programs();
    create_ui();
    update_position();
    setUpdatesEnabled(true);
}

void Dock::update_position()
{
    const QScreen* target = dock_screen(config->get_screen());
    if (!target)
        return;
    // Another screen, anchor or margin may call for another row; it is
    // placed once rebuilt.
    if (fitting_row() != row_fit) {
        update_ui();
        return;
    }
    move(dock_position_on(target->geometry(), size(), un_translate(config->get_horizontal_position()),
                          un_translate(config->get_vertical_position()), margins()));
    if (hider)
        hider->placed();
}

void Dock::resizeEvent(QResizeEvent*)
{
    // The place depends on the size. A window that leaves an unplugged
    // screen of another scale takes its new size only after Qt has moved it,
    // later than the screen change that placed it.
    update_position();
}

void Dock::update_always_on_top()
{
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    if (config->get_always_on_top())
        flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags() hides the window and shows it again even when the
    // hints stay the same, and the window manager drops its states in
    // between: the window is left alone unless the hint changes.
    if ((windowFlags() & ~Qt::WindowType_Mask) != flags)
        setWindowFlags(flags);
    hide_from_taskbar(winId());
    show();
#ifndef Q_OS_WIN
    // On X11 a change of the stay-on-top hint gives the dock a brand-new
    // native window at show(), which winId() above did not know yet.
    if (QWindow* window = windowHandle())
        hide_from_taskbar(window->winId());
#endif
    if (hider)
        hider->settings_changed();
}

void Dock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int transparency = config->get_transparency();
    const int border_size = config->get_border_size();
    const QString border_color = config->get_border_color();
    const int border_round = config->get_border_round();

    const QPen pen = border_size > 0 ? QPen(QColor(border_color), border_size) : QPen(Qt::NoPen);
    const int inset_start = static_cast<int>(floor_half(border_size));
    const int inset_end = static_cast<int>(floor_half(-std::int64_t(border_size)));
    const QRect body = rect().adjusted(inset_start, inset_start, inset_end, inset_end);

    if (config->get_background_type() == QLatin1String("image")) {
        const QString image_path = config->get_background_image();
        if (image_path.isEmpty())
            return;
        // On a scaled screen the tile's @2x variant, at the tile's logical size.
        const qreal ratio = painted_ratio(painter);
        const QPixmap image = picture_for_ratio(image_path, ratio);
        if (image.isNull())
            return;
        // A tile that does not meet the screen's pixels a whole number of
        // them per tile pixel is filtered rather than sampled.
        const qreal enlargement = ratio / image.devicePixelRatio();
        if (enlargement != std::floor(enlargement))
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The tiles start at the window's corner: the brush origin stays (0, 0).
        painter.setOpacity(transparency / 255.0);
        painter.setBrush(QBrush(image));
        painter.setPen(pen);
        painter.drawRoundedRect(body, border_round, border_round);
        painter.setOpacity(1.0);
    } else {
        QColor fill(config->get_background_color());
        fill.setAlpha(transparency);
        painter.setBrush(fill);
        painter.setPen(pen);
        painter.drawRoundedRect(body, border_round, border_round);
    }
}
