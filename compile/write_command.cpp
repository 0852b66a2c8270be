/*
 * Takes one Write from the editor's text to the deck file. Both public overloads pass straight to
 * run_write and differ just in who holds the scratch folder's lock. The steps share the buffers in
 * WorkingState, so their order is fixed: the text is cut into cards, laid out in state.body,
 * wrapped into state.file, and then put at the output path. An exception derived from
 * std::exception at one of these steps becomes the general message and Failed.
 */
#include "compile/write_command.h"

#include "calcfile/program_file_layout.h"
#include "compile/card_split.h"
#include "compile/messages.h"
#include "core/card_set_body.h"
#include "platform/scratch_folder.h"
#include "platform/scratch_lock.h"

namespace compile {
namespace {

constexpr int kQuestions = 2, kAnswers = 3;

void drop_one_final_line_break(std::string& text) {
    if (text.size() >= 2 && text.ends_with("\r\n")) text.resize(text.size() - 2);
}

// `held`: the scratch folder's lock, when the caller holds it already.
WriteOutcome run_write(WorkingState& state, std::string& editor_text, std::string_view name,
                       const std::filesystem::path& output, MessageBox& messages, const platform::ScratchLock* held,
                       const WriteOptions& options) {
    // Every error from here on ends the run with the one general message.
    try {
        drop_one_final_line_break(editor_text);
        state.channels.close_all();  // a stopped run never blocks the next one
        state.counters.fpos = 0;
        // The steps below work on this copy; the caller's own string loses just its final line
        // break.
        state.qtext = editor_text;

        const auto folder = options.folder();
        // Another window using the same scratch files waits until this run
        // is over, and this one until its run is.
        platform::ScratchLock lock;
        // Declared outside the `if` so that the lock lasts until the try block ends, past the
        // final write. When the caller holds the lock, this object stays empty.
        if (held == nullptr) lock = platform::lock_scratch_folder(folder, options.lock_patience);
        const auto ncards = split_cards(state, state.qtext, folder, messages);
        // The output path has not been touched yet, so an earlier deck stays as it was.
        if (!ncards) return WriteOutcome::Stopped;

        const std::size_t bodylen = core::build_body(state.qtext, state.atext, *ncards, state.body);

        calcfile::ByteChannel channel(state.counters, state.file);
        channel.reset();
        state.channels.close(kQuestions);
        state.channels.close(kAnswers);
        // state.body has a fixed 65,536 bytes and is not cleared between runs; bytes from bodylen
        // on may be left over and must stay out of the file.
        calcfile::write_program_file(channel, name, std::span(state.body.data(), bodylen));
        avoid_semi_overwrite(state, output, options.durability);
        return WriteOutcome::Written;
    } catch (const std::exception&) {
        messages.show(unknown_error_message());
        return WriteOutcome::Failed;
    }
}

}  // namespace

std::filesystem::path WriteOptions::folder() const {
    // Inside this member the bare name means the field, so the shared function needs its
    // namespace.
    return scratch_folder ? *scratch_folder : platform::scratch_folder();
}

void avoid_semi_overwrite(WorkingState& state, const std::filesystem::path& output,
                          platform::Durability durability) {
    platform::write_file_atomically(output, state.file, durability);
}

WriteOutcome write_command(WorkingState& state, std::string& editor_text, std::string_view name,
                           const std::filesystem::path& output, MessageBox& messages,
                           const WriteOptions& options) {
    return run_write(state, editor_text, name, output, messages, nullptr, options);
}

WriteOutcome write_command(WorkingState& state, std::string& editor_text, std::string_view name,
                           const std::filesystem::path& output, MessageBox& messages,
                           const platform::ScratchLock& held, const WriteOptions& options) {
    // A non-null pointer tells run_write not to take the lock; that `held` belongs to
    // options.folder() is not checked.
    return run_write(state, editor_text, name, output, messages, &held, options);
}

}  // namespace compile
