/*
 * Wraps std::_Exit with a success status, so no exit handlers run.
 */
#include "Shutdown.h"

#include <cstdlib>

namespace flintvale {

void EndProcessNow() {
    std::_Exit(EXIT_SUCCESS);
}

} // namespace flintvale
