/*
 * A list model over a string list with 1-based positions: each mutator maps a position to row
 * position − 1 and sends the matching insert, remove, reset or change notices, so a view on it
 * stays in step.
 */
#include "FileList.h"

namespace flintvale {

FileList::FileList(QStringList entries, QObject* parent)
    : QAbstractListModel(parent)
    , m_entries(std::move(entries)) {}

void FileList::add(const QString& path) {
    beginInsertRows({}, count(), count());
    m_entries.append(path);
    endInsertRows();
}

void FileList::add(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // An empty list is turned away above, because an insertion whose last row comes before its
    // first is not a valid range.
    beginInsertRows({}, count(), count() + int(paths.size()) - 1);
    m_entries.append(paths);
    endInsertRows();
}

// Position 1 is row 0.
void FileList::remove(int position) {
    beginRemoveRows({}, position - 1, position - 1);
    m_entries.removeAt(position - 1);
    endRemoveRows();
}

void FileList::clear() {
    // Clearing goes through a model reset, so a view drops every row at once.
    setEntries({});
}

void FileList::setEntries(const QStringList& entries) {
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

void FileList::swap(int first, int second) {
    m_entries.swapItemsAt(first - 1, second - 1);
    // Each of the two rows gets its own notice, since the rows between them are unchanged.
    for (const int position : {first, second})
        emit dataChanged(index(position - 1), index(position - 1), {Qt::DisplayRole});
}

void FileList::setHeader(const QString& header) {
    m_header = header;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int FileList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant FileList::data(const QModelIndex& index, int role) const {
    // A row past the end gives no data instead of failing.
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return m_entries.at(index.row());
    return {};
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_header;
    return {};
}

} // namespace flintvale
