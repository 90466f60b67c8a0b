#pragma once

#include "options.h"

#include <string>

namespace pdf2swf {

// Progress and warnings on stderr, as loud as the user asked for.
class Log {
public:
    explicit Log(Verbosity verbosity)
        : verbosity_(verbosity) {}

    void notice(const std::string& line) const;
    void verbose(const std::string& line) const;

private:
    Verbosity verbosity_;
};

} // namespace pdf2swf
