// Arbitrary bytes as the card editor's text, through the whole Write command
// (split with its scratch files, body, file layout). The outcome must be the
// one a plain model of the card rules predicts, and every deck that is
// written must read back with the same cards, a good checksum and a length
// of 76 + bodylen.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "calcfile/program_file_layout.h"
#include "calcfile/program_file_reader.h"
#include "compile/card_split.h"
#include "compile/messages.h"
#include "compile/write_command.h"
#include "core/calc_translation.h"
#include "core/card_set_reader.h"
#include "fuzz/property.h"

using fuzzing::require;

namespace {

class Recorder : public compile::MessageBox {
public:
    void show(const compile::Message& message) override { shown.push_back(message); }
    std::vector<compile::Message> shown;
};

struct Prediction {
    compile::WriteOutcome outcome = compile::WriteOutcome::Written;
    std::optional<compile::Message> message;
    std::vector<std::string> questions, answers;
};

// The card rules, told plainly: lines end at CR LF or a lone CR; pairs of
// lines are cards until the end marker stands where a question would.
Prediction predict(std::string text) {
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    text += "\r\n";
    text += compile::kEndMarker;
    text += "\r\n";
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines.push_back(line);
            line.clear();
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    Prediction p;
    for (std::size_t i = 0;; i += 2) {
        // Running out of lines before the end marker is a read past the end.
        if (i >= lines.size()) return {compile::WriteOutcome::Failed, compile::unknown_error_message(), {}, {}};
        if (lines[i] == compile::kEndMarker) {
            // Only the real end marker, the last line, ends the cards.
            if (i + 1 != lines.size() || p.questions.empty()) {
                return {compile::WriteOutcome::Failed, compile::unknown_error_message(), {}, {}};
            }
            break;
        }
        if (lines[i].size() > 14) return {compile::WriteOutcome::Stopped, compile::too_long_message(lines[i]), {}, {}};
        if (i + 1 >= lines.size()) return {compile::WriteOutcome::Failed, compile::unknown_error_message(), {}, {}};
        if (lines[i + 1].size() > 14) {
            return {compile::WriteOutcome::Stopped, compile::too_long_message(lines[i + 1]), {}, {}};
        }
        p.questions.push_back(lines[i]);
        p.answers.push_back(lines[i + 1]);
    }
    if (p.questions.size() > 250) {
        return {compile::WriteOutcome::Stopped, compile::too_many_message(static_cast<int>(p.questions.size())), {}, {}};
    }
    for (const auto* side : {&p.questions, &p.answers}) {
        for (const auto& s : *side) {
            if (s.find('\0') != std::string::npos) {
                return {compile::WriteOutcome::Failed, compile::unknown_error_message(), {}, {}};
            }
        }
    }
    return p;
}

std::string translated(const std::string& side) {
    std::string out;
    for (const char c : side) out += static_cast<char>(core::to_calc_code(static_cast<std::uint8_t>(c)));
    return out;
}

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quizdeck-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 20000) return 0;  // past the largest deck nothing new happens, only slower
    static auto state = std::make_unique<compile::WorkingState>();
    const auto deck = folder() / "deck.8xp";
    std::filesystem::remove(deck);

    std::string editor(reinterpret_cast<const char*>(data), size);
    const Prediction expected = predict(editor);
    Recorder messages;
    compile::WriteOptions options;
    options.scratch_folder = folder();
    options.durability = platform::Durability::NoFlush;
    const auto outcome = compile::write_command(*state, editor, "FUZZ", deck, messages, options);

    require(outcome == expected.outcome, "outcome as the card rules predict");
    if (outcome != compile::WriteOutcome::Written) {
        require(messages.shown.size() == 1 && messages.shown[0] == *expected.message, "the predicted message");
        require(!std::filesystem::exists(deck), "nothing written on a stop");
        return 0;
    }
    require(messages.shown.empty(), "a written deck shows no message");

    std::ifstream in(deck, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto file = calcfile::read_program_file(bytes);  // raises on any fault, checksum included
    require(file.checksum_holds(), "checksum holds");
    require(bytes.size() == calcfile::layout::kFileOverhead + file.body.size(), "length is 76 + bodylen");
    const auto cards = core::read_card_set(file.body, calcfile::layout::kBodyOffset);
    require(cards.questions.size() == expected.questions.size(), "card count");
    for (std::size_t i = 0; i < cards.questions.size(); ++i) {
        require(cards.questions[i] == translated(expected.questions[i]), "question reads back");
        require(cards.answers[i] == translated(expected.answers[i]), "answer reads back");
    }
    return 0;
}
