// Runs part of a test in a forked child, so that it can give up root or hit a
// file-size limit without touching the test process. CI runs as root, which
// ignores permission bits: permission cases must run as an ordinary user.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

namespace testing_support {

struct ChildOptions {
    bool drop_to_nobody = false;               // setgid/setuid to an unprivileged user
    std::optional<long> file_size_limit;       // RLIMIT_FSIZE in bytes
    bool ignore_file_size_signal = true;       // with the limit: SIGXFSZ ignored, so writes fail with EFBIG
    // RLIMIT_AS: what the child has mapped as it starts, and this many bytes
    // more, so that what the body allocates is bounded whatever the test
    // process held before.
    std::optional<long> address_space_more{};

    static ChildOptions as_nobody() { return {true, std::nullopt}; }
    static ChildOptions with_file_size_limit(long bytes) { return {false, bytes}; }
    static ChildOptions with_address_space_more(long bytes) { return {false, std::nullopt, true, bytes}; }
    // The limit as a user's shell sets it: SIGXFSZ left to kill the program
    // unless the program itself deals with it.
    static ChildOptions with_file_size_limit_unhandled(long bytes) { return {false, bytes, false}; }
};

struct ChildResult {
    bool ran = false;        // false: the child could not be set up (see reason)
    int exit_code = -1;      // the body's return value
    std::string reason;      // why it could not run
};

// The body returns 0 for success; any other value is the failure code it reports.
ChildResult run_in_child(const ChildOptions& options, const std::function<int()>& body);

// Whether this process can become another user (root) or is one already.
bool can_drop_privileges();
bool is_root();

// uid/gid of the unprivileged user the child becomes.
uid_t nobody_uid();
gid_t nobody_gid();

}  // namespace testing_support
