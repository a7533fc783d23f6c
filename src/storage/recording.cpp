/*
 * Writes a game recording as lines of plain text and reads it back with strict checks. The text
 * has a format line, then the version, arguments, seed, height and start time, then a line for
 * each key and perhaps an outcome line. formatRecording joins the pieces that recordingHeader,
 * keyLine and outcomeLine make. parseRecording splits the text with linesOf, checks the first line
 * with formatProblem and gives the lines to RecordingReader, whose steps share one line index and
 * so must run in the order of the file. A problem found in the text comes back as a message, not
 * an exception.
 */
#include "storage/recording.h"

#include <array>
#include <cstddef>

#include "storage/utc_time.h"
#include "text/whole_number.h"

namespace quorb {

namespace {

constexpr std::string_view kMagic = "quorb-recording";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// A key is one character, or a NUL and a scan code; a little room for what a later
// terminal layer may add.
constexpr std::size_t kLongestKey = 8;

// Arguments may hold anything; blanks, backslashes and bytes outside printable ASCII are
// written as \xHH, so that every line stays one line of plain text.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code > 32 && code < 127 && c != '\\') {
            out += c;
        } else {
            // The high half of the byte goes first: a blank, code 32, becomes \x20. The backslash
            // is escaped as well, so that a written one can only start an escape.
            out += "\\x";
            out += kHexDigits[code >> 4U];
            out += kHexDigits[code & 15U];
        }
    }
    return out;
}

// Gives -1 for anything but a digit or a to f; capitals are refused, as the writers here use small
// letters.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<char> hexByte(char high, char low) {
    const int h = hexValue(high);
    const int l = hexValue(low);
    if (h < 0 || l < 0) {
        return std::nullopt;
    }
    // For '4' and '1' this is 4 * 16 + 1 = 65, the letter A.
    return static_cast<char>(h * 16 + l);
}

// Undoes escaped. A raw blank, control character or byte outside ASCII means damage, as does a
// backslash that does not start a full \xHH.
std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code <= 32 || code >= 127) {
            return std::nullopt;
        }
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Both hex digits must lie inside the text: "\x2" has size 3, so at i = 0 the index 3 is
        // already outside and it is refused.
        if (i + 3 >= text.size() || text[i + 1] != 'x') {
            return std::nullopt;
        }
        const std::optional<char> byte = hexByte(text[i + 2], text[i + 3]);
        if (!byte) {
            return std::nullopt;
        }
        out += *byte;
        // Skips the x and the two digits; the loop's own step passes the backslash.
        i += 3;
    }
    return out;
}

// Every byte takes two digits with nothing between them, so a NUL and an 'H' give "0048".
std::string hexBytes(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        out += kHexDigits[code >> 4U];
        out += kHexDigits[code & 15U];
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    // An empty text is refused too, so a key line cannot carry a key of no bytes.
    if (hex.empty() || hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const std::optional<char> byte = hexByte(hex[i], hex[i + 1]);
        if (!byte) {
            return std::nullopt;
        }
        out += *byte;
    }
    return out;
}

// A number as the format writes it: no leading zero, so that each has one spelling.
template <typename Number>
std::optional<Number> number(std::string_view text) {
    // The sign is set aside so that "-07" is refused like "07", while a single "0" goes on to
    // wholeNumber.
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.size() > 1 && digits[0] == '0') {
        return std::nullopt;
    }
    return wholeNumber<Number>(text);
}

/// Splits at single blanks.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        out.push_back(line.substr(start, blank - start));
        if (blank == std::string_view::npos) {
            return out;
        }
        start = blank + 1;
    }
}

// Expects six words: the tag, the ending's name and four numbers with their keys, in the order
// outcomeLine writes them.
std::optional<Outcome> parseOutcome(const std::vector<std::string_view>& fields) {
    const std::optional<Ending> ending =
        fields.size() == 6 && fields[0] == "outcome" ? endingNamed(fields[1]) : std::nullopt;
    if (!ending) {
        return std::nullopt;
    }
    Outcome outcome;
    outcome.ending = *ending;
    constexpr std::array<std::string_view, 4> kKeys = {"score=", "tithe=", "turns=", "deepest="};
    // Each pointer pairs with the key at the same place in kKeys, so the two arrays must change
    // together.
    const std::array<std::int32_t*, 4> values = {&outcome.score, &outcome.tithe, &outcome.turns,
                                                 &outcome.deepest};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        // The first two words are the tag and the ending, so key 0 is in word 2.
        const std::string_view field = fields[i + 2];
        if (!field.starts_with(kKeys[i])) {
            return std::nullopt;
        }
        const auto value = number<std::int32_t>(field.substr(kKeys[i].size()));
        if (!value) {
            return std::nullopt;
        }
        *values[i] = *value;
    }
    return outcome;
}

}  // namespace

// The order of lines here must match the steps of readHeader. An empty version would be written
// but refused on reading.
std::string recordingHeader(const Recording& recording) {
    std::string out;
    out += kMagic;
    out += ' ';
    out += std::to_string(kRecordingFormat);
    out += "\nversion ";
    out += escaped(recording.version);
    out += '\n';
    for (const std::string& argument : recording.arguments) {
        out += "argument ";
        out += escaped(argument);
        out += '\n';
    }
    out += "seed ";
    out += std::to_string(recording.seed);
    out += recording.seedGiven ? " given\n" : " clock\n";
    out += "height ";
    out += std::to_string(recording.height);
    out += "\nstarted ";
    // Written without escaping, so it must already be a time that isUtcTime accepts, or the
    // recording cannot be read back.
    out += recording.started;
    out += '\n';
    return out;
}

std::string keyLine(const RecordedKey& key) {
    std::string out = "key ";
    out += std::to_string(key.milliseconds);
    out += ' ';
    out += hexBytes(key.key);
    out += ' ';
    std::string check(8, '0');
    for (std::size_t i = 0; i < 8; ++i) {
        // Takes four bits at a time from the low end and fills from the right: for 0x1a2b, i = 0
        // puts 'b' in place 7, and the result is "00001a2b". The zeros stay, as the reader wants
        // exactly eight digits.
        check[7 - i] = kHexDigits[(key.check >> (4 * i)) & 15U];
    }
    out += check;
    out += '\n';
    return out;
}

std::string outcomeLine(const Outcome& outcome) {
    return "outcome " + std::string(endingName(outcome.ending)) +
           " score=" + std::to_string(outcome.score) + " tithe=" + std::to_string(outcome.tithe) +
           " turns=" + std::to_string(outcome.turns) +
           " deepest=" + std::to_string(outcome.deepest) + '\n';
}

std::string formatRecording(const Recording& recording) {
    std::string out = recordingHeader(recording);
    // Keys are written in the order they have; readKeys refuses them if their times go backwards.
    for (const RecordedKey& key : recording.keys) {
        out += keyLine(key);
    }
    if (recording.outcome) {
        out += outcomeLine(*recording.outcome);
    }
    return out;
}

namespace {

// The lines of a recording, read in order; each step fills its part of the recording or says
// what is wrong, with the number of the line.
class RecordingReader {
  public:
    // Keeps views and a reference, so both the text behind the lines and the recording must
    // outlive the reader.
    RecordingReader(std::vector<std::string_view> lines, Recording& recording)
        : lines_(std::move(lines)), recording_(recording) {}

    /// The next line's words, or none after the last line.
    std::vector<std::string_view> next() const {
        // No words can only mean the end of the lines, because even an empty line gives one word.
        return index_ < lines_.size() ? words(lines_[index_]) : std::vector<std::string_view>{};
    }
    /// The problem of the current line.
    std::string fault(std::string_view what) const { return faultAt(index_, what); }
    static std::string faultAt(std::size_t index, std::string_view what) {
        return "line " + std::to_string(index + 1) + ": " + std::string(what);
    }

    /// The lines before the first key, after the first; the problem with them, if any.
    std::optional<std::string> readHeader() {
        // Each step leaves index_ on the first line it did not use, where the next one starts. The
        // first problem stops the run, with index_ still on the bad line so that fault names it.
        for (const auto step : {&RecordingReader::readVersion, &RecordingReader::readArguments,
                                &RecordingReader::readSeed, &RecordingReader::readHeight,
                                &RecordingReader::readStart}) {
            if (std::optional<std::string> problem = (this->*step)()) {
                return problem;
            }
        }
        return std::nullopt;
    }

    /// The key lines and the outcome after them; the problem with them, if any.
    std::optional<std::string> readKeys() {
        // Having no key lines at all is accepted; whether an outcome must be there is left to
        // parseRecording.
        for (; index_ < lines_.size(); ++index_) {
            const std::vector<std::string_view> fields = words(lines_[index_]);
            if (fields[0] == "outcome") {
                return readOutcome(fields);
            }
            std::optional<RecordedKey> key = keyOf(fields);
            if (!key) {
                return fault("not a key line");
            }
            // Equal times are fine: after a key at 500, another at 500 passes and one at 499 does
            // not.
            if (!recording_.keys.empty() &&
                key->milliseconds < recording_.keys.back().milliseconds) {
                return fault("its time is before the key before it");
            }
            recording_.keys.push_back(std::move(*key));
        }
        return std::nullopt;
    }

  private:
    static constexpr std::string_view kTruncated = "truncated: it ends before its first key";

    std::optional<std::string> readVersion() {
        const std::vector<std::string_view> fields = next();
        if (fields.empty()) {
            return std::string(kTruncated);
        }
        if (fields.size() != 2 || fields[0] != "version") {
            return fault("the version is missing");
        }
        const std::optional<std::string> version = unescaped(fields[1]);
        if (!version || version->empty()) {
            return fault("the version is damaged");
        }
        recording_.version = *version;
        ++index_;
        return std::nullopt;
    }

    // There may be no arguments. Running out of lines is no problem here, since readSeed then
    // reports the text as truncated.
    std::optional<std::string> readArguments() {
        for (std::vector<std::string_view> fields = next();
             !fields.empty() && fields[0] == "argument"; fields = next()) {
            const std::optional<std::string> argument =
                fields.size() == 2 ? unescaped(fields[1]) : std::nullopt;
            if (!argument) {
                return fault("an argument is damaged");
            }
            recording_.arguments.push_back(*argument);
            ++index_;
        }
        return std::nullopt;
    }

    std::optional<std::string> readSeed() {
        const std::vector<std::string_view> fields = next();
        if (fields.empty()) {
            return std::string(kTruncated);
        }
        const std::optional<std::uint32_t> seed =
            fields.size() == 3 ? number<std::uint32_t>(fields[1]) : std::nullopt;
        // The order of these tests matters: a seed exists only if there are three words, so
        // fields[2] is not touched on a shorter line.
        if (fields[0] != "seed" || !seed || (fields[2] != "given" && fields[2] != "clock")) {
            return fault("the seed is missing or damaged");
        }
        recording_.seed = *seed;
        recording_.seedGiven = fields[2] == "given";
        ++index_;
        return std::nullopt;
    }

    std::optional<std::string> readHeight() {
        const std::vector<std::string_view> fields = next();
        if (fields.empty()) {
            return std::string(kTruncated);
        }
        // 0 stands for a height that is not there: no screen has it.
        const int height = fields.size() == 2 ? number<int>(fields[1]).value_or(0) : 0;
        // A number that cannot be read has become 0 by now, so the one range check covers it along
        // with 0, negative values and 1001.
        if (fields[0] != "height" || height < 1 || height > 1000) {
            return fault("the screen height is missing or damaged");
        }
        recording_.height = height;
        ++index_;
        return std::nullopt;
    }

    std::optional<std::string> readStart() {
        const std::vector<std::string_view> fields = next();
        if (fields.empty()) {
            return std::string(kTruncated);
        }
        if (fields.size() != 2 || fields[0] != "started" || !isUtcTime(fields[1])) {
            return fault("the start time is missing or damaged");
        }
        recording_.started = std::string(fields[1]);
        ++index_;
        return std::nullopt;
    }

    std::optional<std::string> readOutcome(const std::vector<std::string_view>& fields) {
        const std::optional<Outcome> outcome = parseOutcome(fields);
        if (!outcome) {
            return fault("the outcome is damaged");
        }
        // The outcome must be the last line: with 10 lines it has to be at index 9. Even an empty
        // line after it is a fault, and the message names that extra line.
        if (index_ + 1 != lines_.size()) {
            return faultAt(index_ + 1, "there is more after the outcome");
        }
        recording_.outcome = *outcome;
        return std::nullopt;
    }

    // Each value is read only if the one before it was, so the check for four words made for the
    // time also guards fields[2] and fields[3].
    static std::optional<RecordedKey> keyOf(const std::vector<std::string_view>& fields) {
        const std::optional<std::uint32_t> time = fields.size() == 4 && fields[0] == "key"
                                                      ? number<std::uint32_t>(fields[1])
                                                      : std::nullopt;
        // The limit is on hex digits, two for each byte, so a key of 8 bytes may take 16.
        const std::optional<std::string> key =
            time && fields[2].size() <= 2 * kLongestKey ? fromHex(fields[2]) : std::nullopt;
        const std::optional<std::uint32_t> check =
            key && fields[3].size() == 8 ? hexNumber<std::uint32_t>(fields[3]) : std::nullopt;
        // The search for other characters limits the check to small hex digits, whatever else
        // hexNumber might take.
        if (!check || fields[3].find_first_not_of(kHexDigits) != std::string_view::npos) {
            return std::nullopt;
        }
        return RecordedKey{*time, *key, *check};
    }

    std::vector<std::string_view> lines_;
    Recording& recording_;
    std::size_t index_ = 1;  // the first line, the format's, is read before
};

// The text's lines, a '\r' before each '\n' dropped; nothing when the last is cut short and
// that is not allowed.
std::optional<std::vector<std::string_view>> linesOf(std::string_view text, bool unfinished) {
    // For "a\r\nb\n" the lines are "a" and "b". For "a\nb" there is no result, or just "a" when
    // unfinished is set. The lines are views, so the text must stay alive while they are used.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            if (!unfinished) {
                return std::nullopt;
            }
            break;  // a line being written when the game died
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// What is wrong with the first line, which names the format; nothing when it is this one.
std::optional<std::string> formatProblem(std::string_view line) {
    const std::vector<std::string_view> first = words(line);
    if (first.size() != 2 || first[0] != kMagic) {
        return std::string("not a quorb recording");
    }
    if (first[1] != std::to_string(kRecordingFormat)) {
        // Only 20 characters of the format word are quoted, so that a damaged first line cannot
        // swell the message.
        return "a recording in format " + std::string(first[1]).substr(0, 20) +
               ", which this quorb cannot read (it reads format " +
               std::to_string(kRecordingFormat) + ")";
    }
    return std::nullopt;
}

}  // namespace

// Gives either a whole recording or a problem. With unfinished set, a cut last line is dropped and
// the outcome may be absent; the other checks stay the same.
ParsedRecording parseRecording(std::string_view text, bool unfinished) {
    ParsedRecording parsed;
    const auto fail = [&parsed](std::string problem) {
        parsed.problem = std::move(problem);
        return parsed;
    };
    if (text.empty()) {
        return fail("empty");
    }
    // Tested before the lines are split, so that some other file without a final line break is not
    // called truncated. formatProblem later compares the whole first word, which a longer word
    // with the same start fails.
    if (!text.starts_with(kMagic)) {
        return fail("not a quorb recording");
    }
    std::optional<std::vector<std::string_view>> lines = linesOf(text, unfinished);
    if (!lines) {
        return fail("truncated: its last line is cut short");
    }
    if (lines->empty()) {
        return fail("truncated: it ends before its first key");
    }
    if (std::optional<std::string> problem = formatProblem(lines->front())) {
        return fail(*problem);
    }
    Recording recording;
    // Moving the vector does not disturb the lines, which point into text; lines itself is not
    // used after this.
    RecordingReader reader(std::move(*lines), recording);
    if (std::optional<std::string> problem = reader.readHeader()) {
        return fail(*problem);
    }
    if (std::optional<std::string> problem = reader.readKeys()) {
        return fail(*problem);
    }
    if (!recording.outcome && !unfinished) {
        return fail("truncated: it has no outcome line");
    }
    // Handed over only after every check has passed, so a recording read halfway does not reach
    // the caller.
    parsed.recording = std::move(recording);
    return parsed;
}

}  // namespace quorb
