// Every level played to its conclusion board at three view shapes, with the level's own
// moves, its narrations in order, and back to level select.
#include <gtest/gtest.h>

#include <map>

#include "EveryLevelFixture.h"

namespace {

struct ShapeCase {
    int level;
    engine::Size view;
    const char* shape;
};

// Each level's narrations in the order a child hears them.
std::vector<std::string> narrationsOf(int level) {
    static const std::map<int, std::vector<int>> order = {
        {1, {1, 2, 3, 4, 5}},
        {2, {1, 2, 3, 4, 4}}, // the fourth is asked for twice at the same moment
        {3, {1, 2, 3, 4, 5}},
        {4, {1, 2, 3, 4, 5}},
        {5, {1, 2, 3, 4, 5, 6}},
        {6, {1, 2, 3, 4}},
        {7, {1, 2, 3, 4, 5}},
        {8, {1, 2, 3, 4, 5, 6, 7}},
        {9, {1, 2, 3, 4, 6, 5}}, // the explanation card's own narration comes before the fifth
        {10, {1, 2, 3}},
        {11, {1, 2, 3, 4, 5}},
        {12, {1, 2, 3, 4}},
        {13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {14, {1, 2, 3, 4, 5, 6, 7}},
        {15, {1, 2, 3, 4, 5}},
    };
    std::vector<std::string> out;
    auto found = order.find(level);
    if (found == order.end()) {
        ADD_FAILURE() << "level " << level << " has no narration order here";
        return out;
    }
    for (int n : found->second)
        out.push_back("exp" + std::to_string(level) + "_" + std::to_string(n) + ".mp3");
    return out;
}

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << test::levelInfo(c.level).name << " at " << c.view.width << "x" << c.view.height;
}

class EveryLevelPlay : public EveryLevelFixture, public ::testing::WithParamInterface<ShapeCase> {
  protected:
    EveryLevelPlay() : EveryLevelFixture(GetParam().view) {}
};

TEST_P(EveryLevelPlay, ReachesItsConclusionBoardWithItsNarrationsInOrder) {
    const ShapeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(c.level));
    // A child waits for the materials board to go.
    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    h.frames(1);
    moves->playToConclusion(200);
    ASSERT_TRUE(moves->conclusionShown()) << info.name << " stuck at " << h.now() << " s";
    EXPECT_EQ(narrations(), narrationsOf(c.level));
    EXPECT_NE(h.findByImage("exp" + std::to_string(c.level) + "_conclusion.png"), nullptr);
    EXPECT_TRUE(closeToLevelSelect());
}

std::vector<ShapeCase> cases() {
    std::vector<ShapeCase> out;
    for (const auto& level : test::allLevels())
        for (auto [view, shape] :
             {std::pair{engine::Size(1024, 768), "4x3"}, std::pair{engine::Size(1280, 720), "16x9"},
              std::pair{engine::Size(1024, 1024), "1x1"}})
            out.push_back({level.number, view, shape});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Views, EveryLevelPlay, ::testing::ValuesIn(cases()), [](const auto& info) {
    return std::string(test::levelInfo(info.param.level).name) + "_" + info.param.shape;
});

} // namespace
