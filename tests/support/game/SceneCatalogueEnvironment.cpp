// Test programs that switch scenes without launching the application get the catalogue
// filled the way the application fills it.
#include <gtest/gtest.h>

#include "game/GameScenes.h"

namespace {

class SceneCatalogueEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { game::registerScenes(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SceneCatalogueEnvironment);

} // namespace
