/*
 * Gathers the cells a reader finds, within the size caps and the memory budget, and turns raw cell
 * values into the text a card shows. A cell's text grows piece by piece through add_cell_text,
 * then goes to SheetCells::add, which checks, counts, charges and stores it; finish must come
 * after the last add, to put the cells in order. The value functions keep no state:
 * shortest_number rests on read_double and write_shortest_scientific, date_of_serial on
 * civil_from_days. Exceeded limits throw, while a number or date that cannot be shown gives an
 * empty result.
 */
#include "import/sheet/cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/ascii.h"
#include "text/utf8.h"

namespace quizdeck::sheet {

void check_row(std::uint64_t row, const Sheet& sheet) {
    if (row > kMaxRows) {
        fail(WorkbookFault::TooLarge, "the sheet " + sheet.name + " has a filled cell past row " +
                                          std::to_string(kMaxRows) + ", the last a sheet has");
    }
}

void check_column(std::uint64_t column, const Sheet& sheet) {
    if (column > kMaxColumns) {
        fail(WorkbookFault::TooLarge, "the sheet " + sheet.name + " has a filled cell past column XFD, the last a sheet has");
    }
}

namespace {

// Comparing with the room left, not with a sum, keeps a huge 64-bit `more` from wrapping round.
// The subtraction holds because a cell grown through add_cell_text never gets past the cap.
void check_cell_room(const std::string& cell, std::uint64_t more) {
    if (more > kMaxCellTextBytes - cell.size()) {
        fail(WorkbookFault::TooLarge, "a cell holds more than " + std::to_string(kMaxCellTextBytes >> 20) + " MiB of text");
    }
}

}  // namespace

void add_cell_text(std::string& cell, std::string_view utf8) {
    check_cell_room(cell, utf8.size());
    cell.append(utf8);
}

void add_cell_text(std::string& cell, std::uint64_t n, char c) {
    check_cell_room(cell, n);
    cell.append(static_cast<std::size_t>(n), c);
}

void SheetCells::add(std::uint32_t row, std::uint32_t column, CellKind kind, std::string text) {
    if (text.empty()) return;
    check_row(row, sheet_);
    check_column(column, sheet_);
    if (++cells_read_ > kMaxCells) {
        fail(WorkbookFault::TooLarge, "it has more than " + std::to_string(kMaxCells) + " filled cells");
    }
    budget_.take(sizeof(Cell) + text.size());
    sheet_.cells.push_back({row, column, kind, std::move(text)});
}

void SheetCells::finish() {
    auto& cells = sheet_.cells;
    const auto place = [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; };
    // The stable sort keeps cells of the same place in the order they were read, so std::unique,
    // which drops only neighbours, leaves the first one read.
    if (!std::is_sorted(cells.begin(), cells.end(), place)) std::stable_sort(cells.begin(), cells.end(), place);
    cells.erase(std::unique(cells.begin(), cells.end(),
                            [](const Cell& a, const Cell& b) { return a.row == b.row && a.column == b.column; }),
                cells.end());
}

namespace {

// The floating-point from_chars and to_chars, where the standard library
// has them; emscripten's (the page's) has not, and gets the C library's
// strtod and printf in the "C" locale, the only one the page runs in.
#if defined(__cpp_lib_to_chars)
bool read_double(std::string_view xml, double& value) {
    // from_chars stops at the first character it cannot use, so the end is compared too: "12abc"
    // is no number. It also reads "inf" and "nan", which shortest_number turns away with isfinite.
    const auto [end, error] = std::from_chars(xml.data(), xml.data() + xml.size(), value);
    return error == std::errc() && end == xml.data() + xml.size();
}

std::size_t write_shortest_scientific(char* out, std::size_t size, double value) {
    return static_cast<std::size_t>(std::to_chars(out, out + size, value, std::chars_format::scientific).ptr - out);
}
#else
bool read_double(std::string_view xml, double& value) {
    // What from_chars reads: digits, a point, an exponent, a leading minus.
    if (xml.empty() || xml.front() == '+' || xml.size() > 400) return false;
    for (const char c : xml) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
    }
    const std::string text(xml);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

std::size_t write_shortest_scientific(char* out, std::size_t size, double value) {
    int written = 0;
    // Seventeen significant digits are enough to tell any double from its neighbours, so the loop
    // ends with a form that reads back exactly. 0.5 is done at one digit, "5e-01".
    for (int digits = 1; digits <= 17; ++digits) {
        written = std::snprintf(out, size, "%.*e", digits - 1, value);
        if (std::strtod(out, nullptr) == value) break;
    }
    return static_cast<std::size_t>(written);
}
#endif

}  // namespace

std::optional<std::string> shortest_number(std::string_view xml) {
    while (!xml.empty() && (xml.front() == ' ' || xml.front() == '\t' || xml.front() == '\n' || xml.front() == '\r')) {
        xml.remove_prefix(1);
    }
    while (!xml.empty() && (xml.back() == ' ' || xml.back() == '\t' || xml.back() == '\n' || xml.back() == '\r')) {
        xml.remove_suffix(1);
    }
    if (!xml.empty() && xml.front() == '+') xml.remove_prefix(1);
    double value = 0;
    if (!read_double(xml, value) || !std::isfinite(value)) return std::nullopt;
    if (value == 0) value = 0;  // -0 shows as 0
    // The shortest digits that read back as the same number, written out
    // in full (1000000, 0.0001) unless that is long (1e+21, 1e-07).
    char out[64];
    // `written` looks like "-1.2345e+03"; the code below takes it apart into sign, bare digits and
    // exponent, here "-", "12345" and 3.
    const std::string_view written(out, write_shortest_scientific(out, sizeof out, value));
    const std::size_t e = written.find('e');
    const int exponent = std::stoi(std::string(written.substr(e + 1)));
    std::string digits;
    for (const char c : written.substr(0, e)) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    const std::string sign = value < 0 ? "-" : "";
    const auto n = static_cast<int>(digits.size());
    // 1e15 is still written in full and 1e16 is not; 0.000001 is and 1e-07 is not. `written` has
    // its own sign.
    if (exponent >= 16 || exponent < -6) return std::string(written);
    // 1200000 has the digits "12" and exponent 6, so 6 - 1 = 5 zeros follow.
    if (exponent >= n - 1) return sign + digits + std::string(static_cast<std::size_t>(exponent - (n - 1)), '0');
    if (exponent >= 0) {
        return sign + digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    // 0.00012 has the digits "12" and exponent -4, so 4 - 1 = 3 zeros stand after the point.
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

namespace {

// The civil date of a day counted from 1970-01-01 (Howard Hinnant's algorithm).
void civil_from_days(long long days, long long& year, unsigned& month, unsigned& day) {
    // Counts from 1 March of year 0, so a leap day is the last day of its year. Day 0 becomes
    // 719468: era 4, year 369 of it, day 306, shifted month 10, which is 1 January 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const unsigned day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    year = static_cast<long long>(year_of_era) + era * 400 + (month <= 2);
}

}  // namespace

std::string date_of_serial(double serial, bool from_1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 3e6) return "";
    auto whole = static_cast<long long>(std::floor(serial));
    auto seconds = static_cast<long long>(std::llround((serial - static_cast<double>(whole)) * 86400));
    // Rounding can fill up the day: 1.999999 gives 86399.9 seconds, rounded to 86400, and becomes
    // day 2 at 00:00:00.
    if (seconds >= 86400) {
        ++whole;
        seconds -= 86400;
    }
    char time[16];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (whole == 0 && !from_1904) return time;  // a time of day alone
    // Days from 1970-01-01. Excel's 1900 system counts a 29 February 1900
    // that never was (serial 60): serials before it are a day later.
    long long days = from_1904 ? whole - 24107 : whole - 25569;
    // Serial 1 gives -25568, moved to -25567, which is 1900-01-01; serial 61 needs no shift and
    // gives 1900-03-01.
    if (!from_1904 && whole < 61) ++days;
    // The calendar has no such day, and the shifted count would show it as 1900-03-01, the same as
    // serial 61.
    if (!from_1904 && whole == 60) return "1900-02-29";
    long long year = 0;
    unsigned month = 0, day = 0;
    civil_from_days(days, year, month, day);
    char date[40];
    std::snprintf(date, sizeof date, "%04lld-%02u-%02u", year, month, day);
    return seconds == 0 ? std::string(date) : std::string(date) + "T" + time;
}

bool is_date_format(std::uint32_t id, std::string_view code) {
    if (code.empty()) {
        return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = text::ascii_lower(code[i]);
        // Quoted text is skipped whole, so the d in 0 "days" is no day letter.
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is, or is padding
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            // [h], [mm], [ss]: hours, minutes, seconds elapsed; anything else a colour or a locale.
            const std::string inside = text::ascii_lower(code.substr(i + 1, close - i - 1));
            // True when one letter is repeated throughout: [hh] counts as elapsed time, while
            // [Red] does not and is skipped.
            if (!inside.empty() && inside.find_first_not_of(inside.front()) == std::string::npos &&
                (inside.front() == 'h' || inside.front() == 'm' || inside.front() == 's')) {
                return true;
            }
            i = close;
        } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's') {
            return true;
        } else if (c == 'g' && text::ascii_lower(code.substr(i, 7)) == "general") {
            i += 6;
        }
    }
    return false;
}

std::string unescape_excel(std::string_view text) {
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape is seven characters, _xHHHH_. Scanning goes on after its closing underscore,
        // so _x005F_x000D_ becomes the literal text _x000D_ and is not decoded twice.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned code = 0;
            const auto [end, error] = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
            // All four characters must be hexadecimal. Surrogates are no characters in UTF-8, so
            // their escapes stay as written.
            if (error == std::errc() && end == text.data() + i + 6 && (code < 0xD800 || code > 0xDFFF)) {
                text::append_utf8(out, static_cast<char32_t>(code));
                i += 6;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace quizdeck::sheet
