#include "game/triggers/playonce.h"

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "game/framework/gameglobals.h"

int PlayOnceController::nextID = 0;

// Ids of one level run from its level number x 100 + 100; more than this many automatic
// ids run into the next level's numbers.
static const int kIdsPerLevel = 100;

void PlayOnceController::PrepareForLevelLoad() {
    nextID = 0;
}

int PlayOnceController::AllocatePlayOnceID() {
    if (nextID == kIdsPerLevel)
        OSReport("PlayOnce: more than %d automatic ids in level %d run into the next level's\n",
                 kIdsPerLevel, gb.gameStateData.GetCurrentLevel());
    int id = gb.gameStateData.GetCurrentLevel() * kIdsPerLevel + kIdsPerLevel + nextID;
    nextID++;
    return id;
}

bool PlayOnceController::Load(const OrnIniLine& line, const char* autoName) {
    if (line.IsField(autoName)) {
        if (line.GetFlag(0) != 0) playOnceId = AllocatePlayOnceID();
        return true;
    }
    if (!line.IsField("PlayOnceID")) return false;
    int id = line.GetInt(0);
    // An id past the save block's field would set a bit outside it: the event stays
    // unlimited instead. -1 says "not limited" in so many words.
    if (id == -1 || (id >= 0 && id < kGamePlayOnceIds))
        playOnceId = id;
    else
        OSReport("PlayOnce: id %d is outside 0..%d; ignored\n", id, kGamePlayOnceIds - 1);
    return true;
}

bool PlayOnceController::LoadLine(const OrnIniLine& line) {
    return Load(line, "PlayOnce");
}

bool PlayOnceController::LoadLine2(const OrnIniLine& line) {
    return Load(line, "PlayOnce2");
}

bool PlayOnceController::HasPlayed() const {
    return playOnceId != -1 && gb.gameStateData.GetPlayOnce(playOnceId);
}

void PlayOnceController::Play() {
    if (playOnceId != -1) gb.gameStateData.SetPlayOnce(playOnceId, true);
}

bool PlayOnceController::TestAndPlay() {
    if (HasPlayed()) return false;
    Play();
    return true;
}
