#include "import/anki/collection.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "import/anki/package_error.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace quizdeck::anki {
namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// SQLite calls back after this many steps of a query, to count its work.
constexpr int kStepsPerCall = 10000;

// What reading a package may take in all is 64 MiB and twice its size: the
// collection, SQLite's page cache and the largest value of an honest
// collection in SQLite's part, the program and the cards kept in the rest.
constexpr std::uint64_t kBaseMemory = 48u << 20;
// SQLite's steps (virtual machine instructions) a collection may take: the
// reader's queries, sorting included, take less than one a byte; the work of
// a few thousand notes is 10 million, about a tenth of a second.
constexpr std::uint64_t kStepsPerByte = 16;
constexpr std::uint64_t kBaseSteps = 10'000'000;

int count_work(void* left) {
    auto& calls = *static_cast<std::uint64_t*>(left);
    if (calls == 0) return 1;  // interrupts the query
    --calls;
    return 0;
}

// Anki declares names with its own case-insensitive collation; a query that
// compares them needs one by that name.
int unicase(void*, int left_size, const void* left, int right_size, const void* right) {
    const auto* a = static_cast<const char*>(left);
    const auto* b = static_cast<const char*>(right);
    const int common = std::min(left_size, right_size);
    for (int i = 0; i < common; ++i) {
        const int x = static_cast<unsigned char>(text::ascii_lower(a[i]));
        const int y = static_cast<unsigned char>(text::ascii_lower(b[i]));
        if (x != y) return x - y;
    }
    return left_size - right_size;
}

}  // namespace

std::uint64_t memory_for_package(std::uint64_t package_bytes) {
    return kBaseMemory + 2 * std::min<std::uint64_t>(package_bytes, kMaxCollectionBytes);
}

HeapLimit::HeapLimit(std::uint64_t bytes)
    : hard_(sqlite3_hard_heap_limit64(static_cast<sqlite3_int64>(bytes))), soft_(sqlite3_soft_heap_limit64(-1)) {}

HeapLimit::~HeapLimit() {
    sqlite3_hard_heap_limit64(hard_);
    sqlite3_soft_heap_limit64(soft_);
}

Collection::Collection(SqliteBuffer& bytes, std::string name)
    : name_(std::move(name)), work_left_((kBaseSteps + kStepsPerByte * bytes.size()) / kStepsPerCall) {
    const std::size_t size = bytes.size();
    if (size < 100 || std::memcmp(bytes.data(), kSqliteMagic.data(), kSqliteMagic.size()) != 0) {
        damaged(name_ + " is not an SQLite database");
    }
    // A database left in WAL mode would make SQLite look for its -wal
    // file; in memory there is none, and the rollback mode reads the same.
    if (bytes.data()[18] == 2) bytes.data()[18] = 1;
    if (bytes.data()[19] == 2) bytes.data()[19] = 1;

    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
    db_.reset(raw);
    if (opened == SQLITE_NOMEM) memory_exhausted(name_);
    if (opened != SQLITE_OK) damaged("the collection cannot be opened");
    // A database from anywhere: nothing in its schema runs with our trust.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<std::size_t>(kMaxCollectionBytes, 1u << 30)));
    sqlite3_create_collation(raw, "unicase", SQLITE_UTF8, nullptr, unicase);
    sqlite3_progress_handler(raw, kStepsPerCall, count_work, &work_left_);

    const auto capacity = static_cast<sqlite3_int64>(size);
    // SQLite owns the buffer from here on, and frees it even when this fails.
    const int loaded = sqlite3_deserialize(raw, "main", bytes.release(), capacity, capacity,
                                           SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (loaded == SQLITE_NOMEM) memory_exhausted(name_);
    if (loaded != SQLITE_OK) damaged(name_ + " is damaged (" + sqlite3_errstr(loaded) + ")");
    // SQLite checks each page as a query first reads it, its cells' sizes
    // included: a damaged page the reads reach ends them as a damaged
    // collection, and one they never reach (another deck's notes, the review
    // log) cannot change a card. Checking the whole database first would read
    // every row of every table, many times the work of picking one deck.
    run("PRAGMA cell_size_check = ON");
    // The whole collection is in memory already: a page read again is copied
    // from it anew, and a larger cache would only take fresh memory, page by
    // page, for every page a query passes over once.
    run("PRAGMA cache_size = -128");
    refuse_computed_columns();
}

// Anki declares every column as stored: one the database computes would
// run the package's own SQL each time a row is read (or checked).
void Collection::refuse_computed_columns() {
    auto statement = prepare(
        "SELECT t.name, c.name FROM pragma_table_list AS t JOIN pragma_table_xinfo(t.name) AS c "
        "WHERE t.schema = 'main' AND t.type = 'table' AND c.hidden IN (2, 3)");
    if (step(statement.get())) {
        damaged(name_ + ": the column " + text(statement.get(), 1, "a column's name") + " of " +
                text(statement.get(), 0, "a table's name") + " is computed by the database, which Anki never writes");
    }
}

std::string Collection::object_type(const char* name) {
    auto statement = prepare("SELECT type FROM sqlite_schema WHERE name = ?1");
    sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
    std::string type;
    while (step(statement.get())) type = text(statement.get(), 0, "the schema");
    if (type == "table") {
        // A virtual table would run its module's code over the package's data.
        auto kind = prepare("SELECT type FROM pragma_table_list WHERE schema = 'main' AND name = ?1");
        sqlite3_bind_text(kind.get(), 1, name, -1, SQLITE_STATIC);
        if (!step(kind.get()) || text(kind.get(), 0, "the schema") != "table") {
            damaged(name_ + ": " + name + " is not a table Anki writes (it is a virtual table)");
        }
    }
    return type;
}

void Collection::failed(int result) {
    const int code = result & 0xFF;
    if (code == SQLITE_NOMEM || code == SQLITE_TOOBIG) memory_exhausted(name_);
    if (code == SQLITE_INTERRUPT) {
        too_demanding(name_ + " takes more work to read than a collection of its size needs");
    }
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        damaged(name_ + " is damaged (" + sqlite3_errmsg(db_.get()) + ")");
    }
    damaged(name_ + " is not an Anki collection (" + sqlite3_errmsg(db_.get()) + ")");
}

Statement Collection::prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (const int result = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr); result != SQLITE_OK) {
        sqlite3_finalize(raw);
        failed(result);
    }
    return Statement(raw);
}

bool Collection::step(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    const int code = result & 0xFF;
    if (code == SQLITE_NOMEM || code == SQLITE_TOOBIG || code == SQLITE_INTERRUPT) failed(result);
    damaged(name_ + " is damaged (" + sqlite3_errmsg(db_.get()) + ")");
}

void Collection::run(const char* sql) {
    auto statement = prepare(sql);
    while (step(statement.get())) {
    }
}

std::int64_t Collection::integer(sqlite3_stmt* statement, int column, const char* what) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) damaged(name_ + ": " + what + " is not a number");
    return sqlite3_column_int64(statement, column);
}

namespace {

std::string_view column_bytes(sqlite3_stmt* statement, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(size)) : std::string_view();
}

}  // namespace

std::string Collection::text(sqlite3_stmt* statement, int column, const char* what) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL) damaged(name_ + ": " + what + " is missing");
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) damaged(name_ + ": " + what + " is not text");
    return std::string(column_bytes(statement, column));
}

std::string Collection::utf8(sqlite3_stmt* statement, int column, const char* what) {
    return std::string(utf8_in_row(statement, column, what));
}

std::string_view Collection::utf8_in_row(sqlite3_stmt* statement, int column, const char* what) {
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL) damaged(name_ + ": " + what + " is missing");
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) damaged(name_ + ": " + what + " is not text");
    const std::string_view value = column_bytes(statement, column);
    // Checked without decoding: a field may be tens of megabytes.
    if (text::valid_utf8_length(value) != value.size()) damaged(name_ + ": " + what + " is not UTF-8 text");
    return value;
}

}  // namespace quizdeck::anki
