// Fixtures for the cutscene tests: a disc of the test's own (models, skeletons, animation
// scripts, scripts and camera files written in the test) and a player whose tables are built
// from script text and freed after each test.
#pragma once
#include <cstring>
#include <new>
#include <string>

#include "engine/core/globals.h"
#include "engine/core/ini.h"
#include "engine/fx/animscript.h"
#include "game/cutscene/trelliplayer.h"
#include "tests/engine/render/modelfixture.h"

class TrelliTest : public ModelTest {
  protected:
    void TearDown() override {
        player.FreeScript();
        ModelTest::TearDown();
    }
    // A skeleton of four nodes named by the cutscene rule (matched after their second "_"),
    // a model of one quad on it, and an animation script with a walk (0-30), a talk (0-10) and
    // a nod (0-20).
    void AddActorFiles(const std::string& name) {
        AddAnim(name, "node Z_A_root - 0 0 0\n"
                      "node Z_A_head Z_A_root 0 50 0\n"
                      "node Z_A_lipAnims Z_A_head 0 45 5\n"
                      "node Z_A_headAnims Z_A_head 0 55 0\n"
                      "key Z_A_root 0 0 0 0 0 0 0 1\nkey Z_A_root 30 0 0 0 0 0 0 1\n");
        AddModel(name, "node Z_A_root 0 0 0\nnode Z_A_head 0 50 0\n"
                       "o A_body\nusemtl red\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf -4 -3 -2 -1\n"
                       "o B_cap Z_A_head\nusemtl red\nv 0 50 0\nv 1 50 0\nv 1 51 0\nv 0 51 0\n"
                       "f -4 -3 -2 -1\n");
        Add(name + ".bad", "mesh " + name + "\nskeleton " + name +
                               "\nanim walk\n0-30\ncycle loop\nanim talk\n0-10\nanim nod\n0-20\n"
                               "anim hold\n5\n");
    }
    // Starts the disc and the model modules with the files added so far.
    void StartDisc() {
        Start();
        OrnAnimScript_InitModule();
        gUpdateTimeDelta = 1.0f / 30.0f;
    }
    // Builds the player's tables from script text, as ParseTQ2 does from a file.
    void Load(const std::string& text) {
        player.FreeScript();
        player.ResetScript("test");
        OrnIni* ini = new (TP_Alloc(int(sizeof(OrnIni)))) OrnIni();
        ini->ParseData(text.c_str(), int(text.size()), kIniFlagNoEmptyLines);
        player.BuildFromScript(ini);
    }
    void At(int frame) {
        player.frame = frame;
        player.fractionalFrame = float(frame);
    }

    NyxTrelliPlayer player;
};
