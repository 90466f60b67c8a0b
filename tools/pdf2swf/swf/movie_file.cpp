#include "movie_file.h"

#include "error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace pdf2swf {

namespace {

constexpr size_t kHeaderBytes = 8;
constexpr size_t kBufferBytes = 256 * 1024;

std::string systemError(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// An interrupted run removes its temporary file too; only async-signal-safe calls here.
char gTempPathForSignals[4096];

extern "C" void removeTempAndDie(int signal) {
    if (gTempPathForSignals[0] != '\0') {
        ::unlink(gTempPathForSignals);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void guardTempPath(const std::string& path) {
    if (path.size() >= sizeof gTempPathForSignals) {
        return;
    }
    std::memcpy(gTempPathForSignals, path.c_str(), path.size() + 1);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, removeTempAndDie);
    }
}

void releaseTempPath() {
    gTempPathForSignals[0] = '\0';
}

} // namespace

struct MovieFile::Deflater {
    z_stream stream{};
    std::vector<uint8_t> out = std::vector<uint8_t>(kBufferBytes);
};

MovieFile::MovieFile(const std::string& target, bool compress)
    : target_(target) {
    const std::filesystem::path targetPath(target);
    const std::filesystem::path dir = targetPath.parent_path();
    const std::string name = targetPath.filename().string();
    if (name.empty() || std::filesystem::is_directory(targetPath)) {
        throw Error("output '" + target + "' is not a file name");
    }
    std::string pattern =
        ((dir.empty() ? std::filesystem::path(".") : dir) / ("." + name + ".XXXXXX")).string();
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) {
        throw Error(systemError("cannot create the output file beside", target));
    }
    tempPath_ = pattern;
    guardTempPath(tempPath_);

    // mkstemp makes the file private; a movie gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);

    buffer_.reserve(kBufferBytes);
    if (compress) {
        deflater_ = std::make_unique<Deflater>();
        if (deflateInit(&deflater_->stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
            discard();
            throw Error("cannot start zlib compression");
        }
    }
}

MovieFile::~MovieFile() {
    if (deflater_) {
        deflateEnd(&deflater_->stream);
    }
    discard();
}

void MovieFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        releaseTempPath();
    }
}

void MovieFile::write(const uint8_t* data, size_t size) {
    if (!deflater_) {
        writeRaw(data, size);
    } else {
        // The signature, version and length stay uncompressed.
        while (size > 0 && length_ < kHeaderBytes) {
            writeRaw(data, 1);
            ++data;
            --size;
            ++length_;
        }
        deflateChunk(data, size, Z_NO_FLUSH);
        length_ += size;
        return;
    }
    length_ += size;
}

void MovieFile::deflateChunk(const uint8_t* data, size_t size, int flush) {
    z_stream& zs = deflater_->stream;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    do {
        zs.next_out = deflater_->out.data();
        zs.avail_out = static_cast<uInt>(deflater_->out.size());
        result = deflate(&zs, flush);
        if (result == Z_STREAM_ERROR) {
            throw Error("zlib compression failed");
        }
        writeRaw(deflater_->out.data(), deflater_->out.size() - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
}

void MovieFile::writeRaw(const uint8_t* data, size_t size) {
    if (buffer_.size() + size > kBufferBytes) {
        flushRaw();
    }
    if (size >= kBufferBytes) {
        buffer_.assign(data, data + size);
        flushRaw();
        return;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

void MovieFile::flushRaw() {
    const uint8_t* data = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t done = ::write(fd_, data, left);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(systemError("cannot write the output file", target_));
        }
        data += done;
        left -= static_cast<size_t>(done);
    }
    buffer_.clear();
}

void MovieFile::commit() {
    if (deflater_) {
        deflateChunk(nullptr, 0, Z_FINISH);
    }
    flushRaw();
    if (length_ > 0xFFFFFFFFu) {
        throw Error("the movie would be larger than the 4 GB a SWF file can hold");
    }
    const uint32_t length = static_cast<uint32_t>(length_);
    const uint8_t field[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length >> 16),
                              static_cast<uint8_t>(length >> 24)};
    if (::pwrite(fd_, field, sizeof field, 4) != static_cast<ssize_t>(sizeof field)) {
        throw Error(systemError("cannot write the output file", target_));
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        throw Error(systemError("cannot write the output file", target_));
    }
    fd_ = -1;
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        throw Error(systemError("cannot replace", target_));
    }
    tempPath_.clear();
    releaseTempPath();
}

} // namespace pdf2swf
