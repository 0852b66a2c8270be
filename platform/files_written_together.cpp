// The system-independent half of writing files together: the order of the
// steps, and undoing them on a failure. Each system's backend takes the
// steps themselves (file_being_written.h).
#include "platform/files_written_together.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>

#include "platform/atomic_file.h"
#include "platform/file_being_written.h"
#include "platform/file_channels.h"
#include "platform/native_path.h"

namespace platform {
namespace {

// Files flushed at once: their write-back runs side by side, while the open
// handles stay well within what a process may hold.
constexpr std::size_t kFlushedTogether = 32;

// How long a set waits for another call writing in one of its folders.
constexpr std::chrono::milliseconds kFolderPatience{5000};

// A file name this long leaves no room for the temporary name around it.
constexpr std::size_t kLongestNamedTemporary = 200;

}  // namespace

namespace detail {

std::string temporary_prefix(const std::string& name) {
    return ".quizdeck-" + (name.size() <= kLongestNamedTemporary ? name : std::string("deck")) + ".";
}

bool is_temporary_name(std::string_view entry) {
    constexpr std::string_view prefix = ".quizdeck-";
    constexpr std::size_t letters = 6;
    if (entry.size() < prefix.size() + 1 + letters + kTemporarySuffix.size() || !entry.starts_with(prefix) ||
        !entry.ends_with(kTemporarySuffix)) {
        return false;
    }
    const std::string_view random = entry.substr(entry.size() - kTemporarySuffix.size() - letters, letters);
    if (entry[entry.size() - kTemporarySuffix.size() - letters - 1] != '.') return false;
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return kTemporaryLetters.find(c) != std::string_view::npos; });
}

std::string temporary_letters() {
    // Unique enough to make a clash rare; the creation itself refuses a clash.
    static std::uint64_t state = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()) ^ reinterpret_cast<std::uintptr_t>(&state);
    std::string letters(6, 'a');
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::uint64_t bits = state >> 16;
    for (char& c : letters) {
        c = kTemporaryLetters[bits % kTemporaryLetters.size()];
        bits /= kTemporaryLetters.size();
    }
    return letters;
}

}  // namespace detail

FilesWrittenTogether::FilesWrittenTogether(Durability durability) : durability_(durability) {}

FilesWrittenTogether::~FilesWrittenTogether() { discard(); }

void FilesWrittenTogether::add(const std::filesystem::path& target, std::vector<std::uint8_t> bytes) {
    auto file = std::make_unique<PlannedFile>();
    file->given = target;
    file->bytes = std::move(bytes);
    detail::check_target(*file);
    file->flush = durability_ == Durability::Flush || (durability_ == Durability::FlushReplaced && file->replaces);
    files_.push_back(std::move(file));
}

namespace {

// The folders of a set while it is committed: each opened once for all of
// its files, then locked, once however many paths reach it and in one order
// for every call (no two calls wait for each other), and swept once while
// it is held. Let go of, and closed, when the commit is over.
class HeldFolders {
public:
    explicit HeldFolders(const std::vector<std::unique_ptr<PlannedFile>>& files) : files_(files) {
        try {
            std::map<FileIdentity, std::pair<std::filesystem::path, std::intptr_t>> by_identity;
            for (const auto& file : files_) {
                const auto [it, added] = folders_.try_emplace(file->folder, detail::kNoFolder);
                if (added) {
                    it->second = detail::open_folder(file->folder);
                    if (const auto id = file_identity(file->folder)) by_identity.try_emplace(*id, file->folder, it->second);
                }
                file->folder_handle = it->second;
            }
            for (const auto& [id, folder] : by_identity) {
                const std::intptr_t lock = detail::lock_folder(folder.second, id, kFolderPatience, folder.first);
                if (lock == detail::kNoLock) continue;
                locks_.push_back(lock);
                detail::remove_stale_temporaries(folder.first, folder.second);
            }
        } catch (...) {
            release();
            throw;
        }
    }
    ~HeldFolders() { release(); }
    HeldFolders(const HeldFolders&) = delete;
    HeldFolders& operator=(const HeldFolders&) = delete;

private:
    void release() noexcept {
        for (const std::intptr_t lock : locks_) detail::unlock_folder(lock);
        for (const auto& [folder, handle] : folders_) detail::close_folder(handle);
        for (const auto& file : files_) file->folder_handle = detail::kNoFolder;
        locks_.clear();
        folders_.clear();
    }

    const std::vector<std::unique_ptr<PlannedFile>>& files_;
    std::map<std::filesystem::path, std::intptr_t> folders_;
    std::vector<std::intptr_t> locks_;
};

}  // namespace

void FilesWrittenTogether::commit() {
    const HeldFolders held(files_);
    try {
        write_temporaries();
        rename_all();
    } catch (...) {
        discard();  // while the folders are held
        throw;
    }
    // The renames themselves reach the disk with their folders, once each. A
    // rename that a power cut undoes leaves the old file, whole: only a
    // caller that promises the new one (the window's Write) pays for this.
    std::set<std::filesystem::path> flushed;
    for (const auto& file : files_) {
        if (durability_ == Durability::Flush && flushed.insert(file->folder).second) {
            detail::flush_folder(file->folder, file->folder_handle, file->given);
        }
    }
    files_.clear();
}

void FilesWrittenTogether::write_temporaries() {
    // A new file and an old copy for each, at most.
    detail::reserve_removals_on_interrupt(2 * files_.size());
    // Many files to flush: where the system can, all of them reach the disk
    // in one flush of their file systems (one journal commit, not one each);
    // otherwise a few at a time, whose write-back runs side by side.
    const auto to_flush = std::count_if(files_.begin(), files_.end(), [](const auto& f) { return f->flush; });
    const bool as_one = detail::can_flush_file_systems() && to_flush > 1;
    std::deque<std::pair<std::intptr_t, const PlannedFile*>> open;
    std::vector<std::intptr_t> flushers;  // as one: a temporary of each file system, open
    const auto finish_oldest = [&] {
        const auto [handle, file] = open.front();
        open.pop_front();
        if (file->flush && as_one) return detail::keep_or_close(handle, *file, flushers);
        detail::finish_and_close(handle, *file, file->flush);
    };
    try {
        for (const auto& file : files_) {
            const std::intptr_t handle = detail::create_temporary(*file);
            open.emplace_back(handle, file.get());
            detail::write_temporary(handle, *file);
            // One file alone is flushed at once: nothing to write back beside it.
            if (file->flush && to_flush > 1) detail::start_flush(handle);
            while (open.size() > (file->flush && !as_one ? kFlushedTogether : 0)) finish_oldest();
        }
        while (!open.empty()) finish_oldest();
        if (as_one) detail::flush_file_systems(flushers, files_.front()->given);
    } catch (...) {
        for (const auto& [handle, file] : open) detail::close_quietly(handle);
        for (const std::intptr_t handle : flushers) detail::close_quietly(handle);
        throw;
    }
}

void FilesWrittenTogether::rename_all() {
    // A file whose old content cannot be put back (the file system keeps no
    // second name) is renamed last, so that a failure before it costs nothing.
    std::vector<PlannedFile*> order;
    for (const auto& file : files_) {
        if (files_.size() > 1 && file->replaces) detail::keep_old_copy(*file);
        order.push_back(file.get());
    }
    std::stable_partition(order.begin(), order.end(),
                          [](const PlannedFile* file) { return !file->replaces || !file->old_copy.empty(); });
    {
        const detail::InterruptsHeld held;
        for (std::size_t i = 0; i < order.size(); ++i) {
            try {
                detail::replace(*order[i]);
            } catch (...) {
                for (std::size_t j = i; j-- > 0;) detail::restore(*order[j]);
                throw;
            }
            order[i]->renamed = true;
        }
    }
    discard();  // the old copies
}

void FilesWrittenTogether::discard() noexcept {
    const detail::InterruptsHeld held;
    for (const auto& file : files_) {
        if (!file->temporary.empty() && !file->renamed) detail::remove_quietly(*file, file->temporary);
        if (!file->old_copy.empty()) detail::remove_quietly(*file, file->old_copy);
        file->temporary.clear();
        file->old_copy.clear();
    }
    detail::remove_nothing_on_interrupt();
}

void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           Durability durability) {
    FilesWrittenTogether files(durability);
    files.add(target, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    files.commit();
}

}  // namespace platform
