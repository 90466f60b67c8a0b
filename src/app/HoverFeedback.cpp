/*
 * Turns mouse moves over registered widgets into pointer changes. Every registered widget gets
 * mouse tracking and keeps its mouse events from its parent. Buttons and surfaces also get this
 * object as event filter and a role in m_roles; quiet controls get neither, so moving over them
 * changes nothing.
 */
#include "HoverFeedback.h"

#include "HoverRule.h"

#include <QEvent>
#include <QWidget>

namespace flintvale {

HoverFeedback::HoverFeedback(WindowPointer& pointer, QObject* parent)
    : QObject(parent)
    , m_pointer(pointer) {}

void HoverFeedback::addButton(QWidget* button) {
    watch(button, Role::Button);
}

void HoverFeedback::addSurface(QWidget* surface) {
    watch(surface, Role::Surface);
}

void HoverFeedback::addQuiet(QWidget* control) {
    track(control);
}

void HoverFeedback::track(QWidget* widget) {
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_NoMousePropagation);
}

void HoverFeedback::watch(QWidget* widget, Role role) {
    track(widget);
    m_roles.insert(widget, role);
    widget->installEventFilter(this);
    // Dropping a destroyed widget keeps a later object at the same address from inheriting its
    // role.
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) { m_roles.remove(gone); });
}

bool HoverFeedback::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto role = m_roles.constFind(watched);
        if (role != m_roles.constEnd()) {
            if (*role == Role::Button)
                PointerOverButton(m_pointer);
            else
                PointerOverSurface(m_pointer);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace flintvale
