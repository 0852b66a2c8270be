// How the Write command talks to the user: at most one modal message per run.
// The window shows a real message box; tests record what would be shown.
#pragma once

#include <optional>
#include <string>

namespace compile {

enum class MessageIcon { None, Information, Warning };

struct Message {
    std::string text;                  // Windows-1252, may hold line feeds
    MessageIcon icon = MessageIcon::None;
    std::optional<std::string> title;  // none: the application's own title
    bool operator==(const Message&) const = default;
};

class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(const Message& message) = 0;
};

}  // namespace compile
