// Peak memory and time of `quizdeck check` on large card files: word lists of
// 1, 4 and 16 MiB, 16 MiB of blank lines, and other shapes a user may feed
// it. Each run is a child of its own; its peak resident memory comes from
// wait4's rusage. A measurement, not a test: run it by hand after a build.
//
//   build/bin/import_memory_bench [path/to/quizdeck]
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1 << 20;

struct Run {
    double seconds = 0;
    long peak_kb = 0;
    int status = -1;
};

// Waits with wait4 for this one child, so the usage belongs to this run alone. The pointers in
// argv borrow the strings of args, which outlive the call. execv does not search PATH, so args[0]
// must be a path.
Run run_child(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Taken before the fork, so the time includes process creation and exec.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Keeps the child's output out of the printed table and spares it the cost of a terminal.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_kb = usage.ru_maxrss;
    // A child killed by a signal gives -1 and one whose execv failed gives 127, so neither looks
    // like a normal exit 0.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The best of a few runs: the machine is shared.
Run best_of(int n, const std::vector<std::string>& args) {
    // The first run also supplies the status. Time keeps the smallest value but memory the
    // largest: runs of 0.30 s at 40,000 KiB and 0.25 s at 41,000 KiB give 0.25 s and 41,000 KiB.
    Run best = run_child(args);
    for (int i = 1; i < n; ++i) {
        const Run r = run_child(args);
        if (r.seconds < best.seconds) best.seconds = r.seconds;
        if (r.peak_kb > best.peak_kb) best.peak_kb = r.peak_kb;
    }
    return best;
}

// Joins piece(0), piece(1) and so on, then cuts to exactly size bytes, which may split the last
// line. A piece must not be empty, or the loop would not end. The 64 spare bytes take the last
// piece's overshoot without a reallocation.
std::string repeat_to(std::size_t size, const std::function<std::string(std::size_t)>& piece) {
    std::string text;
    text.reserve(size + 64);
    for (std::size_t i = 0; text.size() < size; ++i) text += piece(i);
    text.resize(size);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string quizdeck = fs::absolute(argc > 1 ? argv[1] : "build/bin/quizdeck").string();
    // mkdtemp overwrites the six X in place, so this must be a writable array.
    char pattern[] = "/tmp/quizdeck-import-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 2;
    const fs::path work = pattern;

    // A child's peak counts what it had from its parent before exec: the
    // inputs are made elsewhere.
    struct Case {
        std::string name;
        std::string file;
        // A function and not the bytes themselves, so that the input is built only in the child
        // that writes it.
        std::function<std::string()> bytes;
    };
    const auto words = [](std::size_t i) { return "word " + std::to_string(i) + "\nmot " + std::to_string(i) + "\n"; };
    const auto rows = [](std::size_t i) { return "\"mot " + std::to_string(i) + "\"\tword\n"; };
    const auto anki = [](std::size_t i) { return "<div>mot&nbsp;" + std::to_string(i) + "</div>\tword\t\n"; };
    // Some sizes leave room for fixed parts: the two Anki header lines take 15 + 11 = 26 bytes and
    // the end of the long TSV row 3, so both inputs come to exactly 16 MiB.
    std::vector<Case> cases = {
        {"word list, 1 MiB", "w1.txt", [&] { return repeat_to(1 * kMiB, words); }},
        {"word list, 4 MiB", "w4.txt", [&] { return repeat_to(4 * kMiB, words); }},
        {"word list, 16 MiB", "w16.txt", [&] { return repeat_to(16 * kMiB, words); }},
        {"blank lines, 16 MiB", "blank.txt", [] { return std::string(16 * kMiB, '\n'); }},
        {"TSV rows, 16 MiB", "rows.tsv", [&] { return repeat_to(16 * kMiB, rows); }},
        {"Anki HTML export, 16 MiB", "anki.txt",
         [&] { return "#separator:tab\n#html:true\n" + repeat_to(16 * kMiB - 26, anki); }},
        {"accented (Windows-1252), 16 MiB", "cp.txt",
         [] { return repeat_to(16 * kMiB, [](std::size_t) { return std::string("\xE9t\xE9\n"); }); }},
        {"one line, 16 MiB", "line.txt", [] { return std::string(16 * kMiB, 'x'); }},
        {"one TSV row of 16 MiB", "row.tsv", [] { return std::string(16 * kMiB - 3, 'x') + "\ty\n"; }},
        {"16 MiB of tabs as .tsv", "tabs.tsv", [] { return std::string(16 * kMiB, '\t'); }},
        {"Excel ; CSV (Windows-1252), 16 MiB", "excel.csv",
         [] { return repeat_to(16 * kMiB, [](std::size_t i) { return "\xE9t\xE9 " + std::to_string(i) + ";3,5\r\n"; }); }},
        {"UTF-8, every 8th line Windows-1252", "mixed.txt",
         [] {
             return repeat_to(16 * kMiB, [](std::size_t i) {
                 return std::string(i % 8 == 7 ? "f\xEAte\n" : "f\xC3\xAAte\n");
             });
         }},
        {"UTF-16 LE word list, 16 MiB", "utf16.txt",
         [&] {
             // Each ASCII character becomes two bytes, so 8 MiB - 1 of them plus the mark FF FE
             // make exactly 16 MiB.
             const std::string ascii = repeat_to(8 * kMiB - 1, words);
             std::string out = "\xFF\xFE";
             for (const char c : ascii) out += std::string{c, '\0'};
             return out;
         }},
        {"Anki HTML, a 16 MiB data: image", "image.txt",
         [] { return "#separator:tab\n#html:true\nParis<img src=\"data:image/png;base64," +
                     std::string(16 * kMiB - 80, 'A') + "\">\tcapitale\n"; }},
    };
    std::printf("%-34s %8s %10s %8s %9s %6s\n", "input", "MiB", "peak MB", "x input", "seconds", "exit");
    for (const auto& c : cases) {
        const fs::path path = work / c.file;
        // Made in a child of its own, so that this process stays small.
        if (const pid_t maker = ::fork(); maker == 0) {
            // The temporary stream closes at the end of this statement and so writes out its
            // buffer; _exit would not do that.
            std::ofstream(path, std::ios::binary) << c.bytes();
            ::_exit(0);
        } else {
            ::waitpid(maker, nullptr, 0);
        }
        const auto size = static_cast<std::size_t>(fs::file_size(path));
        const Run r = best_of(3, {quizdeck, "check", path.string()});
        const double mib = static_cast<double>(size) / kMiB;
        const double peak_mb = static_cast<double>(r.peak_kb) / 1024;
        std::printf("%-34s %8.1f %10.1f %8.2f %9.3f %6d\n", c.name.c_str(), mib, peak_mb, peak_mb / mib, r.seconds,
                    r.status);
        // Removed at once, so the folder holds one large input at a time.
        fs::remove(path);
    }

    // The everyday build: 250 cards of 14 characters a side, next to cp of its deck.
    std::string largest;
    // Numbers from 1000 to 1249 keep four digits, so the lines are all equally long.
    for (int i = 0; i < 250; ++i) largest += "Question " + std::to_string(1000 + i) + "\nAnswer   " + std::to_string(1000 + i) + "\n";
    std::ofstream(work / "largest.txt", std::ios::binary) << largest;
    // Must come before the copy, which reads the deck that this build leaves.
    const Run build = best_of(50, {quizdeck, "build", (work / "largest.txt").string(), "-o", (work / "largest.8xp").string()});
    const Run copy = best_of(50, {"/bin/cp", (work / "largest.8xp").string(), (work / "copy.8xp").string()});
    std::printf("250-card build: %.2f ms, cp of its deck %.2f ms, ratio %.2f; build peak %.1f MB\n",
                build.seconds * 1000, copy.seconds * 1000, build.seconds / copy.seconds,
                static_cast<double>(build.peak_kb) / 1024);
    fs::remove_all(work);
    return 0;
}
