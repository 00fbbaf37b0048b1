#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// One node of a program's tree as a screen reader reads it over the
// accessibility bus (AT-SPI), with the role and state names AT-SPI uses
// ("push button", "focusable").
struct AccessibleNode
{
    QString role;
    QString name;
    QString description;
    QStringList states;
    // The names of the labels it is labelled by.
    QStringList labelled_by;
    std::vector<AccessibleNode> children;

    bool has(const QString& state) const { return states.contains(state); }
    // This node and all below it, depth first.
    std::vector<const AccessibleNode*> all() const;
    // The first node, depth first, that `wanted` picks; null when none does.
    const AccessibleNode* find(const std::function<bool(const AccessibleNode&)>& wanted) const;
    // "role 'name'", for a failure message.
    QString label() const;
    // The tree as an indented outline of labels, descriptions and states.
    QString outline(int depth = 0) const;
};

// Reads the tree of the application whose process is `pid` with
// tests/support/atspi_tree.py, as a client of the bus given by
// `environment` (DISPLAY, DBUS_SESSION_BUS_ADDRESS, ...). Nothing while
// the application is not on the bus (yet).
std::optional<AccessibleNode> read_accessible_tree(qint64 pid, const QStringList& environment);

// Reads the tree again and again until `ready` holds for it (a program
// registers, and then tells of a new window, a while after it is shown):
// the last tree read, or nothing when none was read in `timeout_ms`.
std::optional<AccessibleNode> wait_for_accessible_tree(qint64 pid, const QStringList& environment,
                                                       const std::function<bool(const AccessibleNode&)>& ready,
                                                       int timeout_ms);
