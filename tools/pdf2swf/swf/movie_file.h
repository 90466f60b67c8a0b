#pragma once

#include "movie_sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pdf2swf {

// What follows the movie's 8-byte header: as it is (FWS), zlib (CWS), or LZMA (ZWS, which
// players read from SWF version 13 on).
enum class Compression { None, Zlib, Lzma };
inline constexpr int kLzmaFirstVersion = 13;

// The movie being written: a temporary file beside the target that becomes the target
// only on commit(), so a failed run never leaves a partial movie or clobbers an old one.
// On Linux it is an unnamed file, so that not even SIGKILL leaves a part of it behind; where
// the file system has none, a hidden named one.
// A symbolic link is followed, and its target replaced. An existing pipe or device is
// never replaced: the movie is kept in an unnamed temporary file until commit() and then
// copied into it, since its length field is only known at the end and a pipe cannot seek.
// Compressed, everything after the 8-byte SWF header streams through zlib or LZMA.
// The temporary file is removed on every way out, SIGINT, SIGTERM and SIGHUP included.
class MovieFile : public MovieSink {
public:
    MovieFile(const std::string& target, Compression compression);
    ~MovieFile() override;
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;

    void write(const uint8_t* data, size_t size) override;
    using MovieSink::write;
    uint64_t length() const override { return length_; }

    // Patches the header's file length field (bytes 4-7) with the uncompressed length (and
    // for LZMA bytes 8-11 with the compressed one), then renames the file into place, or copies it
    // into the pipe or device.
    void commit();

private:
    void createBeside(const std::string& target);
    void openStream(const std::string& target);
    void copyToStream();
    void writeRaw(const uint8_t* data, size_t size);
    void writeLength(off_t offset, uint64_t value);
    void flushRaw();
    void discard();

    class Compressor;
    class Deflater;
    class LzmaEncoder;

    std::string target_;    // as given, for messages
    std::string finalPath_; // the target with its symbolic links followed
    Compression compression_;
    std::string tempPath_;
    int fd_ = -1;
    int streamFd_ = -1; // the pipe or device written into, if the target is one
    bool unnamed_ = false;
    uint64_t length_ = 0;
    uint64_t written_ = 0;         // bytes into the file, after compression
    std::vector<uint8_t> buffer_;  // compressed bytes on their way to the file
    std::vector<uint8_t> pending_; // bytes on their way to the coder
    std::unique_ptr<Compressor> compressor_;
};

} // namespace pdf2swf
