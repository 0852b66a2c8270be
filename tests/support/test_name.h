// Names data-driven gtest cases after what they show: "bad checksum" becomes
// bad_checksum, so a failing case reads as its description.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string test_name(std::string_view what) {
    std::string name;
    for (const char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}  // namespace testing_support
