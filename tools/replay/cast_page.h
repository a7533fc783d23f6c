#pragma once

#include <string>
#include <string_view>

#include "replay/replay_cast.h"

namespace quorb {

/// Text to stand inside a <script> element: each "</script" (in any case) written "<\/script"
/// and each "<!--" written "\x3C!--", so that only the page's own end tag ends the element.
/// In a JavaScript string, regular expression or comment, where alone such text can stand,
/// it means what it meant.
std::string scriptText(std::string_view script);

/// Text to stand inside a <style> element: each "</style" (in any case) written "<\/style".
std::string styleText(std::string_view style);

/// Text as a JSON string to stand inside a <script> element: jsonString's, with '<', '>' and
/// '&' written \u003c, \u003e and \u0026, so that nothing in it reads as markup.
std::string scriptJson(std::string_view text);

/// One self-contained web page that plays the cast with the player built in: titled with the
/// cast's title, its closing lines below the player. It loads nothing (its security policy
/// lets it), and nothing of the cast can end an element or start a script.
std::string castPage(const Cast& cast);

}  // namespace quorb
