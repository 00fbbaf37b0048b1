#pragma once

#include <QObject>
#include <QRect>

#include <memory>

class QScreen;

// The thin strip at a screen edge that brings a hidden dock back: it is
// not drawn and takes the pointer's coming and going, nothing else. On X11
// an input-only window; elsewhere a window of an alpha of 1, the least
// that Windows gives mouse input.
class RevealZone : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Puts the zone over `area` of `screen` (Qt's rectangles), above the
    // other windows.
    virtual void place(const QRect& area, const QScreen& screen) = 0;
    // Takes the zone away; the pointer there has left it.
    virtual void remove() = 0;
    // Puts the zone back above windows that have come over it.
    virtual void raise() = 0;

signals:
    void entered();
    void left();
};

// The zone of the window system the program runs on.
std::unique_ptr<RevealZone> make_reveal_zone();
