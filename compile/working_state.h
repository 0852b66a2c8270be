// Everything a Write run works with, kept by its owner (the window) for the
// program's whole life; each run overwrites what it uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calcfile/byte_channel.h"
#include "core/card_set_body.h"
#include "platform/file_channels.h"

namespace compile {

struct WorkingState {
    calcfile::ChannelCounters counters;  // `fpos` and `chksum`
    std::string qtext;                   // questions, joined by CR LF
    std::string atext;                   // answers, joined by CR LF
    core::BodyBuffer body{};             // the card set body; its first bodylen bytes count
    std::vector<std::uint8_t> file;      // the output file as it is laid out
    platform::FileChannels channels;     // 1: output file, 2-4: scratch files
    // The card text's line (from 1) the last run stopped at for a card
    // limit: the line too long, or the first line of the card over 250;
    // 0 when it stopped at none.
    std::size_t stopped_at_line = 0;
};

}  // namespace compile
