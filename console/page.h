// The page on the screen, kept to be drawn again after a stop.
#pragma once

#include <string>
#include <string_view>

namespace console::detail {

// Blanks the screen and puts the cursor at the top left.
inline constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";

// The text that showPage wrote last, empty once the screen was cleared.
const std::string& shownPage();

}  // namespace console::detail
