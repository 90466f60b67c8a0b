#pragma once

#include "options.h"

#include <string>

namespace pdf2swf {

// Messages on stderr, as loud as the user asked for, and the progress lines on stdout
// that a program driving the tool reads. A write that fails (a closed pipe) is dropped:
// the movie matters more than its log.
class Log {
public:
    explicit Log(Verbosity verbosity)
        : verbosity_(verbosity) {}

    void notice(const std::string& line) const;
    void verbose(const std::string& line) const;
    // "page N of M", sent at once: N pages of the M selected are finished.
    void progress(int done, int total) const;

private:
    Verbosity verbosity_;
};

} // namespace pdf2swf
