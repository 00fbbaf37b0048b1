#pragma once

#include <QObject>

class QScreen;

// Tells when the screens change: one is plugged in or unplugged, another
// becomes the primary, or one changes its resolution, place or scale.
class ScreenWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ScreenWatcher(QObject* parent = nullptr);

signals:
    void screens_changed();

private:
    void watch(QScreen* screen);
};
