#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdf2swf {

// Where a movie's bytes go, in order: a file (MovieFile) or memory (MovieBuffer).
class MovieSink {
public:
    virtual ~MovieSink() = default;

    virtual void write(const uint8_t* data, size_t size) = 0;
    void write(const std::vector<uint8_t>& data) { write(data.data(), data.size()); }

    // Bytes written so far, before compression.
    virtual uint64_t length() const = 0;
};

} // namespace pdf2swf
