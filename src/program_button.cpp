#include "program_button.h"

#include "base_path.h"
#include "config_manager.h"
#include "console.h"
#include "picture_variants.h"
#include "translator.h"

#include <QDir>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPen>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef Q_OS_WIN
#include "program_button_win.h"
#else
#include "desktop_apps_xdg.h"
#include "program_button_xdg.h"
#endif

namespace {

#ifndef Q_OS_WIN
// On Windows the choice is made in program_button_win.
const QStringList WINDOWS_MODULES = {QStringLiteral("My Computer"), QStringLiteral("Recycle Bin"),
                                     QStringLiteral("Control Panel"), QStringLiteral("Settings")};
#endif

// Opens what a path stands for; an empty result means success, anything
// else is the platform's error text.
QString open_path(const QString& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(open_path_win(QDir::toNativeSeparators(path).toStdWString()));
#else
    if (WINDOWS_MODULES.contains(path))
        return open_windows_module_xdg(path);
    if (QFileInfo(path).isDir())
        return open_folder_xdg(path);
    return start_program_xdg(path);
#endif
}

// The pixmap marked as drawn at `ratio`, after a smooth resize to `device`
// pixels where it has another size.
QPixmap at_device_size(QPixmap pixmap, QSize device, qreal ratio, Qt::AspectRatioMode aspect)
{
    if (pixmap.size() != device)
        pixmap = pixmap.scaled(device, aspect, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

constexpr int FOCUS_RING_WIDTH = 2;

QFileIconProvider& shared_icon_provider()
{
    static auto* provider = new QFileIconProvider; // lives until the process ends
    return *provider;
}

} // namespace

const char* const BUTTON_STYLE_SHEET =
    "ProgramButton { background-color: transparent; border: none; outline: none; }";

QImage darkened_image(const QImage& image)
{
    QImage result = image;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x)
            result.setPixelColor(x, y, result.pixelColor(x, y).darker(150));
    }
    return result;
}

QRect icon_square(QSize button, int edge, double scale, qreal ratio)
{
    // A hand-edited icon size can be near the top of the int range: the
    // side stops there, as the button's edge does, before it is cast.
    const double side = std::clamp(edge * scale * ratio, 0.0, double(std::numeric_limits<int>::max()));
    const double x = (button.width() * ratio - side) / 2;
    const double y = (button.height() * ratio - side) / 2;
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(side), static_cast<int>(side));
}

std::optional<QString> stored_icon_path(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return join_base_path(*stored);
}

QIcon entry_icon(const std::optional<QString>& path, const std::optional<QString>& icon_path)
{
    if (icon_path)
        return icon_with_variants(*icon_path);
    if (path && !path->isEmpty()) {
#ifndef Q_OS_WIN
        // An application of the menu shows its own icon, not a file's: a
        // .desktop file itself, or a program that one of the menu's
        // applications starts (/usr/bin/xterm has no icon of its own).
        const QIcon application = path->endsWith(QLatin1String(".desktop")) ? desktop_file_icon(*path)
                                                                            : menu_application_icon(*path);
        if (!application.isNull())
            return application;
#endif
        return shared_icon_provider().icon(QFileInfo(*path));
    }
    return QIcon();
}

void open_entry_path(const QString& stored_path)
{
    const QString path = un_translate(stored_path);
    if (path == QLatin1String("settings"))
        return;
    const QString error = open_path(path);
    if (!error.isEmpty())
        print_line(QStringLiteral("Erro ao abrir o programa: ") + error);
}

void paint_focus_ring(QPainter& painter, const QRect& button)
{
    // The dock's accent, rounded like the dock, inside the button's edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x00, 0x7A, 0xCC), FOCUS_RING_WIDTH));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = FOCUS_RING_WIDTH / 2.0;
    painter.drawRoundedRect(QRectF(button).adjusted(inset, inset, -inset, -inset), 6, 6);
}

ProgramButton::ProgramButton(const QString& name, const std::optional<QString>& path, ConfigManager& config,
                             const std::optional<QString>& icon_path)
    : QPushButton()
    , name(name)
    , path(path)
    , config(config)
    , icon_provider(shared_icon_provider())
{
    this->icon_path = stored_icon_path(icon_path);

    if (!path) {
        // Only a gap between launchers: nothing to reach from the keyboard.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(4, config.get_icon_size().height());
        if (this->icon_path)
            setIcon(icon_with_variants(*this->icon_path));
    } else {
        setFixedSize(config.get_button_size());
        set_button_icon(false);
    }

    // No face of its own (see BUTTON_STYLE_SHEET): the dock's sheet says so
    // for every button at once.

    if (path) {
        // Reached with Tab and the dock's arrow keys; a click never moves the
        // focus, nor shows a ring.
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setToolTip(name);
        connect(this, &QPushButton::clicked, this, &ProgramButton::launch_program);
    }
}

QSize ProgramButton::sizeHint() const
{
    return minimumSize();
}

QSize ProgramButton::minimumSizeHint() const
{
    return minimumSize();
}

double ProgramButton::get_icon_scale() const
{
    return icon_scale;
}

void ProgramButton::set_icon_scale(double scale)
{
    icon_scale = scale;
    update();
}

QIcon ProgramButton::resolve_icon()
{
    return entry_icon(path, icon_path);
}

int ProgramButton::icon_edge() const
{
    return row_icon_edge ? *row_icon_edge : config.get_icon_size().width();
}

void ProgramButton::set_row_icon_edge(int edge)
{
    row_icon_edge = edge;
    if (!path) {
        setFixedSize(4, edge);
        return;
    }
    setFixedSize(edge + 10, edge + 10);
    setIconSize(QSize(edge, edge));
    update();
}

void ProgramButton::set_button_icon(bool darken)
{
    const QIcon normal = resolve_icon();
    if (normal.isNull())
        return;
    const QSize icon_size(icon_edge(), icon_edge());
    if (darken) {
        // One darkened picture for each pixel ratio the button is likely drawn
        // at, so that a hovered icon stays sharp on a scaled screen too.
        QIcon darkened;
        QList<qreal> ratios = {1.0, 2.0};
        if (!ratios.contains(devicePixelRatioF()))
            ratios << devicePixelRatioF();
        for (const qreal ratio : ratios)
            darkened.addPixmap(QPixmap::fromImage(darkened_image(normal.pixmap(icon_size, ratio).toImage())));
        setIcon(darkened);
    } else {
        setIcon(normal);
    }
    setIconSize(icon_size);
}

void ProgramButton::animate_icon_scale(double target_scale)
{
    if (animation) {
        animation->stop();
        delete animation;
    }
    animation = new QPropertyAnimation(this, "icon_scale", this);
    animation->setDuration(200);
    animation->setStartValue(icon_scale);
    animation->setEndValue(target_scale);
    animation->start();
}

void ProgramButton::enterEvent(QEnterEvent* event)
{
    if (!path)
        return;
    const QString effect = config.get_hover_effect();
    if (effect == QLatin1String("darken")) {
        set_button_icon(true);
    } else {
        double target = 1.0;
        if (effect == QLatin1String("enlarge"))
            target = 1.15;
        else if (effect == QLatin1String("shrink"))
            target = 0.85;
        animate_icon_scale(target);
    }
    setCursor(Qt::PointingHandCursor);
    QPushButton::enterEvent(event);
}

void ProgramButton::leaveEvent(QEvent* event)
{
    if (!path)
        return;
    if (config.get_hover_effect() == QLatin1String("darken"))
        set_button_icon(false);
    else
        animate_icon_scale(1.0);
    setCursor(Qt::ArrowCursor);
    QPushButton::leaveEvent(event);
}

void ProgramButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_icon(painter);
    if (shows_focus_ring())
        paint_focus_ring(painter, rect());
}

bool ProgramButton::shows_focus_ring() const
{
    return keyboard_focus && hasFocus();
}

void ProgramButton::take_keyboard_focus()
{
    keyboard_focus = true;
    setFocus(Qt::TabFocusReason);
    update();
}

void ProgramButton::focusInEvent(QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        keyboard_focus = true;
        break;
    case Qt::MouseFocusReason:
        keyboard_focus = false;
        break;
    default:
        // The window given back its focus, or a menu closed: the ring shows
        // again only if the keyboard had put the focus here.
        break;
    }
    QPushButton::focusInEvent(event);
    update();
}

void ProgramButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    update();
}

void ProgramButton::paint_icon(QPainter& painter)
{
    const QIcon current = icon();
    if (current.isNull())
        return;
    // Pictures are made for the target's device pixels and drawn one to one,
    // so a scaled screen shows them at their logical size and full
    // resolution; every position is worked out in those device pixels.
    const qreal ratio = painted_ratio(painter);
    if (!path) {
        const QPixmap picture = current.pixmap(QSize(4, height()), ratio);
        const QSizeF logical = picture.deviceIndependentSize();
        const QSize device(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
        const QPixmap pixmap = at_device_size(picture, device, ratio, Qt::IgnoreAspectRatio);
        const double top = std::floor((height() * ratio - pixmap.height()) / 2);
        painter.drawPixmap(QPointF(0, top / ratio), pixmap);
        return;
    }
    const int edge = icon_edge();
    const QRect square = icon_square(size(), edge, icon_scale, ratio);
    // Placed as a square of the scaled edge, whatever the pixmap's own shape.
    const QPixmap pixmap =
        at_device_size(current.pixmap(QSize(edge, edge), ratio), square.size(), ratio, Qt::KeepAspectRatio);
    painter.drawPixmap(QPointF(square.topLeft()) / ratio, pixmap);
}

void ProgramButton::launch_program()
{
    if (!path)
        return;
    path = un_translate(*path);
    open_entry_path(*path);
}
