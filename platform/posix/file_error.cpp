/*
 * Joins the operation, the path and the system's text for the error number into one exception
 * message. Error number 0 adds no text, so the message then ends with the path.
 */
#include "platform/file_error.h"

#include <cstring>

namespace platform {

namespace {
std::string describe(const std::string& operation, const std::filesystem::path& path, int error_number) {
    std::string text = operation + " " + path.string();
    if (error_number != 0) text += ": " + std::string(std::strerror(error_number));
    return text;
}
}  // namespace

FileError::FileError(std::string operation, std::filesystem::path path, int error_number)
    : std::runtime_error(describe(operation, path, error_number)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      error_number_(error_number) {}

}  // namespace platform
