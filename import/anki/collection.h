// The collection: an SQLite database from anywhere, opened read-only in
// memory over the bytes of its entry, with nothing in its schema trusted and
// no more memory and work than the size of its package accounts for. Every
// answer SQLite gives is checked; a fault names the collection.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "import/anki/collection_bytes.h"

namespace quizdeck::anki {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The memory SQLite may hold to read a package of `package_bytes`, the
// collection's own bytes included: 48 MiB and twice the package.
std::uint64_t memory_for_package(std::uint64_t package_bytes);

// SQLite's heap limit, which holds for the whole process, set for as long as
// this lives and then put back.
class HeapLimit {
public:
    explicit HeapLimit(std::uint64_t bytes);
    HeapLimit(const HeapLimit&) = delete;
    HeapLimit& operator=(const HeapLimit&) = delete;
    ~HeapLimit();

private:
    sqlite3_int64 hard_, soft_;
};

class Collection {
public:
    // Takes the bytes over. Throws PackageError: Damaged when they are no
    // SQLite database. From here on SQLite's heap limit, or more steps than
    // the collection's size accounts for (a few passes over it), is
    // TooDemanding.
    Collection(SqliteBuffer& bytes, std::string name);

    // The type of a schema object ("table", "index"...), empty when absent.
    // A table must be one of SQLite's own (Damaged for a virtual table, whose
    // module would run over the package's data). No table of the collection
    // has a column the database computes: it is refused as it opens.
    std::string object_type(const char* name);

    // A statement; SQL the collection cannot run means it is damaged or no
    // Anki collection at all.
    Statement prepare(const char* sql);

    // True for a row; false at the end. A corrupt page is a damaged collection.
    bool step(sqlite3_stmt* statement);

    void run(const char* sql);

    // A column's value, which must be of its kind; `what` names it in the fault.
    std::int64_t integer(sqlite3_stmt* statement, int column, const char* what);
    std::string text(sqlite3_stmt* statement, int column, const char* what);
    // The same, also checked to be UTF-8.
    std::string utf8(sqlite3_stmt* statement, int column, const char* what);
    // The same, in the row itself (valid until the next step): a note's
    // fields may be tens of megabytes, read without a copy.
    std::string_view utf8_in_row(sqlite3_stmt* statement, int column, const char* what);

    // The entry the collection came from, e.g. "collection.anki21b".
    const std::string& name() const { return name_; }


private:
    struct DbCloser {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };

    [[noreturn]] void failed(int result);
    void refuse_computed_columns();

    std::string name_;
    std::uint64_t work_left_;  // in progress calls
    std::unique_ptr<sqlite3, DbCloser> db_;
};

}  // namespace quizdeck::anki
