#include "import/file_kind.h"

#include <algorithm>

namespace quizdeck {

std::optional<FileKind> non_text_kind(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (bytes.starts_with("**TI83F*"sv)) return FileKind::Deck;
    if (bytes.starts_with("PK\x03\x04"sv) || bytes.starts_with("PK\x05\x06"sv)) return FileKind::Zip;
    if (bytes.starts_with("SQLite format 3\0"sv)) return FileKind::Sqlite;
    if (bytes.starts_with("%PDF-"sv)) return FileKind::Pdf;
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return FileKind::OldOffice;
    // UTF-16 with a byte order mark is text, read as such.
    if (bytes.starts_with("\xFF\xFE"sv) || bytes.starts_with("\xFE\xFF"sv)) return std::nullopt;
    // UTF-16 without a byte order mark: Latin text has a NUL in every other
    // byte, all at even or all at odd offsets.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 512) & ~std::size_t{1};
    if (n >= 4) {
        std::size_t even = 0, odd = 0;
        for (std::size_t i = 0; i < n; ++i) (i % 2 ? odd : even) += bytes[i] == '\0';
        if ((odd == n / 2 && even == 0) || (even == n / 2 && odd == 0)) return FileKind::Utf16;
    }
    return std::nullopt;
}

}  // namespace quizdeck
