#include "dock_drop.h"

#include "add_program_dialog.h"
#include "desktop_entry.h"
#include "dock.h"
#include "dock_slots.h"
#include "program_button.h"
#include "settings_window.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeData>
#include <QWidget>

namespace {

constexpr int MARKER_WIDTH = 4;

#ifndef Q_OS_WIN
// The name a .desktop file gives itself; empty when it has none or cannot
// be read.
QString desktop_file_name(const QString& path, const QString& locale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DesktopEntry::parse(file.read(1024 * 1024)).localized_value(QStringLiteral("Name"), locale).trimmed();
}
#endif

// Link or copy, never move: a file manager deletes what it has moved.
Qt::DropAction chosen_action(Qt::DropActions possible)
{
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

} // namespace

ordered_json entry_for_path(const QString& path, const QString& locale)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        // Like the folder chooser's answer: "/" separators, no trailing one.
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(path));
        return {{"name", folder_entry_name(folder).toStdString()}, {"path", folder.toStdString()}, {"type", "folder"}};
    }
#ifndef Q_OS_WIN
    if (path.endsWith(QLatin1String(".desktop"))) {
        const QString name = desktop_file_name(path, locale);
        if (!name.isEmpty())
            return {{"name", name.toStdString()}, {"path", path.toStdString()}};
    }
#else
    Q_UNUSED(locale);
#endif
    return {{"name", program_name_from_path(path).toStdString()}, {"path", path.toStdString()}};
}

std::optional<std::vector<ordered_json>> entries_for_urls(const QList<QUrl>& urls, const QString& locale)
{
    if (urls.isEmpty())
        return std::nullopt;
    std::vector<ordered_json> entries;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return std::nullopt;
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !QFileInfo::exists(path))
            return std::nullopt;
        entries.push_back(entry_for_path(path, locale));
    }
    return entries;
}

DockDropTarget::DockDropTarget(Dock& dock)
    : QObject(&dock)
    , dock(dock)
    , marker(new QWidget(&dock))
{
    marker->setAttribute(Qt::WA_StyledBackground);
    marker->setStyleSheet(QStringLiteral("background-color: #007ACC; border-radius: 2px;"));
    marker->hide();
    dock.setAcceptDrops(true);
    dock.installEventFilter(this);
}

int DockDropTarget::slot_for(QPoint position) const
{
    return slot_at(dock.entry_button_spans(), position.x());
}

void DockDropTarget::show_marker(int slot)
{
    const QWidget* settings_button = dock.layout->itemAt(dock.layout->count() - 1)->widget();
    const int right_end = settings_button ? settings_button->geometry().left() : dock.width();
    const int centre = marker_centre(dock.entry_button_spans(), slot, 0, right_end);
    const int height = dock.config->get_button_size().height();
    marker->setGeometry(centre - MARKER_WIDTH / 2, (dock.height() - height) / 2, MARKER_WIDTH, height);
    marker->show();
    marker->raise();
}

bool DockDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &dock)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction action = chosen_action(drag->possibleActions());
        if (action == Qt::IgnoreAction || !entries_for_urls(drag->mimeData()->urls(), QLocale::system().name())) {
            // Refused: the pointer shows that nothing can be dropped here.
            drag->ignore();
            marker->hide();
            return true;
        }
        drag->setDropAction(action);
        drag->accept();
        show_marker(slot_for(drag->position().toPoint()));
        return true;
    }
    case QEvent::DragLeave:
        marker->hide();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        marker->hide();
        const Qt::DropAction action = chosen_action(drop->possibleActions());
        const auto entries = entries_for_urls(drop->mimeData()->urls(), QLocale::system().name());
        if (action == Qt::IgnoreAction || !entries) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(action);
        drop->accept();
        add_entries(*entries, slot_for(drop->position().toPoint()));
        return true;
    }
    default:
        return false;
    }
}

void DockDropTarget::add_entries(const std::vector<ordered_json>& entries, int slot)
{
    std::vector<std::size_t> button_entries;
    for (const ProgramButton* button : dock.entry_buttons())
        button_entries.push_back(*button->entry_index);
    ordered_json& programs = dock.config->config["programs"];
    if (!programs.is_array())
        programs = ordered_json::array();
    std::size_t position = list_position(button_entries, slot, programs.size());
    for (const ordered_json& entry : entries)
        programs.insert(programs.begin() + static_cast<std::ptrdiff_t>(position++), entry);
    dock.config->save_config();
    dock.entries_changed();
}
