#pragma once

namespace flintvale {

// Ends the process at once, from wherever it is called, even from inside a handler that is
// letting events run. Nothing is flushed (every setting is already stored when it changes)
// and no destructor runs, so a tool process that is running is not killed by its owner's
// clean-up: it goes on to its end on its own.
[[noreturn]] void EndProcessNow();

} // namespace flintvale
