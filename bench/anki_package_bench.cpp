// How long `quizdeck build` takes on an Anki package, and its peak resident
// memory: a 250-note package, and a 5,000-note one of which --deck picks 250.
// Each run is a child process, timed from spawn to exit; its peak memory is
// the kernel's account of it (wait4). A measurement, not a test.
//
//   anki_package_bench [RUNS [LARGE]]   (default 200 runs)
//
// With LARGE, a folder that `make_anki_packages.py --large LARGE` has
// written: also `check` once on the packages made to cost, refused or read,
// 3,000,000 notes and a zip of 1,000,000 entries among them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double milliseconds;
    long peak_kib;
};

Run run_once(const std::vector<std::string>& args, bool may_refuse = false) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !(may_refuse && WEXITSTATUS(status) == 1))) {
        std::fprintf(stderr, "%s failed\n", args[1].c_str());
        std::exit(2);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

void measure(const char* what, const std::vector<std::string>& args, int runs, double collection_mib) {
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) all.push_back(run_once(args));
    std::vector<double> times;
    long peak = 0;
    for (const auto& r : all) {
        times.push_back(r.milliseconds);
        peak = std::max(peak, r.peak_kib);
    }
    std::sort(times.begin(), times.end());
    const double peak_mib = static_cast<double>(peak) / 1024.0;
    std::printf("%-34s median %6.2f ms  p90 %6.2f ms  peak %6.2f MiB", what, times[times.size() / 2],
                times[times.size() * 9 / 10], peak_mib);
    if (collection_mib > 0) {
        std::printf("  (collection %.2f MiB; 4 x it + 8 MiB = %.2f MiB)", collection_mib, 4 * collection_mib + 8);
    }
    std::printf("\n");
}

double collection_mib(const fs::path& sizes) {
    std::ifstream in(sizes);
    double bytes = 0;
    in >> bytes;
    return bytes / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    const fs::path packages = QUIZDECK_BENCH_PACKAGES;
    const std::string quizdeck = QUIZDECK_EXECUTABLE;
    const fs::path out = fs::temp_directory_path() / ("quizdeck-anki-bench-" + std::to_string(getpid()) + ".8xp");
    const fs::path text = fs::temp_directory_path() / ("quizdeck-anki-bench-" + std::to_string(getpid()) + ".txt");
    std::ofstream(text) << "chat\ncat\n";

    measure("build of a 2-card text (start-up)", {quizdeck, "build", text.string(), "-o", out.string()}, runs, 0);
    measure("build of the 250-note package",
            {quizdeck, "build", (packages / "bench-250.apkg").string(), "-o", out.string()}, runs,
            collection_mib(packages / "bench-250.collection-bytes"));
    measure("build --deck (250 of 5,000 notes)",
            {quizdeck, "build", "--deck", "Bench::Unit 07", (packages / "bench-5000.apkg").string(), "-o",
             out.string()},
            runs, collection_mib(packages / "bench-5000.collection-bytes"));
    if (argc > 2) {
        const fs::path large = argv[2];
        for (const fs::path& package : {packages / "generated-column.apkg", packages / "big-field.apkg",
                                        large / "notes-3000000.apkg", large / "entries-1000000.apkg"}) {
            const Run run = run_once({quizdeck, "check", package.string()}, true);
            std::printf("check %-28s %8.2f s  peak %7.1f MiB  (package %.1f MiB)\n", package.filename().c_str(),
                        run.milliseconds / 1000, static_cast<double>(run.peak_kib) / 1024,
                        static_cast<double>(fs::file_size(package)) / (1 << 20));
        }
    }
    fs::remove(out);
    fs::remove(text);
    return 0;
}
