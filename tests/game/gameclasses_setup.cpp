// The game registers the demo's classes when it starts; this program does the same before its
// first test, so that the demo disc's levels load as in the game.
#include <gtest/gtest.h>

#include "game/demo/democlasses.h"

namespace {
class DemoClasses : public testing::Environment {
  public:
    void SetUp() override { Demo_RegisterClasses(); }
};
const testing::Environment* const kDemoClasses = testing::AddGlobalTestEnvironment(new DemoClasses);
} // namespace
