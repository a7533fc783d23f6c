/*
 * Plays out a prayer for help. The timeout and the trouble level together give a mood, which sets
 * the reaction and the order of the offers, and the key then leads to healing, neglect or smiting.
 * Counters and hit points change before the status is redrawn, so the rows show the outcome while
 * the closing pause waits.
 */
#include "answers/prayers.h"

#include <cmath>

#include "answers/answer_question.h"
#include "answers/smiting.h"
#include "console/output.h"
#include "console/prompts.h"
#include "console/status.h"
#include "state/game.h"
#include "state/patience.h"

namespace quorb {

namespace {
void showReaction(Game& game, Mood mood) {
    Console& console = game.console;
    switch (mood) {
        case Mood::content:
            printText(console, "Oh no! Your chosen one is praying for help!", Line::end);
            break;
        case Mood::impatient:
            printTemplate(console, "Sounds like & needs some help.", {game.devotee.pronounSubject});
            break;
        case Mood::angry: {
            const std::string_view insult = pickInsult(game);
            printTemplate(console, "That & is praying for help_!", {insult});
            break;
        }
    }
}

// The healing comes before the fatal draw, so an unlucky 0 out of 0 to 30 overrides it. The
// timeout is reset in both outcomes, and its draw must stay ahead of the fatal one to keep the
// sequence of random numbers.
void helpDevotee(Game& game) {
    Devotee& devotee = game.devotee;
    ++game.deity.answered;
    printTemplate(game.console, "Okay, you send a generic healing blessing & way.",
                  {devotee.pronounPossessive});
    devotee.hitPoints = devotee.maxHitPoints;
    resetPrayerTimeout(game);
    if (randomInt(game, 0, 30) == 0) {
        printTemplate(game.console, "Hm, & died anyway; I guess the healing wasn't what & needed.",
                      {devotee.pronounSubject, devotee.pronounSubject});
        devotee.hitPoints = 0;
    }
}

// Sets the hit points from the maximum, not from what is left, so neglect can even raise them: 3
// of 15 becomes 8. The timeout stays.
void ignoreDevotee(Game& game) {
    Devotee& devotee = game.devotee;
    ++game.deity.ignored;
    printText(game.console, "Yeah, let 'em deal with it.", Line::end);
    // Half of an odd maximum rounds to the even neighbour: 15 gives 8, 13 gives 6.
    const double half = static_cast<double>(devotee.maxHitPoints) / 2.0;
    devotee.hitPoints = static_cast<std::int16_t>(std::nearbyint(half));
}
}  // namespace

void answerPrayer(Game& game, std::int16_t troubleLevel) {
    const Mood mood = prayerMood(game, troubleLevel);
    showReaction(game, mood);
    const AnswerOptions options = {"[h]elp", "[i]gnore", "[s]mite"};
    const std::string tail = " " + game.devotee.pronounObject + "?";
    const Key key = askAnswer(game, options, offerOrder(mood), tail, "his");
    if (key == "h") {
        helpDevotee(game);
    } else if (key == "i") {
        ignoreDevotee(game);
    } else {
        ++game.deity.punished;
        smite(game);
    }
    drawStatus(game);
    morePause(game.console, 0);
}

}  // namespace quorb
