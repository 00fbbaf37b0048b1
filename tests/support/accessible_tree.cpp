/*
 * Reads a running program's accessibility tree by running a Python reader over the AT-SPI bus, and
 * turns the JSON it prints into an AccessibleNode tree. read_accessible_tree makes one attempt,
 * and wait_for_accessible_tree repeats it until a test's condition holds or time runs out. The
 * node methods walk the tree depth first for searches and for failure messages. Malformed or
 * missing JSON fields become empty values rather than errors.
 */
#include "accessible_tree.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <nlohmann/json.hpp>

namespace {

// The folder comes from the ZORVANE_TEST_SUPPORT_DIR macro at compile time. The path is handed to
// PYTHON as its script argument.
const QString READER = QStringLiteral(ZORVANE_TEST_SUPPORT_DIR "/atspi_tree.py");
// pyatspi is found only by Debian's own Python.
const QString PYTHON = QStringLiteral("/usr/bin/python3");

// A missing key or a value that is not a string gives an empty text. For example, {"name": 5}
// gives "".
QString text_of(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A missing key or a value that is not an array gives an empty list, and entries that are not
// strings are dropped. For example, ["focusable", 3, "showing"] gives two states.
QStringList texts_of(const nlohmann::json& object, const char* key)
{
    QStringList texts;
    if (const auto array = object.find(key); array != object.end() && array->is_array())
        for (const auto& text : *array)
            if (text.is_string())
                texts << QString::fromStdString(text.get<std::string>());
    return texts;
}

// The aggregate initialiser follows the struct's field order (role, name, description, states,
// labelled_by, children). Children are added recursively afterwards, and any that are not objects
// are skipped.
AccessibleNode node_of(const nlohmann::json& object)
{
    AccessibleNode node{text_of(object, "role"), text_of(object, "name"), text_of(object, "description"),
                        texts_of(object, "states"), texts_of(object, "labelled_by"), {}};
    if (const auto children = object.find("children"); children != object.end() && children->is_array())
        for (const auto& child : *children)
            if (child.is_object())
                node.children.push_back(node_of(child));
    return node;
}

// Pre-order: a node comes before its children. The pointers point into the tree and hold only
// while it lives unchanged.
void collect(const AccessibleNode& node, std::vector<const AccessibleNode*>& nodes)
{
    nodes.push_back(&node);
    for (const AccessibleNode& child : node.children)
        collect(child, nodes);
}

} // namespace

std::vector<const AccessibleNode*> AccessibleNode::all() const
{
    std::vector<const AccessibleNode*> nodes;
    collect(*this, nodes);
    return nodes;
}

// Collects the whole tree first and then scans it, so the first match in pre-order wins.
const AccessibleNode* AccessibleNode::find(const std::function<bool(const AccessibleNode&)>& wanted) const
{
    for (const AccessibleNode* node : all())
        if (wanted(*node))
            return node;
    return nullptr;
}

QString AccessibleNode::label() const
{
    // For example, role "push button" and name "OK" give "push button 'OK'".
    return QStringLiteral("%1 '%2'").arg(role, name);
}

QString AccessibleNode::outline(int depth) const
{
    // Two spaces per level. A child at depth 1 starts with two spaces.
    QString text = QString(depth * 2, QLatin1Char(' ')) + label();
    if (!description.isEmpty())
        text += QStringLiteral(" (%1)").arg(description);
    // The state list is always written, so a node without states ends in " []". For example: "
    // label 'Name' [focusable,showing]".
    text += QStringLiteral(" [%1]\n").arg(states.join(QLatin1Char(',')));
    for (const AccessibleNode& child : children)
        text += child.outline(depth + 1);
    return text;
}

std::optional<AccessibleNode> read_accessible_tree(qint64 pid, const QStringList& environment)
{
    // Starts from an empty environment, so only the given variables reach the reader. Each
    // "NAME=value" is split at its first '=', so "A=b=c" sets A to "b=c".
    QProcessEnvironment variables;
    for (const QString& variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QProcess reader;
    reader.setProcessEnvironment(variables);
    // A Python error shows in the test's log.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(PYTHON, {READER, QString::number(pid)});
    // Running past 30 s, a crash and a nonzero exit all give nothing alike. Killing and then
    // waiting reaps a reader that is still running.
    if (!reader.waitForFinished(30000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        reader.kill();
        reader.waitForFinished();
        return std::nullopt;
    }
    // With exceptions off, bad output gives a discarded value, which the object check rejects.
    const nlohmann::json tree = nlohmann::json::parse(reader.readAllStandardOutput().toStdString(), nullptr, false);
    if (!tree.is_object())
        return std::nullopt;
    return node_of(tree);
}

std::optional<AccessibleNode> wait_for_accessible_tree(qint64 pid, const QStringList& environment,
                                                       const std::function<bool(const AccessibleNode&)>& ready,
                                                       int timeout_ms)
{
    // Keeps the last tree that was read, even one that never became ready, so the caller can print
    // it.
    std::optional<AccessibleNode> tree;
    QElapsedTimer waited;
    waited.start();
    // The do-while reads at least once, even with a zero timeout. A single read can take up to 30
    // s, so the total can go past timeout_ms.
    do {
        if (std::optional<AccessibleNode> read = read_accessible_tree(pid, environment)) {
            tree = std::move(read);
            if (ready(*tree))
                break;
        }
        // Keeps the test's own event loop turning while the program is read.
        QTest::qWait(200);
    } while (waited.elapsed() < timeout_ms);
    return tree;
}
