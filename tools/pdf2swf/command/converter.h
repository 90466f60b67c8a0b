#pragma once

#include "log.h"
#include "movie_file.h"
#include "options.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace pdf2swf {

class PdfDocument;

// Turns the selected pages of one PDF into one SWF movie, a frame per page,
// holding only one page in memory at a time.
class Converter {
public:
    Converter(const Options& options, const Log& log)
        : options_(options)
        , log_(log) {}

    void printPageInfo(std::ostream& out) const;
    void convert() const;
    // The uncompressed movie of a PDF held in memory; no file is read or written.
    std::vector<uint8_t> convert(std::vector<char> pdf) const;

private:
    // Writes the movie of the selected pages into `sink`; returns how many pages it holds.
    size_t write(const PdfDocument& document, MovieSink& sink, Compression compression) const;

    const Options& options_;
    const Log& log_;
};

} // namespace pdf2swf
