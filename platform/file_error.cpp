/*
 * Builds the message of a failed file operation as "operation path: reason" and keeps the parts
 * for callers. A given reason wins over the error number's text; with neither, the message ends at
 * the path.
 */
#include "platform/file_error.h"

#include <cstring>

#include "platform/native_path.h"

namespace platform {

namespace {
std::string describe(const std::string& operation, const std::filesystem::path& path, const std::string& reason) {
    std::string text = operation + " " + utf8_from_path(path);
    if (!reason.empty()) text += ": " + reason;
    return text;
}

std::string reason_for(int error_number, std::string reason) {
    if (reason.empty() && error_number != 0) reason = std::strerror(error_number);
    return reason;
}
}  // namespace

// The base is built first, so it copies the parameters; only the members after it may move from
// them.
FileError::FileError(std::string operation, std::filesystem::path path, int error_number, std::string reason)
    : std::runtime_error(describe(operation, path, reason_for(error_number, reason))),
      operation_(std::move(operation)),
      path_(std::move(path)),
      error_number_(error_number),
      reason_(reason_for(error_number, std::move(reason))) {}

}  // namespace platform
