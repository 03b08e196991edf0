// Pictures of the final arena: the level's pictures fixture with the round switch cleared while
// a test runs (and put back after it), so that the arena starts in its first round whatever the
// switch held.
#pragma once
#include "game/framework/gameglobals.h"
#include "tests/game/levelpropspicture.h"

class W6CPictureTest : public LevelPropsPictureTest {
  protected:
    void SetUp() override {
        LevelPropsPictureTest::SetUp();
        savedRound = gb.w6cRound;
        gb.w6cRound = -1;
    }
    void TearDown() override {
        LevelPropsPictureTest::TearDown();
        gb.w6cRound = savedRound;
    }

  private:
    int savedRound = -1;
};
