// A workbook's XML entries, streamed out of the zip through expat: never
// held whole, at most kMaxEntryBytes of XML in all, expat's own memory
// counted against the workbook's budget, and no document type declaration
// at all (no spreadsheet program writes one; entities declared in one are
// how a few bytes of XML expand into gigabytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import/sheet/budget.h"
#include "import/sheet/workbook.h"
#include "import/zip.h"

namespace quizdeck::sheet {

// An attribute as expat gives it: the name with its namespace, split.
struct XmlName {
    std::string_view space;  // the namespace's URI, empty for none
    std::string_view local;
};

class XmlHandler {
public:
    // `attributes`: expat's list, name then value, ending in a null.
    virtual void start(XmlName element, const char** attributes) = 0;
    virtual void end(XmlName element) = 0;
    virtual void text(std::string_view utf8) = 0;

protected:
    ~XmlHandler() = default;
};

XmlName split_name(const char* name);

// The attribute of that local name, in any namespace (Office Open XML's
// transitional and strict forms name theirs differently); nothing found: null.
const char* attribute(const char** attributes, std::string_view local);
// The attribute of that namespace and local name.
const char* attribute(const char** attributes, std::string_view space, std::string_view local);

// Everything read of a workbook's zip: the XML so far and the budget.
struct ReadState {
    Zip& zip;
    Budget& budget;
    std::uint64_t xml_bytes = 0;  // all entries together, at most kMaxEntryBytes
};

// Streams the entry `name` through `handler`. Throws WorkbookError: Damaged
// (no such entry, XML that is not well-formed, a document type declaration),
// TooLarge (past kMaxEntryBytes of XML), TooDemanding (expat's memory).
void parse_entry(ReadState& state, const std::string& name, XmlHandler& handler);

// Whether the zip holds an entry of that name.
bool has_entry(Zip& zip, const std::string& name);

}  // namespace quizdeck::sheet
