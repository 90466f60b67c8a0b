/*
 * Clears the file list under a step guard, but only when the window pointer shows no busy state.
 */
#include "ClearList.h"

#include "FileList.h"
#include "support/StepGuard.h"
#include "support/WindowPointer.h"

namespace flintvale {

void ClearListUnlessBusy(FileList& list, const WindowPointer& pointer, Dialogs& dialogs) {
    StepGuard guard(dialogs, ClearListLocation);
    guard.step(100, [&] {
        if (guard.test(100, [&] { return !pointer.isBusy(); }))
            list.clear();
    });
}

} // namespace flintvale
