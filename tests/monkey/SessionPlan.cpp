/*
 * Derives a session's whole setup from its seed and words it as script comments. fromSeed takes
 * its values from a single random stream, so the order of the draws is part of what a seed means:
 * adding, removing or moving one changes the values after it and the sessions old seeds stand for.
 * The rows it draws index the same tables that describe later reads the names from.
 */
#include "SessionPlan.h"

#include <cmath>
#include <cstdio>

#include "DamagedSettings.h"
#include "MonkeyRandom.h"
#include "screens/LevelSelect.h"

namespace monkey {

namespace {

// Mostly ordinary screens; now and then a side at either end of what the host takes.
int side(MonkeyRandom& random, int usual) {
    // One in ten is 1, one in ten 4096, and two in ten are spread evenly by logarithm, so that
    // sides below 64 are as likely as those above. The rest stay within 200 of the usual: 568 to
    // 968 for 768.
    switch (random.below(10)) {
    case 0:
        return 1;
    case 1:
        return 4096;
    case 2:
    case 3:
        return static_cast<int>(std::lround(std::exp(random.real(0, std::log(4096.0)))));
    default:
        return usual + random.range(-200, 200);
    }
}

size_t answer(MonkeyRandom& random, size_t rows) {
    // The second draw can give 0 as well, so with 18 rows the good answer comes up about 53% of
    // the time.
    return random.chance(0.5) ? 0 : random.below(rows);
}

} // namespace

SessionPlan SessionPlan::fromSeed(uint64_t seed) {
    // Multiplying by an odd constant keeps the starting states of different seeds different.
    MonkeyRandom random(seed * 0x2545f4914f6cdd1dull + 1);
    SessionPlan plan;
    plan.seed = seed;
    bool portrait = random.chance(0.2);
    plan.width = side(random, portrait ? 768 : 1024);
    plan.height = side(random, portrait ? 1024 : 768);
    plan.online = random.chance(0.6);
    plan.seconds = random.real(20, 240);
    plan.persistence = random.real(0.1, 0.9);
    const size_t rows = DamagedSettings::table().size();
    // Row 0 has a 40% chance and row 1 has 24%; the other 36% picks from the whole table, these
    // two included.
    plan.settings = random.chance(0.4) ? 0 : random.chance(0.4) ? 1 : random.below(rows);
    plan.useServer = random.chance(0.85);
    plan.web.poster = answer(random, MonkeyServer::documentAnswers().size());
    plan.web.moreGames = answer(random, MonkeyServer::documentAnswers().size());
    plan.web.singleGame = answer(random, MonkeyServer::documentAnswers().size());
    plan.web.images = answer(random, MonkeyServer::imageAnswers().size());
    if (random.chance(0.1))
        plan.folderLostAt = random.chance(0.2) ? 0.0 : random.real(0, plan.seconds);
    // The draw counts from 0 and cards from 1; the shift leaves 0 free to mean no target.
    if (random.chance(0.5))
        plan.targetCard = 1 + static_cast<int>(random.below(LevelSelect::kCardCount));
    return plan;
}

std::string SessionPlan::describe() const {
    char line[512];
    std::string out;
    std::snprintf(line, sizeof line, "# monkey seed %llu\n", static_cast<unsigned long long>(seed));
    out += line;
    std::snprintf(line, sizeof line, "# view %dx%d, %s at start, %.1f s, settings file: %s\n", width, height,
                  online ? "online" : "offline", seconds, DamagedSettings::table()[settings].name.c_str());
    out += line;
    if (useServer) {
        const auto& docs = MonkeyServer::documentAnswers();
        std::snprintf(line, sizeof line,
                      "# web answers: poster %s, more games %s, single game %s, pictures %s\n",
                      docs[web.poster].c_str(), docs[web.moreGames].c_str(), docs[web.singleGame].c_str(),
                      MonkeyServer::imageAnswers()[web.images].c_str());
    } else {
        std::snprintf(line, sizeof line, "# web: no server at the service's address\n");
    }
    out += line;
    if (folderLostAt) {
        std::snprintf(line, sizeof line, "# the data folder becomes a regular file at %.4f\n", *folderLostAt);
        out += line;
    }
    if (targetCard) {
        std::snprintf(line, sizeof line, "# heads for level-select card %d (level %d)\n", targetCard,
                      LevelSelect::levelOfCard(targetCard));
        out += line;
    }
    return out;
}

} // namespace monkey
