// Effects drawn through the recording back end with an identity camera: the draws a test
// made, their vertices, and the position matrix they were drawn with.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/gx/gxhost.h"
#include "console/gx/gxstate.h"
#include "engine/core/globals.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "tests/engine/core/discfixture.h"
#include "tests/support/enginefixture.h"

class RecordedEffectTest : public DiscTest {
  protected:
    void SetUp() override {
        DiscTest::SetUp();
        savedDelta = gUpdateTimeDelta;
        GX_SetBackend(GX_RecordingBackend());
        GX_ResetState(gGX);
        EngineFixture_SetUpDisplay();
        view.Init();
        view.Use();
        GX_RecordedDraws().clear();
    }
    void TearDown() override {
        GX_SetBackend(nullptr);
        gUpdateTimeDelta = savedDelta;
        DiscTest::TearDown();
    }
    std::vector<GXRecordedDraw> Draws() {
        GX_FlushBatch();
        std::vector<GXRecordedDraw> out = GX_RecordedDraws();
        GX_RecordedDraws().clear();
        return out;
    }
    // Every triangle vertex drawn since the last call.
    std::vector<GXVertex> Vertices() {
        std::vector<GXVertex> out;
        for (const GXRecordedDraw& d : Draws())
            if (d.kind == GX_DRAW_TRIANGLES)
                out.insert(out.end(), d.vertices.begin(), d.vertices.end());
        return out;
    }
    // Where a drawn vertex lands in the camera's space under the current position matrix,
    // with the camera's z turned back to the world's sense (the camera is the identity).
    static OrnVector3 Placed(const GXVertex& v) {
        const f32(*g)[4] = gGX.mtxMem;
        float p[3];
        for (int r = 0; r < 3; r++)
            p[r] = g[r][0] * v.pos[0] + g[r][1] * v.pos[1] + g[r][2] * v.pos[2] + g[r][3];
        return OrnVector3(p[0], p[1], -p[2]);
    }

    View view;
    float savedDelta = 0.0f;
};
