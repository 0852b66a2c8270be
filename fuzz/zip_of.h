// A zip made in memory from named entries, stored, for the fuzzers that put
// their bytes into the container a reader expects (an Anki package, a
// workbook); nothing when minizip cannot make one.
#pragma once

#include <zip.h>  // minizip's writer

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/zip.h"

namespace fuzzing {

inline std::string zip_of(const std::vector<std::pair<const char*, std::string_view>>& entries) {
    std::string bytes;
    quizdeck::MemoryFile target{{}, &bytes};
    zlib_filefunc64_def functions = quizdeck::memory_file_functions(target);
    zipFile archive = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive) return {};
    bool written = true;
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        written = written && zipOpenNewFileInZip64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) == ZIP_OK;
        written = written && zipWriteInFileInZip(archive, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
        written = zipCloseFileInZip(archive) == ZIP_OK && written;
    }
    written = zipClose(archive, nullptr) == ZIP_OK && written;
    return written ? bytes : std::string();
}

}  // namespace fuzzing
