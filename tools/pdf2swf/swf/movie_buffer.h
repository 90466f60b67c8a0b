#pragma once

#include "movie_sink.h"

#include <cstdint>
#include <vector>

namespace pdf2swf {

// An uncompressed movie kept in memory, for callers that want its bytes rather than a file.
class MovieBuffer : public MovieSink {
public:
    void write(const uint8_t* data, size_t size) override;
    uint64_t length() const override { return bytes_.size(); }

    // The movie with its header's file length field (bytes 4-7) filled in.
    std::vector<uint8_t> take();

private:
    std::vector<uint8_t> bytes_;
};

} // namespace pdf2swf
