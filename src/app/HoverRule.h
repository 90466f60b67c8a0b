#pragma once

#include "support/WindowPointer.h"

namespace flintvale {

// The pointer feedback while the mouse moves over the window. Over a push button the window
// shows its custom pointer (the hand, when it was loaded); over the window's surface, its
// frames, the mode options, the output folder box or the list it shows the default one. Neither
// touches the hourglass of a busy window.
inline void PointerOverButton(WindowPointer& pointer) {
    if (!pointer.isBusy())
        pointer.setPointer(WindowPointer::Custom);
}

inline void PointerOverSurface(WindowPointer& pointer) {
    if (!pointer.isBusy())
        pointer.setPointer(WindowPointer::Default);
}

} // namespace flintvale
