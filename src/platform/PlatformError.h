#pragma once

#include <QString>
#include <stdexcept>

namespace flintvale {

// A failed file-system or process operation, numbered as the Windows runtime numbers them,
// so that callers can tell "permission denied" (70) from "path not found" (76) on every
// platform.
class PlatformError : public std::runtime_error {
public:
    static constexpr int PermissionDenied = 70;
    static constexpr int PathNotFound = 76;
    static constexpr int FileNotFound = 53;
    static constexpr int PathFileAccessError = 75;

    PlatformError(int number, const QString& description);

    int number() const { return m_number; }
    QString description() const { return QString::fromUtf8(what()); }

    // Maps a C errno value to the runtime's number and a readable description that
    // names the path.
    static PlatformError fromErrno(int errnoValue, const QString& path);

private:
    int m_number;
};

} // namespace flintvale
