// Decks written together: every deck of one call (the parts of a split set,
// the decks of several inputs) is put in place, or none is. Each new file is
// first written under a temporary name of this tool's own beside its target
// (".quizdeck-NAME.XXXXXX.tmp"); only when all of them are whole do the
// renames put them in their targets' places. On any failure every temporary
// file goes and every old file is as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/file_error.h"

namespace platform {

enum class Durability {
    // Every file, and then each folder naming them, reaches the disk before
    // success is reported: the new files are there after a power cut.
    Flush,
    // Only files that replace an older one, before their rename: a power cut
    // then leaves the old file or the new one, whole, never neither. A new
    // file may be lost to a power cut, or left empty, which costs no file
    // the user had.
    FlushReplaced,
    NoFlush,  // all left to the system
};

struct PlannedFile;

class FilesWrittenTogether {
public:
    explicit FilesWrittenTogether(Durability durability = Durability::Flush);
    ~FilesWrittenTogether();  // removes what a commit that never came or failed left
    FilesWrittenTogether(const FilesWrittenTogether&) = delete;
    FilesWrittenTogether& operator=(const FilesWrittenTogether&) = delete;

    // Checks `target` and plans `bytes` as its new content; nothing is written
    // yet. Raises, planning nothing:
    // - NotRegularFileError for a device, a FIFO or a folder;
    // - ForeignLinkError for a link another user made in a sticky folder
    //   others may write to (a link the user made, or the folder's owner, is
    //   followed, and stays a link);
    // - FileError for a write-protected target, or one held open by another
    //   program that keeps it from being replaced.
    void add(const std::filesystem::path& target, std::vector<std::uint8_t> bytes);
    std::size_t size() const { return files_.size(); }

    // Writes every file under its temporary name, flushes those the
    // durability asks for together, renames them all into place, then (for
    // Durability::Flush) flushes each folder once. Before anything is created, temporary files
    // that killed runs left in these folders (this tool's names only, the
    // user's own, a minute old) are removed, once per folder. Raises
    // FileError naming the file that failed; every target is then as it was.
    void commit();

private:
    void write_temporaries();
    void rename_all();
    void discard() noexcept;

    Durability durability_;
    std::vector<std::unique_ptr<PlannedFile>> files_;
};

}  // namespace platform
