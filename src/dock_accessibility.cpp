#include "dock_accessibility.h"

#include "dock_entries.h"
#include "program_button.h"
#include "translator.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// The dynamic property that asks for a role Qt's own interfaces would not
// give: a push button that is only a separator, a plain widget that is the
// dock's tool bar.
constexpr char ROLE_PROPERTY[] = "zorvane_accessible_role";

// A window read as the row its layout shows, left to right: the helpers
// that also sit on it (the drop marker, hidden but for a drag) are no part
// of what it holds.
class RowInterface : public QAccessibleWidget
{
public:
    RowInterface(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    int childCount() const override { return static_cast<int>(row().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> widgets = row();
        return index >= 0 && index < widgets.size() ? QAccessible::queryAccessibleInterface(widgets[index])
                                                    : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(row().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> row() const
    {
        QList<QWidget*> widgets;
        const QLayout* layout = widget()->layout();
        for (int i = 0; layout && i < layout->count(); ++i) {
            QWidget* item = layout->itemAt(i)->widget();
            // A button just put in the row is shown by the next turn of the
            // event loop; only one hidden on purpose is left out.
            if (item && !(item->isHidden() && item->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                widgets << item;
        }
        return widgets;
    }
};

QAccessibleInterface* interface_with_role(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(ROLE_PROPERTY);
    if (!role.isValid())
        return nullptr;
    const auto wanted = static_cast<QAccessible::Role>(role.toInt());
    if (wanted == QAccessible::ToolBar)
        return new RowInterface(widget, wanted);
    return new QAccessibleWidget(widget, wanted);
}

void set_role(QWidget& widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(interface_with_role);
        return true;
    }();
    Q_UNUSED(installed);
    widget.setProperty(ROLE_PROPERTY, static_cast<int>(role));
}

QString text_member(const ordered_json& entry, const char* key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get_ref<const std::string&>())
                                                : QString();
}

bool is_windows_module(const QString& path)
{
    const auto modules = windows_modules();
    return std::any_of(modules.begin(), modules.end(), [&](const auto& module) { return module.first == path; });
}

} // namespace

QString entry_description(const ordered_json& entry)
{
    if (!entry.is_object())
        return {};
    const auto path = entry.find("path");
    if (path == entry.end() || !path->is_string())
        return {};
    const QString target = QString::fromStdString(path->get_ref<const std::string&>());
    if (text_member(entry, "type") == QLatin1String("folder"))
        return translate(QStringLiteral("Folder, %1")).arg(target);
    // Recognised by its path, as the button's click recognises it.
    if (is_windows_module(target))
        return translate(QStringLiteral("Windows module"));
    return translate(QStringLiteral("Program, %1")).arg(target);
}

void describe_dock_window(QWidget& dock)
{
    set_role(dock, QAccessible::ToolBar);
    dock.setAccessibleName(QStringLiteral("Zorvane"));
}

void describe_entry_button(ProgramButton& button, const ordered_json& entry)
{
    if (!button.path) {
        set_role(button, QAccessible::Separator);
        return;
    }
    button.setAccessibleName(button.name);
    button.setAccessibleDescription(entry_description(entry));
}

void describe_settings_button(ProgramButton& button)
{
    // The tooltip keeps its own text; only what is read out changes. Without
    // a description of its own, the tooltip would be read as one.
    button.setAccessibleName(translate(QStringLiteral("Dock Settings")));
    button.setAccessibleDescription(translate(QStringLiteral("Opens the settings window")));
}
