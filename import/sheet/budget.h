// How the readers give up, and the memory a workbook's reading may take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "import/sheet/workbook.h"

namespace quizdeck::sheet {

[[noreturn]] inline void fail(WorkbookFault fault, std::string detail) { throw WorkbookError(fault, std::move(detail)); }
[[noreturn]] inline void damaged(std::string detail) { fail(WorkbookFault::Damaged, std::move(detail)); }

// The memory a workbook's reading may take: what is kept and what expat holds.
class Budget {
public:
    explicit Budget(std::uint64_t bytes) : left_(bytes), limit_(bytes) {}
    // Takes `bytes`, or throws TooDemanding.
    void take(std::size_t bytes);
    // Takes `bytes` when there are that many left.
    bool try_take(std::size_t bytes);
    void give_back(std::size_t bytes) { left_ += bytes; }
    // Throws TooDemanding.
    [[noreturn]] void exhausted() const;
    std::uint64_t limit() const { return limit_; }

private:
    std::uint64_t left_;
    std::uint64_t limit_;
};

}  // namespace quizdeck::sheet
