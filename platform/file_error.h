// A file-system operation that failed: what was attempted, on which path, and why.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

class FileError : public std::runtime_error {
public:
    // `reason` is the system's own words for the failure; left empty, they are
    // taken from `error_number`.
    FileError(std::string operation, std::filesystem::path path, int error_number, std::string reason = {});

    const std::string& operation() const { return operation_; }
    const std::filesystem::path& path() const { return path_; }
    int error_number() const { return error_number_; }  // errno, or 0 when none applies
    // Why, in the system's words ("Permission denied", "Access is denied"); empty when none applies.
    const std::string& reason() const { return reason_; }

private:
    std::string operation_;
    std::filesystem::path path_;
    int error_number_;
    std::string reason_;
};

// The path names something a deck must never replace: a device, a FIFO, a
// folder (anything but a regular file).
class NotRegularFileError : public FileError {
public:
    explicit NotRegularFileError(std::filesystem::path path)
        : FileError("replace what is not a regular file:", std::move(path), 0) {}
};

// The path is a link that another user made in a sticky folder others may
// write to (such as /tmp): following it would let them choose which of the
// user's files the deck replaces. The system refuses such links itself when
// asked to open them; a deck is written where a link points, so the same
// rule is kept here.
class ForeignLinkError : public FileError {
public:
    explicit ForeignLinkError(std::filesystem::path path)
        : FileError("follow the link", std::move(path), 0,
                    "it is another user's link in a folder others may write to") {}
};

}  // namespace platform
