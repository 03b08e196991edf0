// Puts the graphics library on the recording back end with its start-up state.
#pragma once
#include <gtest/gtest.h>

#include "console/gx/gx.h"
#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"

class GXRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        GX_FlushBatch();
        GX_SetBackend(nullptr);
    }
    std::vector<GXRecordedDraw>& Draws() {
        GX_FlushBatch();
        return GX_RecordedDraws();
    }
};
