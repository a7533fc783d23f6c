#include "replay/cast_page.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/json_string.h"
#include "cli/markup_text.h"
#include "replay/player_assets.h"
#include "storage/version.h"
#include "text/printable.h"

namespace quorb {

namespace {

// Inline scripts and styles only, and the player's WebAssembly: nothing is fetched, and
// nothing leaves the page.
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; "
    "style-src 'unsafe-inline'";

// The page's own look around the player: dark as the terminal is, the player as wide as the
// window allows.
constexpr std::string_view kStyle =
    "body { margin: 1em auto; max-width: 64em; padding: 0 1em; background: #121314;"
    " color: #cccccc; font-family: sans-serif; }\n"
    "h1 { font-size: 1.1em; font-weight: normal; }\n"
    "pre { white-space: pre-wrap; }\n";

// Plays the cast held in the element "cast" as soon as the page is read.
constexpr std::string_view kStart =
    "AsciinemaPlayer.create(\n"
    "  { data: JSON.parse(document.getElementById(\"cast\").textContent) },\n"
    "  document.getElementById(\"player\"),\n"
    "  { autoPlay: true, fit: \"width\" });\n";

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view lower) {
    if (text.size() - at < lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const char c = text[at + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) {
            return false;
        }
    }
    return true;
}

// The text with a backslash between the '<' and the '/' of each end tag `endTag` ("</name"),
// and with commentsToo each "<!--" begun "\x3C" in place of its '<'.
std::string withEndTagsBroken(std::string_view text, std::string_view endTag, bool commentsToo) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (startsWithIgnoringCase(text, at, endTag)) {
            out += "<\\";
        } else if (commentsToo && text.substr(at, 4) == "<!--") {
            out += "\\x3C";
        } else {
            out += text[at];
        }
    }
    return out;
}

}  // namespace

std::string scriptText(std::string_view script) {
    return withEndTagsBroken(script, "</script", true);
}

std::string styleText(std::string_view style) { return withEndTagsBroken(style, "</style", false); }

std::string scriptJson(std::string_view text) {
    std::string json;
    for (const char c : jsonString(text)) {
        switch (c) {
            case '<':
                json += "\\u003c";
                break;
            case '>':
                json += "\\u003e";
                break;
            case '&':
                json += "\\u0026";
                break;
            default:
                json += c;
        }
    }
    return json;
}

std::string castPage(const Cast& cast) {
    const PlayerAssets player = playerAssets();
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kPolicy) + "\">\n";
    page += "<meta name=\"generator\" content=\"quorb-replay " + xmlText(programVersion()) +
            ", asciinema-player " + xmlText(player.version) + "\">\n";
    page += "<title>" + xmlText(cast.title) + "</title>\n";
    page += "<!-- The player is asciinema-player " + xmlText(player.version) + " by " +
            xmlText(player.author) + ", under the licence " + xmlText(player.license) + ". -->\n";
    page += "<style>\n" + styleText(player.style) + "</style>\n";
    page += "<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    page += "<h1>" + xmlText(cast.title) + "</h1>\n<div id=\"player\"></div>\n";
    page += "<noscript><p>The game plays here with JavaScript, which is off.</p></noscript>\n";
    page += "<pre id=\"closing\">";
    for (const std::string& line : cast.closing) {
        page += xmlText(printable(line)) + "\n";
    }
    page += "</pre>\n<script type=\"application/json\" id=\"cast\">" + scriptJson(cast.text) +
            "</script>\n";
    page += "<script>\n" + scriptText(player.script) + "\n</script>\n";
    page += "<script>\n" + std::string(kStart) + "</script>\n</body>\n</html>\n";
    return page;
}

}  // namespace quorb
