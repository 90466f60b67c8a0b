#include "movie_file.h"

#include "error.h"
#include "fatal_signals_held.h"
#include "unnamed_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace pdf2swf {

namespace {

constexpr size_t kHeaderBytes = 8;
// An LZMA movie's header goes on with the compressed length and the coder's properties.
constexpr size_t kLzmaHeaderBytes = 17;
// The fast preset: on real manuals 6-11% smaller than zlib for a fifth of the interpreter's
// time; the next preset saves 7% more for as much again (bench/pdf2swf/README.md).
constexpr uint32_t kLzmaPreset = 0;
constexpr size_t kBufferBytes = 256 * 1024;
constexpr int kMaxLinkHops = 40;

std::string systemError(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

// An interrupted or aborted run removes its temporary file too; only async-signal-safe
// calls in the handlers. The path is armed only once it is complete.
char gTempPathForSignals[4096];
volatile std::sig_atomic_t gTempPathArmed = 0;
std::terminate_handler gPreviousTerminate = nullptr;

void removeArmedTempPath() {
    if (gTempPathArmed) {
        ::unlink(gTempPathForSignals);
    }
}

extern "C" void removeTempAndDie(int signal) {
    removeArmedTempPath();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

[[noreturn]] void removeTempAndTerminate() {
    removeArmedTempPath();
    if (gPreviousTerminate) {
        gPreviousTerminate();
    }
    std::abort();
}

void installHandlers() {
    static const bool installed = [] {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signal, removeTempAndDie);
        }
        gPreviousTerminate = std::set_terminate(removeTempAndTerminate);
        return true;
    }();
    (void)installed;
}

// mkostemp with the name armed for removal before any of the fatal signals can arrive, so
// that no moment exists in which the file is there and would not be removed.
int makeGuardedTemp(std::string& pattern) {
    installHandlers();
    int fd = -1;
    int error = 0;
    {
        const FatalSignalsHeld held;
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        error = errno;
        if (fd >= 0 && pattern.size() < sizeof gTempPathForSignals) {
            std::memcpy(gTempPathForSignals, pattern.c_str(), pattern.size() + 1);
            gTempPathArmed = 1;
        }
    }
    errno = error;
    return fd;
}

void releaseTempPath() {
    gTempPathArmed = 0;
}

void writeAll(int fd, const uint8_t* data, size_t size, const std::string& target) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(systemError("cannot write the output file", target),
                        Fault::OutputNotWritable);
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
}

// The path a chain of symbolic links ends at, whether or not that exists.
std::string followLinks(const std::string& target) {
    std::filesystem::path path(target);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path.string();
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error) {
            throw Error("cannot follow the link '" + path.string() + "': " + error.message(),
                        Fault::OutputNotWritable);
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    throw Error("output '" + target + "' is a loop of symbolic links", Fault::OutputNotWritable);
}

} // namespace

// A compressed stream; what comes out goes to the file by writeRaw().
class MovieFile::Compressor {
public:
    virtual ~Compressor() = default;
    // What the file holds between the 8-byte header and the stream.
    virtual std::vector<uint8_t> prefix() const { return {}; }
    // Takes `size` bytes; `finish` ends the stream.
    virtual void compress(MovieFile& file, const uint8_t* data, size_t size, bool finish) = 0;

protected:
    std::vector<uint8_t> out_ = std::vector<uint8_t>(kBufferBytes);
};

class MovieFile::Deflater : public MovieFile::Compressor {
public:
    Deflater() {
        if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK) {
            throw Error("cannot start zlib compression");
        }
    }
    ~Deflater() override { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void compress(MovieFile& file, const uint8_t* data, size_t size, bool finish) override {
        const int flush = finish ? Z_FINISH : Z_NO_FLUSH;
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        do {
            stream_.next_out = out_.data();
            stream_.avail_out = static_cast<uInt>(out_.size());
            result = deflate(&stream_, flush);
            if (result == Z_STREAM_ERROR) {
                throw Error("zlib compression failed");
            }
            file.writeRaw(out_.data(), out_.size() - stream_.avail_out);
        } while (stream_.avail_out == 0 || (finish && result != Z_STREAM_END));
    }

private:
    z_stream stream_{};
};

// LZMA (the first version, as ZWS wants it) with an end marker, since the length is not
// known while the movie streams out; the header's uncompressed length says it as well.
class MovieFile::LzmaEncoder : public MovieFile::Compressor {
public:
    LzmaEncoder() {
        if (lzma_lzma_preset(&options_, kLzmaPreset)) {
            throw Error("cannot start LZMA compression");
        }
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options_}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (lzma_raw_encoder(&stream_, filters) != LZMA_OK ||
            lzma_properties_encode(filters, properties_) != LZMA_OK) {
            lzma_end(&stream_);
            throw Error("cannot start LZMA compression");
        }
    }
    ~LzmaEncoder() override { lzma_end(&stream_); }
    LzmaEncoder(const LzmaEncoder&) = delete;
    LzmaEncoder& operator=(const LzmaEncoder&) = delete;

    std::vector<uint8_t> prefix() const override {
        // The compressed length is filled in by commit().
        std::vector<uint8_t> bytes(4, 0);
        bytes.insert(bytes.end(), std::begin(properties_), std::end(properties_));
        return bytes;
    }

    void compress(MovieFile& file, const uint8_t* data, size_t size, bool finish) override {
        const lzma_action action = finish ? LZMA_FINISH : LZMA_RUN;
        stream_.next_in = data;
        stream_.avail_in = size;
        lzma_ret result = LZMA_OK;
        do {
            stream_.next_out = out_.data();
            stream_.avail_out = out_.size();
            result = lzma_code(&stream_, action);
            if (result != LZMA_OK && result != LZMA_STREAM_END) {
                throw Error("LZMA compression failed");
            }
            file.writeRaw(out_.data(), out_.size() - stream_.avail_out);
        } while (stream_.avail_out == 0 || (finish && result != LZMA_STREAM_END));
    }

private:
    lzma_options_lzma options_{};
    lzma_stream stream_ = LZMA_STREAM_INIT;
    uint8_t properties_[5] = {};
};

MovieFile::MovieFile(const std::string& target, Compression compression)
    : target_(target)
    , finalPath_(followLinks(target))
    , compression_(compression) {
    struct stat status {};
    const bool exists = ::stat(finalPath_.c_str(), &status) == 0;
    if (std::filesystem::path(finalPath_).filename().empty() ||
        (exists && S_ISDIR(status.st_mode))) {
        throw Error("output '" + target + "' is not a file name", Fault::OutputNotWritable);
    }
    if (exists && !S_ISREG(status.st_mode)) {
        openStream(finalPath_);
    } else {
        createBeside(finalPath_);
    }

    buffer_.reserve(kBufferBytes);
    try {
        if (compression == Compression::Zlib) {
            compressor_ = std::make_unique<Deflater>();
        } else if (compression == Compression::Lzma) {
            compressor_ = std::make_unique<LzmaEncoder>();
        }
    } catch (const Error&) {
        discard();
        throw;
    }
}

void MovieFile::createBeside(const std::string& target) {
    const std::filesystem::path targetPath(target);
    const std::filesystem::path dir = targetPath.parent_path();
    fd_ = openUnnamedIn((dir.empty() ? std::filesystem::path(".") : dir).string());
    if (fd_ >= 0) {
        unnamed_ = true;
        return;
    }
    // Where there are no unnamed files: a hidden one beside the target, removed on every way
    // out but SIGKILL.
    std::string pattern = ((dir.empty() ? std::filesystem::path(".") : dir) /
                           ("." + targetPath.filename().string() + ".XXXXXX"))
                              .string();
    fd_ = makeGuardedTemp(pattern);
    if (fd_ < 0) {
        throw Error(systemError("cannot create the output file beside", target_),
                    Fault::OutputNotWritable);
    }
    tempPath_ = pattern;

    // mkstemp makes the file private; a movie gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

void MovieFile::openStream(const std::string& target) {
    // A pipe waits here for its reader, as any writer into it does.
    streamFd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (streamFd_ < 0) {
        throw Error(systemError("cannot open the output", target_), Fault::OutputNotWritable);
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
    // Unnamed, so nothing can be left behind, whatever ends the run.
    fd_ = ::open(tmpDir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::string pattern = tmpDir + "/pdf2swf.XXXXXX";
        fd_ = makeGuardedTemp(pattern);
        if (fd_ < 0) {
            const std::string reason = systemError("cannot create a temporary file in", tmpDir);
            discard();
            throw Error(reason, Fault::OutputNotWritable);
        }
        ::unlink(pattern.c_str());
        releaseTempPath();
    }
}

MovieFile::~MovieFile() {
    discard();
}

void MovieFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (streamFd_ >= 0) {
        ::close(streamFd_);
        streamFd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        releaseTempPath();
    }
}

void MovieFile::write(const uint8_t* data, size_t size) {
    if (!compressor_) {
        writeRaw(data, size);
        length_ += size;
        return;
    }
    // The signature, version and length stay uncompressed.
    const size_t head = length_ < kHeaderBytes ? std::min(size, kHeaderBytes - length_) : 0;
    writeRaw(data, head);
    length_ += head;
    if (head > 0 && length_ == kHeaderBytes) {
        const std::vector<uint8_t> prefix = compressor_->prefix();
        writeRaw(prefix.data(), prefix.size());
    }
    // Coders are fed in large pieces: a call per tag would cost LZMA a third more time.
    if (pending_.size() + (size - head) > kBufferBytes) {
        compressor_->compress(*this, pending_.data(), pending_.size(), false);
        pending_.clear();
    }
    if (size - head >= kBufferBytes) {
        compressor_->compress(*this, data + head, size - head, false);
    } else {
        pending_.insert(pending_.end(), data + head, data + size);
    }
    length_ += size - head;
}

void MovieFile::writeRaw(const uint8_t* data, size_t size) {
    written_ += size;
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
    writeAll(fd_, buffer_.data(), buffer_.size(), target_);
    buffer_.clear();
}

void MovieFile::copyToStream() {
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        throw Error(systemError("cannot read back the movie for", target_),
                    Fault::OutputNotWritable);
    }
    buffer_.resize(kBufferBytes);
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw Error(systemError("cannot read back the movie for", target_),
                        Fault::OutputNotWritable);
        }
        if (got == 0) {
            break;
        }
        writeAll(streamFd_, buffer_.data(), static_cast<size_t>(got), target_);
    }
    buffer_.clear();
}

void MovieFile::writeLength(off_t offset, uint64_t value) {
    const auto field = lengthField(value);
    if (::pwrite(fd_, field.data(), field.size(), offset) != static_cast<ssize_t>(field.size())) {
        throw Error(systemError("cannot write the output file", target_), Fault::OutputNotWritable);
    }
}

void MovieFile::commit() {
    if (compressor_) {
        compressor_->compress(*this, pending_.data(), pending_.size(), true);
        pending_.clear();
    }
    flushRaw();
    writeLength(4, length_);
    if (compression_ == Compression::Lzma) {
        writeLength(8, written_ - kLzmaHeaderBytes);
    }
    if (streamFd_ >= 0) {
        copyToStream();
        const int result = ::close(streamFd_);
        streamFd_ = -1;
        if (result != 0) {
            throw Error(systemError("cannot write the output file", target_),
                        Fault::OutputNotWritable);
        }
        return;
    }
    if (unnamed_ && !nameUnnamed(fd_, finalPath_)) {
        throw Error(systemError("cannot replace", target_), Fault::OutputNotWritable);
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        throw Error(systemError("cannot write the output file", target_), Fault::OutputNotWritable);
    }
    fd_ = -1;
    if (unnamed_) {
        return;
    }
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        throw Error(systemError("cannot replace", target_), Fault::OutputNotWritable);
    }
    tempPath_.clear();
    releaseTempPath();
}

} // namespace pdf2swf
