#pragma once

#include <stdexcept>

namespace pdf2swf {

// A failure worth one clear line to the user; the program exits non-zero.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A wrong command line: reported with the usage summary, exit status 1.
class UsageError : public Error {
public:
    using Error::Error;
};

} // namespace pdf2swf
