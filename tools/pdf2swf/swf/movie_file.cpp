#include "movie_file.h"

#include "error.h"
#include "unnamed_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace pdf2swf {

namespace {

constexpr size_t kHeaderBytes = 8;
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
    sigset_t fatal;
    sigset_t previous;
    sigemptyset(&fatal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&fatal, signal);
    }
    pthread_sigmask(SIG_BLOCK, &fatal, &previous);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    const int error = errno;
    if (fd >= 0 && pattern.size() < sizeof gTempPathForSignals) {
        std::memcpy(gTempPathForSignals, pattern.c_str(), pattern.size() + 1);
        gTempPathArmed = 1;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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

struct MovieFile::Deflater {
    z_stream stream{};
    std::vector<uint8_t> out = std::vector<uint8_t>(kBufferBytes);
};

MovieFile::MovieFile(const std::string& target, bool compress)
    : target_(target)
    , finalPath_(followLinks(target)) {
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
    if (compress) {
        deflater_ = std::make_unique<Deflater>();
        if (deflateInit(&deflater_->stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
            discard();
            throw Error("cannot start zlib compression");
        }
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
        throw Error(systemError("cannot write the output file", target_), Fault::OutputNotWritable);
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
