// The game registers every folder's classes when it starts; this program does the same before
// its first test, so that the levels load as in the game.
#include <gtest/gtest.h>

#include "game/shell/gameclasses.h"

namespace {
class GameClasses : public testing::Environment {
  public:
    void SetUp() override { Game_RegisterClasses(); }
};
const testing::Environment* const kGameClasses = testing::AddGlobalTestEnvironment(new GameClasses);
} // namespace
