/*
 * Pushes one zip entry at a time through expat in chunks and hands its elements and text to an
 * XmlHandler. expat's callbacks are C, so nothing may be thrown through them: they note what
 * happened in a Parse and stop the parser, and parse_entry turns that into an exception once expat
 * has returned. The allocation functions reach the budget through a thread-local pointer, since
 * expat passes them no context; CountedScope sets it for the length of a parse.
 */
#include "import/sheet/xml_entry.h"

#include <expat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quizdeck::sheet {
namespace {

constexpr char kNamespaceSeparator = '|';  // no XML name holds it
constexpr std::size_t kChunk = 1u << 16;

// expat's allocations, each with its size before it, counted against the
// budget of the workbook being read (one at a time on a thread).
thread_local Budget* current_budget = nullptr;
// Room for the size, as wide as the strictest alignment, so that the pointer past it is aligned as
// malloc's is: with 16, a block at 4096 is handed out as 4112.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted_malloc(std::size_t size) {
    // Refused by returning null, as malloc does: expat then reports XML_ERROR_NO_MEMORY, which
    // parse_entry words as the budget running out.
    if (current_budget && !current_budget->try_take(size + kHeader)) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) {
        if (current_budget) current_budget->give_back(size + kHeader);
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    return block + kHeader;
}

void counted_free(void* pointer) {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    if (current_budget) current_budget->give_back(size + kHeader);
    std::free(block);
}

// The header was charged when the block was made, so just the difference in size is counted: 100
// to 300 bytes takes 200 more, and 300 to 100 gives 200 back.
void* counted_realloc(void* pointer, std::size_t size) {
    if (!pointer) return counted_malloc(size);
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    std::size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    if (size > old && current_budget && !current_budget->try_take(size - old)) return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    // The old block is still valid after a failed realloc, with its old size in its header, so the
    // extra charge is undone and a later counted_free gives back the right sum.
    if (!grown) {
        if (size > old && current_budget) current_budget->give_back(size - old);
        return nullptr;
    }
    if (size < old && current_budget) current_budget->give_back(old - size);
    std::memcpy(grown, &size, sizeof size);
    return grown + kHeader;
}

const XML_Memory_Handling_Suite kCountedMemory{counted_malloc, counted_realloc, counted_free};

struct Parse {
    XmlHandler& handler;
    XML_Parser parser;
    bool declares_type = false;
    std::exception_ptr thrown;  // from a handler: expat is stopped, then it is thrown again
};

// Runs a handler's call and keeps its exception for parse_entry. expat may still make a callback
// or two after it is told to stop, hence the test at the top: the handler is not called again
// after it has thrown, and the first exception is the one kept.
template <class Call>
void guarded(Parse& parse, Call&& call) {
    if (parse.thrown) return;
    try {
        call();
    } catch (...) {
        parse.thrown = std::current_exception();
        XML_StopParser(parse.parser, XML_FALSE);
    }
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& parse = *static_cast<Parse*>(data);
    guarded(parse, [&] { parse.handler.start(split_name(name), attributes); });
}

void XMLCALL on_end(void* data, const XML_Char* name) {
    auto& parse = *static_cast<Parse*>(data);
    guarded(parse, [&] { parse.handler.end(split_name(name)); });
}

void XMLCALL on_text(void* data, const XML_Char* text, int length) {
    auto& parse = *static_cast<Parse*>(data);
    guarded(parse, [&] { parse.handler.text(std::string_view(text, static_cast<std::size_t>(length))); });
}

// A document type declaration ends the parse before its first declaration is read.
void XMLCALL on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& parse = *static_cast<Parse*>(data);
    parse.declares_type = true;
    XML_StopParser(parse.parser, XML_FALSE);
}

// Stops on an entity declaration with the same flag as on_doctype, so both end in the same
// message.
void XMLCALL on_entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                       const XML_Char*, const XML_Char*) {
    auto& parse = *static_cast<Parse*>(data);
    parse.declares_type = true;
    XML_StopParser(parse.parser, XML_FALSE);
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Sets the budget that expat's allocations count against while it lives.
class CountedScope {
public:
    explicit CountedScope(Budget& budget) : previous_(current_budget) { current_budget = &budget; }
    CountedScope(const CountedScope&) = delete;
    CountedScope& operator=(const CountedScope&) = delete;
    ~CountedScope() { current_budget = previous_; }

private:
    Budget* previous_;
};

[[noreturn]] void too_much_xml() {
    fail(WorkbookFault::TooLarge,
         "its XML is larger than " + std::to_string(kMaxEntryBytes >> 20) + " MiB uncompressed");
}

}  // namespace

void Budget::take(std::size_t bytes) {
    if (!try_take(bytes)) exhausted();
}

// The shift turns bytes into MiB, rounding down: 8,388,608 >> 20 is 8.
void Budget::exhausted() const {
    fail(WorkbookFault::TooDemanding, "it needs more than " + std::to_string(limit_ >> 20) + " MiB of memory");
}

// Compares before it subtracts, so a refused request leaves the budget as it was.
bool Budget::try_take(std::size_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
}

XmlName split_name(const char* name) {
    const std::string_view whole(name);
    // Cut at the last separator, as a namespace's URI may hold one but a local name cannot:
    // "urn:a|row" gives "urn:a" and "row". Both views point into `name` and live no longer than it
    // does.
    const std::size_t cut = whole.rfind(kNamespaceSeparator);
    if (cut == std::string_view::npos) return {{}, whole};
    return {whole.substr(0, cut), whole.substr(cut + 1)};
}

const char* attribute(const char** attributes, std::string_view local) {
    for (const char** at = attributes; *at; at += 2) {
        if (split_name(at[0]).local == local) return at[1];
    }
    return nullptr;
}

const char* attribute(const char** attributes, std::string_view space, std::string_view local) {
    for (const char** at = attributes; *at; at += 2) {
        const XmlName name = split_name(at[0]);
        if (name.local == local && name.space == space) return at[1];
    }
    return nullptr;
}

bool has_entry(Zip& zip, const std::string& name) { return zip.locate(name.c_str()).has_value(); }

void parse_entry(ReadState& state, const std::string& name, XmlHandler& handler) {
    const auto place = state.zip.locate(name.c_str());
    if (!place) damaged(name + " is missing");
    // The size in the zip's directory is just a claim: it refuses a large entry early, while the
    // count in the loop below holds whatever the directory says.
    if (state.zip.declared_size(*place, name.c_str()) > kMaxEntryBytes) too_much_xml();

    // Declared before the parser, and so destroyed after it: what XML_ParserFree releases is still
    // given back to this budget.
    const CountedScope counted(state.budget);
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(
        XML_ParserCreate_MM(nullptr, &kCountedMemory, std::string(1, kNamespaceSeparator).c_str()));
    if (!parser) state.budget.exhausted();
    Parse parse{handler, parser.get(), false, nullptr};
    XML_SetUserData(parser.get(), &parse);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
    XML_SetEntityDeclHandler(parser.get(), on_entity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto entry = state.zip.open_entry(*place, name.c_str());
    bool last = false;
    while (!last) {
        // The entry is read straight into expat's own buffer, with no copy between.
        void* buffer = XML_GetBuffer(parser.get(), static_cast<int>(kChunk));
        if (!buffer) state.budget.exhausted();
        const std::size_t got = entry->read_some(static_cast<char*>(buffer), kChunk, name.c_str());
        // The end is a read of nothing, and expat is still called for it with `last` set: that is
        // how it finds an element left open. By then read_some has checked the entry's size and
        // checksum.
        last = got == 0;
        // Added to the count of the entries before it, so many middling entries meet the cap as
        // one large one does.
        state.xml_bytes += got;
        if (state.xml_bytes > kMaxEntryBytes) too_much_xml();
        if (XML_ParseBuffer(parser.get(), static_cast<int>(got), last) != XML_STATUS_OK) {
            // Looked at before expat's own error code, which for a stopped parser says no more
            // than that it was aborted.
            if (parse.thrown) std::rethrow_exception(parse.thrown);
            if (parse.declares_type) {
                damaged(name + " declares a document type, which no spreadsheet program writes");
            }
            const XML_Error error = XML_GetErrorCode(parser.get());
            if (error == XML_ERROR_NO_MEMORY) state.budget.exhausted();
            damaged(name + " is not well-formed XML (line " +
                    std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " + XML_ErrorString(error) + ")");
        }
    }
}

}  // namespace quizdeck::sheet
