#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

namespace flintvale {

// The ordered list of files to convert, numbered from 1 in the order appended. The same path
// may stand twice. The window's list view shows this model in one column; code without a
// window uses it as it is.
class FileList : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FileList(QStringList entries = {}, QObject* parent = nullptr);

    int count() const { return int(m_entries.size()); }
    QString text(int position) const { return m_entries.at(position - 1); }
    const QStringList& entries() const { return m_entries; }
    void add(const QString& path);
    // Appends the paths in their order at once.
    void add(const QStringList& paths);
    void remove(int position);
    void clear();
    void setEntries(const QStringList& entries);
    // The two entries change places.
    void swap(int first, int second);

    // The column's heading.
    void setHeader(const QString& header);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList m_entries;
    QString m_header;
};

// Whether any entry equals text exactly (case counts).
inline bool ListContains(const FileList& list, const QString& text) {
    return list.entries().contains(text, Qt::CaseSensitive);
}

} // namespace flintvale
