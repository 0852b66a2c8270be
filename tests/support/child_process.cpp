/*
 * Forks the test process, applies the requested restrictions in the child, runs the body there and
 * turns the wait status into a ChildResult. The child has its own copy of memory, so setup
 * failures come back as exit codes 200, 201 and 204, which a body must therefore not return.
 * Privileges go first, then the limits, then the body runs.
 */
#include "tests/support/child_process.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

uid_t nobody_uid() {
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

gid_t nobody_gid() {
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_gid : 65534;
}

bool is_root() { return ::geteuid() == 0; }
bool can_drop_privileges() { return is_root(); }

ChildResult run_in_child(const ChildOptions& options, const std::function<int()>& body) {
    ChildResult result;
    // Output still buffered here would be copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.reason = "fork failed";
        return result;
    }
    if (pid == 0) {
        if (options.drop_to_nobody) {
            const gid_t gid = nobody_gid();
            // Groups go before the uid: once setuid has given up root, the process may no longer
            // change them.
            if (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(nobody_uid()) != 0) _exit(200);
        }
        if (options.file_size_limit) {
            // A write past the limit then fails with EFBIG, or kills the child.
            ::signal(SIGXFSZ, options.ignore_file_size_signal ? SIG_IGN : SIG_DFL);
            const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                               static_cast<rlim_t>(*options.file_size_limit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(201);
        }
        if (options.address_space_more) {
            // The first field of statm: the pages mapped now.
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            if (pages <= 0) _exit(204);
            // With 1000 pages of 4096 bytes mapped and 1000000 more allowed, the limit is 5096000.
            const auto bytes = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + *options.address_space_more);
            const rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(204);
        }
        int code = 202;
        try {
            code = body();
        } catch (...) {
            // An exception must not unwind into the child's copy of the test runner; it counts as
            // a run with code 203.
            code = 203;
        }
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors inherited from the parent, and
        // flushes nothing itself, hence the fflush before it.
        _exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        result.reason = "waitpid failed";
        return result;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 200) {
        result.reason = "could not become an unprivileged user";
        return result;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 201) {
        result.reason = "could not set a file-size limit";
        return result;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 204) {
        result.reason = "could not set an address-space limit";
        return result;
    }
    result.ran = true;
    // Death by signal follows the shell's convention: SIGKILL, 9, gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace testing_support
