#pragma once

#include "log.h"
#include "options.h"

#include <ostream>

namespace pdf2swf {

// Turns the selected pages of one PDF into one SWF movie, a frame per page,
// holding only one page in memory at a time.
class Converter {
public:
    Converter(const Options& options, const Log& log)
        : options_(options)
        , log_(log) {}

    void printPageInfo(std::ostream& out) const;
    void convert() const;

private:
    const Options& options_;
    const Log& log_;
};

} // namespace pdf2swf
