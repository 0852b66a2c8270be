/*
 * Returns the address of one symbol from a shared library, or null with the reason in `why`. The
 * library's ELF headers are first checked against the file's real size, and only a file that
 * passes reaches dlopen.
 */
#include "platform/loadable_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

// Whether every part of the library that the loader maps lies within the
// file: a library cut short is mapped past its end, and the first touch of
// the missing pages kills the program with SIGBUS.
bool whole(const std::filesystem::path& path, std::string& why) {
    // O_NONBLOCK keeps a FIFO from stalling the open; S_ISREG below then rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    Elf64_Ehdr header{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
              std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
              header.e_phentsize == sizeof(Elf64_Phdr);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Subtracting avoids the wraparound that offset + length could have: with size 100, offset 90
    // and length 20, 20 <= 10 fails.
    const auto within = [size](std::uint64_t offset, std::uint64_t length) {
        return offset <= size && length <= size - offset;
    };
    ok = ok && within(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr)) &&
         within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize);
    for (unsigned i = 0; ok && i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        ok = ::pread(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)) ==
                 static_cast<ssize_t>(sizeof segment) &&
             within(segment.p_offset, segment.p_filesz);
    }
    ::close(fd);
    if (!ok) why = path.string() + " is cut short or is no library of this machine";
    return ok;
}

}  // namespace

void* symbol_of_module(const std::filesystem::path& path, const char* symbol, std::string& why) {
    // Given a bare name, dlopen would search the library directories and might load another file
    // than the one checked.
    if (!path.is_absolute()) {
        why = path.string() + " is not an absolute path";
        return nullptr;
    }
    if (!whole(path, why)) return nullptr;
    // RTLD_NOW makes unresolved functions fail here, not at their first call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        why = error ? error : path.string() + " cannot be loaded";
        return nullptr;
    }
    // The handle stays open because closing it could unmap what `found` points to.
    void* found = ::dlsym(handle, symbol);
    if (!found) why = path.string() + " has no " + symbol;
    return found;
}

}  // namespace platform
