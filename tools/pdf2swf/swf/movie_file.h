#pragma once

#include "movie_sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf2swf {

// The movie being written: a temporary file beside the target that becomes the target
// only on commit(), so a failed run never leaves a partial movie or clobbers an old one.
// On Linux it is an unnamed file, so that not even SIGKILL leaves a part of it behind; where
// the file system has none, a hidden named one.
// A symbolic link is followed, and its target replaced. An existing pipe or device is
// never replaced: the movie is kept in an unnamed temporary file until commit() and then
// copied into it, since its length field is only known at the end and a pipe cannot seek.
// With compression, everything after the 8-byte SWF header streams through zlib deflate.
// The temporary file is removed on every way out, SIGINT, SIGTERM and SIGHUP included.
class MovieFile : public MovieSink {
public:
    MovieFile(const std::string& target, bool compress);
    ~MovieFile() override;
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    void write(const uint8_t* data, size_t size) override;
    using MovieSink::write;
    uint64_t length() const override { return length_; }

    // Patches the header's file length field (bytes 4-7) with the uncompressed length,
    // then renames the file into place, or copies it into the pipe or device.
    void commit();

private:
    void createBeside(const std::string& target);
    void openStream(const std::string& target);
    void copyToStream();
    void writeRaw(const uint8_t* data, size_t size);
    void deflateChunk(const uint8_t* data, size_t size, int flush);
    void flushRaw();
    void discard();

    struct Deflater;

    std::string target_;    // as given, for messages
    std::string finalPath_; // the target with its symbolic links followed
    std::string tempPath_;
    int fd_ = -1;
    int streamFd_ = -1; // the pipe or device written into, if the target is one
    bool unnamed_ = false;
    uint64_t length_ = 0;
    std::vector<uint8_t> buffer_;
    std::unique_ptr<Deflater> deflater_;
};

} // namespace pdf2swf
