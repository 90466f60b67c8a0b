#pragma once

#include <QHash>
#include <QObject>

class QWidget;

namespace flintvale {

class WindowPointer;

// Routes the mouse moving over the window's controls to the pointer rule: push buttons show
// the custom pointer, resetting surfaces the default one, and quiet controls leave the pointer
// as it is. Each control handles its own moves; none passes them on to the control it stands
// on, so a quiet control inside a resetting frame stays quiet.
class HoverFeedback : public QObject {
    Q_OBJECT

public:
    explicit HoverFeedback(WindowPointer& pointer, QObject* parent = nullptr);

    void addButton(QWidget* button);
    void addSurface(QWidget* surface);
    void addQuiet(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Role { Button, Surface };

    void track(QWidget* widget);
    void watch(QWidget* widget, Role role);

    WindowPointer& m_pointer;
    QHash<const QObject*, Role> m_roles;
};

} // namespace flintvale
