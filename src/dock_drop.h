#pragma once

#include "dock_host.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

class QWidget;

// The entries a drop of these URLs adds, in their order; no value when the
// drop is refused: no URL at all, or one that is not an existing local file
// or folder (a web link, for instance).
std::optional<std::vector<nlohmann::ordered_json>> entries_for_urls(const QList<QUrl>& urls,
                                                                    const QString& locale);

// Files and folders dropped onto the dock become entries at the drop
// position; a marker shows that position while they are dragged over it.
class DockDropTarget : public QObject
{
    Q_OBJECT

public:
    explicit DockDropTarget(const DockHost& dock);

    bool eventFilter(QObject* watched, QEvent* event) override;

    DockHost dock;
    QWidget* marker; // the insertion marker, a child of the dock

private:
    int slot_for(QPoint position) const;
    bool on_overflow_button(QPoint position) const;
    void show_marker(int slot);
    void add_entries(const std::vector<nlohmann::ordered_json>& entries, int slot);
    void append_entries(const std::vector<nlohmann::ordered_json>& entries);

    // Whether what is dragged over the dock now can be dropped, worked out
    // when it enters: its data comes from the other program on each request
    // (a round trip on X11), so the moves that follow reuse the answer.
    std::optional<bool> drag_acceptable;
};
