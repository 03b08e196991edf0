// The sound layer with the four menu sound events (97 moved, 98 activate, 99 back, 455 one
// letter typed), each behind a sound of its own, so that tests count the voices each plays.
#pragma once
#include <gtest/gtest.h>

#include "engine/sound/nyxsound.h"
#include "engine/sound/soundinternal.h"
#include "tests/engine/sound/soundfixture.h"

class MenuSounds {
  public:
    void Start() {
        Host_Settings().headless = true;
        Host_Settings().audioOut.clear();
        AI_SetManualPacing(TRUE);
        Sound_InitModule();
        std::vector<u8> bank = MakeBank({Pcm16("moved", 3200, 100), Pcm16("activate", 3200, 100),
                                         Pcm16("back", 3200, 100), Pcm16("letter", 3200, 100)});
        Sound_LoadBankFromMemory(bank.data(), 0, u32(bank.size()));
        const char* names[kEvents] = {"moved", "activate", "back", "letter"};
        for (int i = 0; i < kEvents; i++) {
            ids[i] = Sound_GetID(names[i]);
            ASSERT_GT(ids[i], 0);
            entries[i] = {names[i], 1.0f, ids[i]};
            materials[i] = {0, 1.0f, 1.0f, 255, 1, &entries[i]};
            events[i] = {names[i], 1000, 1, &materials[i]};
        }
        for (SoundEvent*& e : index)
            e = nullptr;
        index[97] = &events[0];
        index[98] = &events[1];
        index[99] = &events[2];
        index[455] = &events[3];
        saved = gsData;
        gsData = GlobalSoundData{};
        gsData.index = index;
        gsData.indexCount = kIndex;
        gsData.events = events;
        gsData.numEvents = kEvents;
    }
    void Stop() {
        gsData = saved;
        Sound_DeinitModule();
    }
    // Voices started for a sound event since the start (manual pacing: none ends by itself).
    int Played(int event) const {
        const int i = event == 97 ? 0 : event == 98 ? 1 : event == 99 ? 2 : 3;
        return soundList[ids[i]].playing;
    }

  private:
    enum { kEvents = 4, kIndex = 456 };
    int ids[kEvents] = {};
    SoundEntry entries[kEvents] = {};
    SoundMaterial materials[kEvents] = {};
    SoundEvent events[kEvents] = {};
    SoundEvent* index[kIndex] = {};
    GlobalSoundData saved{};
};
