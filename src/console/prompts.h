#pragma once

#include <string_view>

#include "console/keys.h"

namespace quorb {

class Console;

/// The next key, with no sign on the screen. The end of input ends the program.
Key waitKey(Console& console, std::string_view validKeys = {});

/// Prints prompt and one blank (when prompt is not empty), then takes keys until one occurs
/// in keys; an empty keys takes the first key of any kind. With quitAllowed, "q" is valid
/// too and ends the program. The key is neither echoed nor followed by a line end.
Key askChoice(Console& console, std::string_view keys, std::string_view prompt, bool quitAllowed);

/// Asks question followed by " [yn]" (or " [ynq]" with quitShown); "q" ends the program
/// either way. True for "y".
bool askYesNo(Console& console, std::string_view question, bool quitShown);

/// Shows "--more" after indent blanks until any key, then wipes it and puts the cursor back
/// where the marker began.
void morePause(Console& console, int indent);

}  // namespace quorb
