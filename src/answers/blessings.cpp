/*
 * Plays out a plea for favour. The prayer timeout gives a mood, and that one mood picks both the
 * opening line and the order of the offers; the key read then raises one counter of the god and
 * runs its effect. The gift step also works on its own, and then neither counters nor timeout
 * move.
 */
#include "answers/blessings.h"

#include <cstdint>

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
    switch (mood) {
        case Mood::content:
            break;
        case Mood::impatient:
            printTemplate(game.console, "Hm, pretty presumptuous of & to ask for help.",
                          {game.devotee.pronounObject});
            break;
        case Mood::angry: {
            const std::string_view insult = pickInsult(game);
            printTemplate(game.console, "That & has the audacity to ask for your help?", {insult});
            break;
        }
    }
}

// The options stand in the same order as the keys in "gis"; the mood changes only the order in
// which they are shown.
AnswerOptions blessingOptions(const Devotee& devotee) {
    const std::string& object = devotee.pronounObject;
    return {
        "[g]rant " + object + " a boon",
        "[i]gnore " + object,
        "[s]mite " + object + " for " + devotee.pronounPossessive + " impudence",
    };
}
}  // namespace

void answerBlessing(Game& game) {
    const Mood mood = prayerMood(game, kOrdinaryKind);
    showReaction(game, mood);
    const Key key = askAnswer(game, blessingOptions(game.devotee), offerOrder(mood), "?", "gis");
    if (key == "g") {
        ++game.deity.answered;
        // The gift is judged on the timeout as it stood before the boon.
        sendGift(game);
        resetPrayerTimeout(game);
    } else if (key == "i") {
        ++game.deity.ignored;
        printTemplate(game.console, "Makes sense; & should have to do better_!",
                      {game.devotee.pronounSubject});
    } else {
        // Only "s" is left here: quitting at the question throws, so no counter has moved by then.
        ++game.deity.punished;
        smite(game);
    }
    morePause(game.console, 0);
}

void sendGift(Game& game) {
    Devotee& devotee = game.devotee;
    // The chance is drawn even when the timeout rules magical junk out, so a gift takes two draws
    // either way: 0 to 3, then the amount.
    const std::int16_t chance = randomInt(game, 0, 3);
    std::int16_t amount = 0;
    if (isGenerous(devotee) && chance == 0) {
        printTemplate(game.console, "Okay, you send some magical junk & way.",
                      {devotee.pronounPossessive});
        amount = randomInt(game, 100, 500);
    } else {
        printTemplate(game.console, "Okay, you bless some of & junk.", {devotee.pronounPossessive});
        amount = randomInt(game, 10, 100);
    }
    devotee.equipment += amount;
}

}  // namespace quorb
