#pragma once

#include <QComboBox>
#include <QString>

// The Screen list of the Positioning tab: the primary screen, the connected
// screens and a stored one that is not connected. It follows screens that
// come and go while it is shown, keeping its current item and emitting no
// change for that.
class ScreenCombo : public QComboBox
{
    Q_OBJECT

public:
    // The list with the item of `stored` current.
    explicit ScreenCombo(const QString& stored);

    // The stored value of the current item: "" for the primary screen, else
    // a screen's name.
    QString current_screen() const;

private:
    void fill(const QString& selected);
};
