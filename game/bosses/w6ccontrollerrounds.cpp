// The round controller's records of the arena's props (found by instance name, switched on and
// off as a round needs them) and the tests of the six puzzles.
#include <cstdio>

#include "engine/core/globals.h"
#include "engine/render/model.h"
#include "engine/scene/nyxprop.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/framework/character.h"
#include "game/bosses/vexobotmessages.h"
#include "game/bosses/w6ccontroller.h"
#include "game/camera/cameraoverride.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/voiceover.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"
#include "game/hero/collectable.h"
#include "game/props/breakables/shatterable.h"
#include "game/props/hazards/laserlight.h"
#include "game/props/machines/gadgetmachines.h"
#include "game/props/movers/moveableprop.h"
#include "game/props/switches/lever.h"
#include "game/triggers/eventmessage.h"

namespace {

// Compared with a squared distance, so no square root is needed. The value sits just above 30 *
// 30, so a distance of exactly 30 still passes the strict test: an offset of (18, 24, 0) gives 324
// + 576 = 900, which is below it.
const float kWithinSq = 900.0001f; // within 30 units

// A missing prop or matrix answers false, which would hold a round back for good, so the round
// tests skip pairs with a missing prop before they ask.
bool Within(OrnProp* a, OrnProp* b) {
    if (!a || !b || !a->matrix || !b->matrix) return false;
    return (a->matrix->GetTranslation() - b->matrix->GetTranslation()).MagnitudeSquared() <
           kWithinSq;
}

// Asks a lever-like prop (a lever, a cog) whether it is on; a missing one counts as on.
bool LeverOn(OrnProp* prop) {
    if (!prop) return true;
    Message_GetLeverState q;
    q.id = kMsgGetLeverState;
    prop->Message(&q);
    return q.on;
}

// Both arrays must hold four entries. Switching off leaves the laser props enabled and only sends
// them the off message.
void Lasers(OrnProp** lasers, bool on) {
    EnableProps(lasers, 4);
    SendMessageToProps(lasers, 4, on ? kMsgLaserOn : kMsgLaserOff);
}

// The two records of four props pushed onto four marks, with four lasers.
void ResolvePushRecord(OrnProp** pushed, OrnProp** marks, OrnProp** lasers, const char* pushedName,
                       const char* markName, const char* laserName) {
    ResolvePropInstances(pushed, 4, pushedName, 0);
    ResolvePropInstances(marks, 4, markName, 0);
    ResolvePropInstances(lasers, 4, laserName, 0);
}

// The flag reaches only the lasers; the pushed props and their marks are reset either way, so
// switching a round off also puts its props back.
void EnablePushRecord(OrnProp** pushed, OrnProp** marks, OrnProp** lasers, bool on) {
    ResetProps(pushed, 4);
    ResetProps(marks, 4);
    Lasers(lasers, on);
}

} // namespace

// ---- the records ----

void W6CR_LightGun::Resolve() {
    ResolvePushRecord(crates, crateEndMarks, lasers, "PLR_Crate", "PLR_CrateEndPos",
                      "Lightgun_Laser");
}

void W6CR_LightGun::Enable(bool on) {
    EnablePushRecord(crates, crateEndMarks, lasers, on);
}

void W6CR_MagneticTurner::Resolve() {
    char name[48];
    // The name has the platform number first, the array the lever number first: levers[2][7] is
    // "magt_lever7_2". With the lever first, each levers[j] is a plain run of 25 props that the
    // group operations can take.
    for (int j = 0; j < kW6CLeversPerPlatform; j++)
        for (int k = 0; k < kW6CMagnetPlatforms; k++) {
            snprintf(name, sizeof(name), "magt_lever%d_%d", k, j);
            levers[j][k] = OrnSceneManager::PropResolver_Resolve(name);
        }
    ResolvePropInstances(platforms, kW6CMagnetPlatforms, "magt_platform", 0);
    for (s32& done : platformDone)
        done = 0;
    // The index is looked up once, in platform 0, and then used on every platform's model, so the
    // platforms must share one sub-object layout. Without a loaded model there it is -1, and no
    // bottom is ever switched or counted.
    Model* first = platforms[0] ? platforms[0]->model : nullptr;
    bottomSubObject = first && first->modelTemplate && first->modelTemplate->data
                          ? first->GetSubObjectIndex("m_bottom")
                          : -1;
}

void W6CR_MagneticTurner::LinkLevers() {
    for (int k = 0; k < kW6CMagnetPlatforms; k++) {
        OrnProp* p = platforms[k];
        if (!p) continue;
        // The flag belongs to the type, so clearing it affects every prop of that type, not just
        // this platform.
        if (NyxPropDescriptor* type = dynamic_cast<NyxPropDescriptor*>(p->descriptor))
            type->nyxFlags &= ~u32(kNyxUseLod);
        for (int j = 0; j < kW6CLeversPerPlatform; j++) {
            if (!levers[j][k]) continue;
            Message_LinkToProp link;
            link.id = kMsgLinkToProp;
            link.pProp = p;
            levers[j][k]->Message(&link);
        }
    }
}

// Both directions reset the levers and platforms and look for the lowest point; only switching on
// also stops the platform before that search, then starts it and sends it to its start.
void W6CR_MagneticTurner::Enable(bool on) {
    for (int j = 0; j < kW6CLeversPerPlatform; j++)
        ResetProps(levers[j], kW6CMagnetPlatforms);
    ResetProps(platforms, kW6CMagnetPlatforms);
    for (OrnProp* p : platforms) {
        if (on) {
            W6C_SendBare(p, kMsgPlatformStop);
            W6C_SendBare(p, kMsgPlatformFindLowestPoint);
            W6C_SendBare(p, kMsgPlatformStart);
            W6C_SendBare(p, kMsgPlatformMoveToStart);
        } else {
            W6C_SendBare(p, kMsgPlatformFindLowestPoint);
        }
    }
    // Without this, platforms marked in an earlier run would be skipped by W6CR_MT_Update, and a
    // replayed round would count as solved on its first test.
    for (s32& done : platformDone)
        done = 0;
}

// This only sends messages and leaves the props' enabled state alone; EnableBottoms is what
// enables and disables the levers themselves.
void W6CR_MagneticTurner::EnableLevers(bool on) {
    for (int j = 0; j < kW6CLeversPerPlatform; j++)
        SendMessageToProps(levers[j], kW6CMagnetPlatforms, on ? kMsgActivate : kMsgDeactivate);
}

void W6CR_MagneticTurner::EnableBottoms(bool on) {
    for (int k = 0; k < kW6CMagnetPlatforms; k++) {
        OrnProp* p = platforms[k];
        Model* m = p ? p->model : nullptr;
        if (m && m->modelTemplate && m->modelTemplate->data && bottomSubObject >= 0)
            m->EnableSubObject(bottomSubObject, on);
        // Outside the model test, so the levers are switched even when their platform is missing
        // or has no bottom to show.
        for (int j = 0; j < kW6CLeversPerPlatform; j++) {
            OrnProp* lever = levers[j][k];
            if (!lever) continue;
            if (on) {
                lever->Enable();
                // Relies on the link made by LinkLevers, which has to come first.
                W6C_SendBare(lever, kMsgFollowLinkedProp);
            } else {
                lever->Disable();
            }
        }
    }
}

int W6CR_MagneticTurner::BottomsShown() const {
    int shown = 0;
    for (OrnProp* p : platforms) {
        const Model* m = p ? p->model : nullptr;
        if (m && m->modelTemplate && m->modelTemplate->data && bottomSubObject >= 0 &&
            m->IsSubObjectEnabled(bottomSubObject))
            shown++;
    }
    return shown;
}

void W6CR_GustBuster::Resolve() {
    ResolvePushRecord(boxes, targets, lasers, "gust_box", "gust_target", "gust_laser");
}

void W6CR_GustBuster::Enable(bool on) {
    EnablePushRecord(boxes, targets, lasers, on);
}

void W6CR_BubbleGumGun::Resolve() {
    ResolvePropInstances(cogs, 5, "bub_cog", 0);
    ResolvePropInstances(lasers, 4, "bub_laser", 0);
}

void W6CR_BubbleGumGun::Enable(bool on) {
    ResetProps(cogs, 5);
    Lasers(lasers, on);
}

void W6CR_Duplicator::Resolve() {
    laser = OrnSceneManager::PropResolver_Resolve("VX_Laser");
    ResolvePropInstances(pylons, 4, "pylon", 0);
}

// The argument makes no difference: pylons and laser are reset for either value. The single laser
// pointer is passed as an array of one.
void W6CR_Duplicator::Enable(bool) {
    ResetProps(pylons, 4);
    ResetProps(&laser, 1);
}

void W6CR_Idols::Resolve() {
    ResolvePropInstances(idolPylons, 3, "idolpylon", 0);
    ResolvePropInstances(idols, 3, "idol", 0);
    ResolvePropInstances(platforms, 5, "platform", 0);
    ResolvePropInstances(boxes, 5, "box0", 0);
}

void W6CR_Idols::Enable(bool) {
    ResetProps(idolPylons, 3);
    ResetProps(idols, 3);
    ResetProps(platforms, 5);
    ResetProps(boxes, 5);
}

void W6CR_Idols::Disable() {
    DisableProps(idolPylons, 3);
    DisableProps(idols, 3);
    DisableProps(platforms, 5);
    DisableProps(boxes, 5);
}

void W6CR_DorvinBotBattle::Resolve() {
    ResolvePropInstances(cogs, 5, "vexo_cog", 0);
    // Numbering starts at 5, after the five pickups W6CR_Health takes from 0, so the two records
    // do not overlap.
    ResolvePropInstances(healthPickups, 2, "Health", 5);
}

void W6CR_DorvinBotBattle::Enable() {
    ResetProps(cogs, 5);
    ResetProps(healthPickups, 2);
    SendMessageToProps(healthPickups, 2, kMsgActivate);
}

void W6CR_DorvinBotBattle::Disable() {
    DisableProps(cogs, 5);
    // The pickups are only told to deactivate, while the cogs are disabled as props.
    SendMessageToProps(healthPickups, 2, kMsgDeactivate);
}

void W6CR_Health::Resolve() {
    ResolvePropInstances(healthPickups, 5, "Health", 0);
}

// No reset comes first here, unlike in the battle record's Enable.
void W6CR_Health::Enable() {
    SendMessageToProps(healthPickups, 5, kMsgActivate);
}

void W6CR_Health::Disable() {
    SendMessageToProps(healthPickups, 5, kMsgDeactivate);
}

// ---- the puzzles ----

void W6C_Controller::W6CR_LG_Update() {
    // Starts true and is only ever cleared, so pairs with a missing half do not count; with all
    // four pairs incomplete the round is solved at once.
    bool all = true;
    for (int i = 0; i < 4; i++) {
        OrnProp* crate = lightGun.crates[i];
        if (!crate || !lightGun.crateEndMarks[i]) continue;
        Message_Completed done;
        done.id = kMsgCompleted;
        done.flag = Within(crate, lightGun.crateEndMarks[i]);
        crate->Message(&done);
        // The flag is read back after the message, so the crate has the last word on whether it is
        // in place. The loop never stops early, so each complete pair's crate is told every frame.
        all = all && done.flag;
    }
    if (all) CompletePuzzle(kW6CRoundMagneticTurner, kW6CCutsceneLightGun, 2.0f);
}

void W6C_Controller::W6CR_MT_Update() {
    W6CR_MagneticTurner& m = magneticTurner;
    bool all = true;
    for (int k = 0; k < kW6CMagnetPlatforms; k++) {
        // A finished platform is not asked again, so turning one of its levers back later does not
        // undo it.
        if (m.platformDone[k]) continue;
        bool on = true;
        // Stops at the first lever that is off. Missing levers count as on, so a platform with
        // only levers 0 and 1 needs just those two.
        for (int j = 0; j < kW6CLeversPerPlatform && on; j++)
            on = LeverOn(m.levers[j][k]);
        if (!on) {
            all = false;
            continue;
        }
        // Marked before the null test, so a missing platform is settled once its levers are on.
        // The mark also keeps the start messages and the sound to one time per platform.
        m.platformDone[k] = 1;
        OrnProp* p = m.platforms[k];
        if (!p) continue;
        W6C_SendBare(p, kMsgPlatformStart);
        W6C_SendBare(p, kMsgPlatformStopAtWaypoint);
        if (p->matrix) {
            const OrnVector3 at = p->matrix->GetTranslation();
            NyxSound_Play3d(kW6CPlatformSound, &at, 0, -1, 0.0f, 0.0f);
        }
    }
    if (all) CompletePuzzle(kW6CRoundGustBuster, kW6CCutsceneMagnets, 2.0f);
}

void W6C_Controller::W6CR_GB_Update() {
    bool all = true;
    for (int i = 0; i < 4; i++) {
        OrnProp* box = gustBuster.boxes[i];
        OrnProp* target = gustBuster.targets[i];
        if (!box || !target) continue;
        if (!Within(box, target)) {
            all = false;
            continue;
        }
        // Within has already proved that the target has a matrix. The lock is repeated each frame
        // while the box is in range; a box of another class is not locked but still counts.
        if (MoveableProp* m = dynamic_cast<MoveableProp*>(box))
            m->LockDownToPos(target->matrix->GetTranslation());
    }
    if (all) CompletePuzzle(kW6CRoundBubbleGumGun, kW6CCutsceneGust, 2.0f);
}

void W6C_Controller::W6CR_BGG_Update() {
    bool all = true;
    // The call stands before "&& all" so that every cog is asked each frame, even after one has
    // answered off.
    for (OrnProp* cog : bubbleGumGun.cogs)
        all = LeverOn(cog) && all;
    if (all) CompletePuzzle(kW6CRoundDuplicator, kW6CCutsceneGum, 2.0f);
}

void W6C_Controller::W6CR_D_Update() {
    for (OrnProp* p : duplicator.pylons) {
        if (!p) continue;
        Shatterable* s = dynamic_cast<Shatterable*>(p);
        // A pylon that is present but not a Shatterable keeps the round open.
        if (!s || s->shatterState != kShatterGone) return;
    }
    // Nothing is stored while waiting: the pylons are tested again each frame, and the round
    // completes on the first one where neither check reports activity.
    if (Cutscene::IsActive(-1) || VoiceOver::IsActive()) return;
    W6C_SendBare(gb.HeroCharacter(), kMsgDuplicateDied);
    CompletePuzzle(kW6CRoundIdols, kW6CCutsceneDuplicator, 0.0f);
}

void W6C_Controller::W6CR_I_Update() {
    for (OrnProp* p : idols.idols) {
        if (!p) continue;
        Collectable* c = dynamic_cast<Collectable*>(p);
        // An idol still being collected counts too, so the round ends as the last one is picked
        // up.
        if (!c || (c->state != kCollectableCollecting && c->state != kCollectableCollected)) return;
    }
    W6C_SendBare(vexobot, kMsgVexobotRoundEvent);
    ChangeRound(kW6CRoundBattle1);
    // Set after the round change and before the cutscene plays, so that the battle start is what
    // follows the cutscene.
    afterCutscene = kW6CAfterBattleStart;
    PlayCutscene(kW6CCutsceneIdols, -1.0f);
}
