#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pdf2swf {

// What failed, told by the exit status, so that a program running the tool can tell the user
// in its own words; the message stays for people.
enum class Fault : int {
    Conversion = 2, // any failure not named below
    MissingInput = 3,
    UnreadableInput = 4,
    InputNotRegularFile = 5,
    EmptyInput = 6,
    DamagedInput = 7,
    EncryptedInput = 8,
    OutputNotWritable = 9,
    OutputIsInput = 10,
};

// A failure worth one clear line to the user; the program exits with the fault's status.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& what, Fault fault = Fault::Conversion)
        : std::runtime_error(what)
        , fault_(fault) {}

    Fault fault() const { return fault_; }

private:
    Fault fault_;
};

// The input could not be opened, for `error` (an errno value).
inline Error cannotOpen(const std::string& path, int error) {
    return Error("cannot open '" + path + "': " + std::strerror(error),
                 error == ENOENT ? Fault::MissingInput : Fault::UnreadableInput);
}

// A wrong command line: reported with the usage summary, exit status 1.
class UsageError : public Error {
public:
    using Error::Error;
};

} // namespace pdf2swf
