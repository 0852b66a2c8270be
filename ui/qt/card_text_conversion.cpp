/*
 * Composes the text, then converts it character by character, stopping at the first one
 * Windows-1252 lacks.
 */
#include "ui/qt/card_text_conversion.h"

#include <QList>

#include "core/windows1252.h"

namespace ui {

std::variant<std::string, UnencodableCharacter> to_windows1252(const QString& text) {
    const QList<uint> characters = text.normalized(QString::NormalizationForm_C).toUcs4();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(characters.size()));
    int line = 1;
    for (uint ch : characters) {
        const auto byte = core::unicode_to_cp1252(static_cast<char32_t>(ch));
        if (!byte) return UnencodableCharacter{static_cast<char32_t>(ch), line};
        // Only LF counts, so CR LF is one break.
        if (ch == '\n') ++line;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

QString unicode_name(char32_t character) {
    // Four digits is a minimum: 0xE9 gives U+00E9, and 0x1F600 keeps its five.
    return QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace ui
