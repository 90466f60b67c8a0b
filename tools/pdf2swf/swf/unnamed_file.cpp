#include "unnamed_file.h"

#include "fatal_signals_held.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace pdf2swf {

namespace {

constexpr int kNameAttempts = 100;

std::string procPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool linkAs(int fd, const std::string& path) {
    return ::linkat(AT_FDCWD, procPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string randomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) {
        c = kLetters[pick(generator)];
    }
    return suffix;
}

// Links fd under a fresh hidden name beside path and renames that over path. The signals that
// would otherwise end the run wait until the rename is done, so that the extra name is never
// left behind by them.
bool replaceWith(int fd, const std::string& path) {
    const std::filesystem::path target(path);
    bool done = false;
    int error = EEXIST;
    {
        const FatalSignalsHeld held;
        for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
            const std::string temp =
                (target.parent_path() / ("." + target.filename().string() + "." + randomSuffix()))
                    .string();
            if (!linkAs(fd, temp)) {
                error = errno;
                continue;
            }
            done = ::rename(temp.c_str(), path.c_str()) == 0;
            error = errno;
            if (!done) {
                ::unlink(temp.c_str());
            }
            break;
        }
    }
    errno = error;
    return done;
}

} // namespace

int openUnnamedIn(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        return -1;
    }
    if (::access(procPath(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

bool nameUnnamed(int fd, const std::string& path) {
    if (linkAs(fd, path)) {
        return true;
    }
    return errno == EEXIST && replaceWith(fd, path);
}

} // namespace pdf2swf
