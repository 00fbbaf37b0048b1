#include "file_icon_grid.h"

#include "translator.h"

#include <QPixmap>

namespace {

// Room around each icon for the selection's frame.
constexpr int CELL_MARGIN = 12;

} // namespace

FileIconGrid::FileIconGrid(int cell_edge, QWidget* parent)
    : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(cell_edge, cell_edge));
    setGridSize(QSize(cell_edge + CELL_MARGIN, cell_edge + CELL_MARGIN));
    // The cells flow into rows as wide as the dialog and never move: the
    // file's order is the icons' numbering.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (const std::optional<int> index = chosen_index())
            emit icon_chosen(*index);
    });
}

void FileIconGrid::show_icons(const QString& file_name, const QList<QImage>& icons)
{
    clear();
    setAccessibleName(translate(QStringLiteral("Icons of %1")).arg(file_name));
    for (int index = 0; index < icons.size(); ++index) {
        auto* cell = new QListWidgetItem(QIcon(QPixmap::fromImage(icons[index])), QString(), this);
        const QString name = translate(QStringLiteral("Icon %1")).arg(index + 1);
        cell->setData(Qt::AccessibleTextRole, name);
        cell->setToolTip(name);
        cell->setData(Qt::UserRole, index);
    }
    // The keyboard starts on the first cell without choosing it: the
    // arrow keys or Space choose.
    if (count() > 0)
        setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

std::optional<int> FileIconGrid::chosen_index() const
{
    const QList<QListWidgetItem*> chosen = selectedItems();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first()->data(Qt::UserRole).toInt();
}
