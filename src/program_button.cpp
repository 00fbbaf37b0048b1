#include "program_button.h"

#include "base_path.h"
#include "config_manager.h"
#include "console.h"
#include "translator.h"

#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>
#include <limits>

#ifdef Q_OS_WIN
#include "program_button_win.h"
#else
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

// The icon in an image file; a null icon when the file is missing or holds
// no readable image (QIcon itself would give a non-null but empty icon).
QIcon icon_from_file(const QString& file)
{
    QIcon icon(file);
    return icon.availableSizes().isEmpty() ? QIcon() : icon;
}

QFileIconProvider& shared_icon_provider()
{
    static auto* provider = new QFileIconProvider; // lives until the process ends
    return *provider;
}

} // namespace

QRect scaled_icon_rect(int edge, double scale, const QSize& button)
{
    const double side = std::clamp(edge * scale, 0.0, double(std::numeric_limits<int>::max()));
    return QRect(static_cast<int>((button.width() - side) / 2), static_cast<int>((button.height() - side) / 2),
                 static_cast<int>(side), static_cast<int>(side));
}

QImage darkened_image(const QImage& image)
{
    QImage result = image;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x)
            result.setPixelColor(x, y, result.pixelColor(x, y).darker(150));
    }
    return result;
}

ProgramButton::ProgramButton(const QString& name, const std::optional<QString>& path, ConfigManager& config,
                             const std::optional<QString>& icon_path)
    : QPushButton()
    , name(name)
    , path(path)
    , config(config)
    , icon_provider(shared_icon_provider())
{
    if (icon_path && !icon_path->isEmpty())
        this->icon_path = join_base_path(*icon_path);

    if (!path) {
        setFixedSize(4, config.get_icon_size().height());
        if (this->icon_path)
            setIcon(icon_from_file(*this->icon_path));
    } else {
        setFixedSize(config.get_button_size());
        set_button_icon(false);
    }

    setStyleSheet(QStringLiteral("QPushButton { background-color: transparent; border: none; outline: none; }"));

    if (path) {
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
    if (icon_path)
        return icon_from_file(*icon_path);
    if (path && !path->isEmpty()) {
#ifndef Q_OS_WIN
        // An application of the menu shows its own icon, not a file's.
        if (path->endsWith(QLatin1String(".desktop"))) {
            const QIcon application = desktop_file_icon(*path);
            if (!application.isNull())
                return application;
        }
#endif
        return icon_provider.icon(QFileInfo(*path));
    }
    return QIcon();
}

void ProgramButton::set_button_icon(bool darken)
{
    const QIcon normal = resolve_icon();
    if (normal.isNull())
        return;
    const QSize icon_size = config.get_icon_size();
    if (darken)
        setIcon(QIcon(QPixmap::fromImage(darkened_image(normal.pixmap(icon_size).toImage()))));
    else
        setIcon(normal);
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
    const QIcon current = icon();
    if (current.isNull())
        return;
    QPainter painter(this);
    if (!path) {
        const QPixmap pixmap = current.pixmap(QSize(4, height()));
        const int top = (height() - pixmap.height()) >> 1; // halves toward minus infinity
        painter.drawPixmap(0, top, pixmap);
        return;
    }
    const int edge = config.get_icon_size().width();
    const QRect target = scaled_icon_rect(edge, icon_scale, size());
    const QPixmap pixmap =
        current.pixmap(QSize(edge, edge)).scaled(target.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Placed as a square of the scaled edge, whatever the pixmap's own shape.
    painter.drawPixmap(target.topLeft(), pixmap);
}

void ProgramButton::launch_program()
{
    if (!path)
        return;
    path = un_translate(*path);
    if (*path == QLatin1String("settings"))
        return;
    const QString error = open_path(*path);
    if (!error.isEmpty())
        print_line(QStringLiteral("Erro ao abrir o programa: ") + error);
}
