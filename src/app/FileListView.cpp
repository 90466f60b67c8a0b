#include "FileListView.h"

#include "Appearance.h"
#include "platform/ApplicationFolder.h"
#include "support/WindowPointer.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

namespace flintvale {

namespace {

// Screen heights, in pixels from the top, beyond which a swap scrolls the list along.
constexpr int ScrollUpAbove = 305;
constexpr int ScrollDownBelow = 364;

} // namespace

FileListView::FileListView(WindowPointer& windowPointer, QString applicationFolder, QWidget* parent)
    : QTreeWidget(parent)
    , m_windowPointer(windowPointer)
    , m_applicationFolder(std::move(applicationFolder)) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
}

void FileListView::setDropHandler(std::function<void(const QStringList&)> handler) {
    m_dropHandler = std::move(handler);
}

QString FileListView::text(int position) const {
    return topLevelItem(position - 1)->text(0);
}

void FileListView::add(const QString& path) {
    addTopLevelItem(new QTreeWidgetItem(QStringList{path}));
}

void FileListView::remove(int position) {
    delete takeTopLevelItem(position - 1);
}

bool FileListView::IsFileListData(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() &&
           std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        removeSelected();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    removeSelected();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    m_mouseIsDown = true;
    if (itemAt(event->position().toPoint()))
        prepareDrag();
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    m_mouseIsDown = false;
    viewport()->setCursor(Qt::ArrowCursor);
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_windowPointer.isBusy())
        m_windowPointer.setPointer(WindowPointer::Default);
    if (!m_mouseIsDown) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    dragStep(event->position().toPoint(), qRound(event->globalPosition().y()));
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (IsFileListData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (IsFileListData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FileListView::dropEvent(QDropEvent* event) {
    if (!IsFileListData(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    if (m_dropHandler)
        m_dropHandler(paths);
}

// Nothing selected, or nothing to remove: nothing happens.
void FileListView::removeSelected() {
    if (m_windowPointer.isBusy() || count() == 0)
        return;
    if (QTreeWidgetItem* selected = selectedEntry())
        delete selected;
}

// The drag pointer is read afresh at every click; without a readable one the arrow shows.
void FileListView::prepareDrag() {
    viewport()->setCursor(LoadDragCursor(m_applicationFolder + platform::resource::DragCursor));
    QTreeWidgetItem* selected = selectedEntry();
    m_dragItem =
        selected ? QPersistentModelIndex(indexFromItem(selected)) : QPersistentModelIndex();
}

// The dragged entry changes places with the one under the pointer. An entry removed since it
// was clicked is not dragged.
void FileListView::dragStep(const QPoint& position, int screenY) {
    QTreeWidgetItem* hover = itemAt(position);
    if (!hover || !m_dragItem.isValid())
        return;
    QTreeWidgetItem* dragged = itemFromIndex(m_dragItem);
    if (!dragged || dragged->text(0) == hover->text(0))
        return;
    const QString draggedText = dragged->text(0);
    dragged->setText(0, hover->text(0));
    hover->setText(0, draggedText);
    setCurrentItem(hover);
    m_dragItem = indexFromItem(hover);
    scrollNear(indexOfTopLevelItem(hover), screenY);
}

void FileListView::scrollNear(int row, int screenY) {
    if (screenY < ScrollUpAbove && row > 0)
        scrollToItem(topLevelItem(row - 1));
    else if (screenY > ScrollDownBelow && row + 1 < count())
        scrollToItem(topLevelItem(row + 1));
}

QTreeWidgetItem* FileListView::selectedEntry() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

} // namespace flintvale
