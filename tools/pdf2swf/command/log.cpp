/*
 * Both methods print one "pdf2swf: "-prefixed line on stderr: notice unless Quiet, verbose only
 * when Verbose.
 */
#include "log.h"

#include <cstdio>

namespace pdf2swf {

void Log::notice(const std::string& line) const {
    if (verbosity_ != Verbosity::Quiet) {
        std::fprintf(stderr, "pdf2swf: %s\n", line.c_str());
    }
}

void Log::verbose(const std::string& line) const {
    if (verbosity_ == Verbosity::Verbose) {
        std::fprintf(stderr, "pdf2swf: %s\n", line.c_str());
    }
}

} // namespace pdf2swf
