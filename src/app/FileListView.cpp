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

FileListView::FileListView(FileList& list, WindowPointer& windowPointer, QString applicationFolder,
                           QWidget* parent)
    : QTreeView(parent)
    , m_list(list)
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
    setModel(&m_list);
}

void FileListView::setDropHandler(std::function<void(const QStringList&)> handler) {
    m_dropHandler = std::move(handler);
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
    QTreeView::keyPressEvent(event);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    removeSelected();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    m_mouseIsDown = true;
    if (indexAt(event->position().toPoint()).isValid())
        prepareDrag();
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    m_mouseIsDown = false;
    viewport()->setCursor(Qt::ArrowCursor);
}

// A move with no button held means the release went elsewhere (outside the window, or to a
// dialog that opened meanwhile): it ends the drag as the release would have.
void FileListView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_windowPointer.isBusy())
        m_windowPointer.setPointer(WindowPointer::Default);
    if (m_mouseIsDown && event->buttons() == Qt::NoButton) {
        m_mouseIsDown = false;
        viewport()->setCursor(Qt::ArrowCursor);
    }
    if (!m_mouseIsDown) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    dragStep(event->position().toPoint(), qRound(event->globalPosition().y()));
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    acceptAsCopy(event);
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    acceptAsCopy(event);
}

void FileListView::dropEvent(QDropEvent* event) {
    if (!acceptAsCopy(event))
        return;
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    if (m_dropHandler)
        m_dropHandler(paths);
}

// The list only reads the dropped files: whatever the modifier keys propose, the source is told
// they were copied, so a file manager never deletes them as moved.
bool FileListView::acceptAsCopy(QDropEvent* event) {
    if (!IsFileListData(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

// Nothing selected, or nothing to remove: nothing happens.
void FileListView::removeSelected() {
    if (m_windowPointer.isBusy() || m_list.count() == 0)
        return;
    if (const int selected = selectedEntry())
        m_list.remove(selected);
}

// The drag pointer is read afresh at every click; without a readable one the arrow shows.
void FileListView::prepareDrag() {
    viewport()->setCursor(LoadDragCursor(m_applicationFolder + platform::resource::DragCursor));
    const int selected = selectedEntry();
    m_dragItem =
        selected ? QPersistentModelIndex(m_list.index(selected - 1)) : QPersistentModelIndex();
}

// The dragged entry changes places with the one under the pointer. An entry removed since it
// was clicked is not dragged.
void FileListView::dragStep(const QPoint& position, int screenY) {
    const QModelIndex hover = indexAt(position);
    if (!hover.isValid() || !m_dragItem.isValid())
        return;
    const int dragged = m_dragItem.row() + 1;
    if (m_list.text(dragged) == m_list.text(hover.row() + 1))
        return;
    m_list.swap(dragged, hover.row() + 1);
    setCurrentIndex(hover);
    m_dragItem = hover;
    scrollNear(hover.row(), screenY);
}

void FileListView::scrollNear(int row, int screenY) {
    if (screenY < ScrollUpAbove && row > 0)
        scrollTo(m_list.index(row - 1));
    else if (screenY > ScrollDownBelow && row + 1 < m_list.count())
        scrollTo(m_list.index(row + 1));
}

int FileListView::selectedEntry() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? 0 : selected.constFirst().row() + 1;
}

} // namespace flintvale
