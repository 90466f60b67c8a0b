#pragma once

#include "filelist/FileList.h"

#include <QPersistentModelIndex>
#include <QTreeView>
#include <functional>

namespace flintvale {

class WindowPointer;

// The window's file list: shows the list's entries, full paths, in one report column. Entries are
// removed with Delete or a double-click (not while the window is busy) and reordered by
// dragging one with a mouse button held. Files and folders dropped from a file manager are
// handed to the drop handler.
class FileListView : public QTreeView {
    Q_OBJECT

public:
    FileListView(FileList& list, WindowPointer& windowPointer, QString applicationFolder,
                 QWidget* parent = nullptr);

    void setDropHandler(std::function<void(const QStringList&)> handler);

    // Whether the data carries a list of local files and folders, the only data accepted.
    static bool IsFileListData(const QMimeData* data);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptAsCopy(QDropEvent* event);
    void removeSelected();
    void prepareDrag();
    void dragStep(const QPoint& position, int screenY);
    void scrollNear(int row, int screenY);
    // The selected entry's position, numbered from 1; 0 for none.
    int selectedEntry() const;

    FileList& m_list;
    WindowPointer& m_windowPointer;
    QString m_applicationFolder;
    std::function<void(const QStringList&)> m_dropHandler;
    bool m_mouseIsDown = false;
    QPersistentModelIndex m_dragItem;
};

} // namespace flintvale
