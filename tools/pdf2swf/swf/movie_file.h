#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf2swf {

// The movie being written: a temporary file beside the target that becomes the target
// only on commit(), so a failed run never leaves a partial movie or clobbers an old one.
// With compression, everything after the 8-byte SWF header streams through zlib deflate.
class MovieFile {
public:
    MovieFile(const std::string& target, bool compress);
    ~MovieFile();
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    void write(const uint8_t* data, size_t size);
    void write(const std::vector<uint8_t>& data) { write(data.data(), data.size()); }

    // Bytes written so far, before compression.
    uint64_t length() const { return length_; }

    // Patches the header's file length field (bytes 4-7) with the uncompressed length,
    // then renames the file into place.
    void commit();

private:
    void writeRaw(const uint8_t* data, size_t size);
    void deflateChunk(const uint8_t* data, size_t size, int flush);
    void flushRaw();
    void discard();

    struct Deflater;

    std::string target_;
    std::string tempPath_;
    int fd_ = -1;
    uint64_t length_ = 0;
    std::vector<uint8_t> buffer_;
    std::unique_ptr<Deflater> deflater_;
};

} // namespace pdf2swf
