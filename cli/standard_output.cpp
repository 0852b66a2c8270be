#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>

#include "cli/exit_status.h"

namespace quizdeck {

void print(std::FILE* stream, const std::string& line) {
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
}

int finish_standard_output(int status, std::FILE* out, std::FILE* err) {
    // A write that failed earlier left its reason in errno; a failing flush
    // now gives a fresher one.
    int reason = errno;
    errno = 0;
    if (std::fflush(out) != 0) {
        reason = errno;
    } else if (!std::ferror(out)) {
        return status;
    }
    const std::string message = "quizdeck: cannot write to standard output: " +
                                std::string(std::strerror(reason != 0 ? reason : EIO)) + "\n";
    std::fputs(message.c_str(), err);
    return status == kExitSuccess ? kExitProblems : status;
}

void report_out_of_memory(const std::string* file, std::FILE* err) {
    // Whatever failed is unwound by now; the line is short.
    print(err, "quizdeck: " + (file ? *file + ": " : std::string()) + "not enough memory");
}

}  // namespace quizdeck
