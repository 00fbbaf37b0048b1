#include "screen_watcher.h"

#include <QGuiApplication>
#include <QScreen>

ScreenWatcher::ScreenWatcher(QObject* parent)
    : QObject(parent)
{
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        emit screens_changed();
    });
    // Qt has taken the screen out of its list by then.
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenWatcher::screens_changed);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWatcher::screens_changed);
}

void ScreenWatcher::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenWatcher::screens_changed);
    // A new scale may keep the geometry (Qt's logical pixels) as it was.
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenWatcher::screens_changed);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &ScreenWatcher::screens_changed);
}
