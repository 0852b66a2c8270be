#include "compile/card_split.h"

#include "compile/messages.h"
#include "core/card_set_body.h"
#include "platform/scratch_folder.h"

namespace compile {
namespace {

constexpr int kQuestions = 2, kAnswers = 3, kWholeText = 4;

// Everything but the final CR LF that the last write_line added.
std::string read_joined_lines(platform::FileChannels& channels, int channel) {
    const auto length = channels.file_length(channel);
    std::string text = channels.read_characters(channel, static_cast<std::size_t>(length));
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    return text;
}

}  // namespace

std::optional<int> split_cards(WorkingState& state, std::string_view card_text,
                               const std::filesystem::path& scratch_folder, MessageBox& messages) {
    auto& channels = state.channels;
    const auto questions_path = scratch_folder / platform::kScratchFileNames[0];
    const auto answers_path = scratch_folder / platform::kScratchFileNames[1];
    const auto whole_path = scratch_folder / platform::kScratchFileNames[2];

    channels.open_for_writing_text(questions_path, kQuestions);
    channels.open_for_writing_text(answers_path, kAnswers);
    channels.open_for_writing_text(whole_path, kWholeText);
    channels.write_line(kWholeText, card_text);
    channels.write_line(kWholeText, kEndMarker);
    channels.close(kWholeText);

    channels.open_for_reading_text(whole_path, kWholeText);
    int ncards = 0;
    std::size_t line = 0;  // of the card text, from 1
    state.stopped_at_line = 0;
    for (;;) {
        const std::string question = channels.read_line(kWholeText);
        ++line;
        if (question == kEndMarker) {
            // A card text that holds the marker line itself would end the
            // split early and drop every card after it, or leave none.
            if (!channels.at_end(kWholeText)) throw CardTextError("the card text holds the end marker line");
            break;
        }
        if (question.size() > core::kMaxSideLength) {
            state.stopped_at_line = line;
            messages.show(too_long_message(question));
            return std::nullopt;
        }
        ++ncards;
        channels.write_line(kQuestions, question);

        // The answer is not compared with the end marker: a question without
        // an answer takes the marker as its answer and the next read fails.
        const std::string answer = channels.read_line(kWholeText);
        ++line;
        if (answer.size() > core::kMaxSideLength) {
            state.stopped_at_line = line;
            messages.show(too_long_message(answer));
            return std::nullopt;
        }
        channels.write_line(kAnswers, answer);
    }

    channels.close(kWholeText);
    platform::delete_file(whole_path);
    channels.close(kQuestions);
    channels.close(kAnswers);
    channels.open_for_reading_text(questions_path, kQuestions);
    channels.open_for_reading_text(answers_path, kAnswers);
    state.qtext = read_joined_lines(channels, kQuestions);
    state.atext = read_joined_lines(channels, kAnswers);

    if (ncards == 0) throw CardTextError("no cards before the end marker");
    if (ncards > core::kMaxCards) {
        state.stopped_at_line = 2 * static_cast<std::size_t>(core::kMaxCards) + 1;
        messages.show(too_many_message(ncards));
        return std::nullopt;
    }
    return ncards;
}

}  // namespace compile
