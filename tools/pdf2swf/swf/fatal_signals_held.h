#pragma once

#include <csignal>
#include <pthread.h>

namespace pdf2swf {

// Holds back SIGINT, SIGTERM and SIGHUP for the scope's life, so that a step on the movie's
// files finishes before a handler that removes them can run; they arrive once it ends.
class FatalSignalsHeld {
public:
    FatalSignalsHeld() {
        sigset_t fatal;
        sigemptyset(&fatal);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&fatal, signal);
        }
        pthread_sigmask(SIG_BLOCK, &fatal, &previous_);
    }
    ~FatalSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

} // namespace pdf2swf
