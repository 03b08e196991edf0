// The cutscene events: dispatch of one event string, the per-frame requests and the
// lifecycle the cutscene manager drives. The emitters are in cutsceneemitters.cpp.
#include "game/cutscene/cutsceneevents.h"

#include <cstdio>
#include <cstring>

#include "console/os/os.h"
#include "engine/anim/animation.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/scene/scenemanager.h"
#include "engine/sound/nyxsound.h"
#include "game/cutscene/cutscene.h"
#include "game/cutscene/trelliplayer.h"
#include "game/effects/screeneffect.h"
#include "game/framework/gameglobals.h"
#include "game/framework/gamestatedata.h"
#include "game/framework/character.h"
#include "game/framework/gamecodes.h"
#include "game/framework/heromessages.h"
#include "game/gadgets/weapon.h"

// Turns event text into cutscene effects. Dispatch matches the text to a row of this table, parses
// the arguments, looks up the actor and passes the kind to Effect, which either emits at once or
// records a request in the object. Update consumes the sound and zone requests, Draw consumes the
// gadget, flame, flare, beam and prop requests, and the two Take methods hand over the static
// material and dome. Most requests last one frame, so a script must repeat an event to sustain it.
// Init creates the resources and must precede everything else; Resolve then looks up props, and
// Deinit releases what Init made.
const CEStrRow CEStrTable[kCEStrRows] = {
    {kCEShuttleFlames, "ShuttleFlames", "%d"},
    {kCESunFlare, "SunFlare", "%d"},
    {kCERocketFlames, "RocketFlames", "%d"},
    {kCEShowStatic, "ShowStatic", ""},
    {kCEParticle, "Particle", "%d"},
    {kCEVantrel, "vantrel", ""},
    {kCEShowTool, "ShowTool", ""},
    {kCEShoot, "Shoot", ""},
    {kCEPlaySound, "PlaySound", "%s"},
    {kCEJetboardExhaust, "jetboardexhaust", "%d"},
    {kCEInfrared, "Infrared", ""},
    {kCEFlames, "Flames", "%d"},
    {kCEFootstep, "Footstep", "%d %s"},
    {kCEDisableSubObject, "DisableSubObject", "%d %s"},
    {kCEEnableSubObject, "EnableSubObject", "%d %s"},
    {kCEFireBall, "FireBall", "%d"},
    {kCEBraskFlames, "BraskFlames", "%d"},
    {kCEBraskSteam, "BraskSteam", "%d"},
    {kCELavaWalker, "LavaWalker", "%d"},
    {kCEEnvDome, "EnvDome", "%d"},
    {kCERickshawSmoke, "RickshawSmoke", "%d"},
    {kCERickshawTrail, "RickshawTrail", "%d"},
    {kCESparks, "Sparks", "%d"},
    {kCEFunnel, "Funnel", "%d"},
    {kCEParticleStop, "ParticleStop", "%d"},
    {kCEElectric, "Electric", "%d %d"},
    {kCEDisableZone, "DisableZone", ""},
    {kCETakeoff, "Takeoff", "%d"},
    {kCEAttachCat, "AttachCat", "%d"},
    {kCEScriptTrigger, "ScriptTrigger", "%d"},
    {kCESubBubbles, "SubBubbles", "%d"},
};

namespace {

const char* const kFootStepEvents[] = {"FootStep", nullptr};

// Sound -1 means that no event asked for a sound since the last Update, so the voice is stopped
// rather than left to run on.
void KeepSoundEngine(NyxSoundPlayer* player, int sound, int volume) {
    if (sound == -1)
        player->StopVoice();
    else
        player->Update(sound, false, true, nullptr, nullptr, 0, volume);
}

// Kinds that read no arguments.
bool ReadsNothing(int kind) {
    switch (kind) {
    case kCEShowStatic:
    case kCEVantrel:
    case kCEShowTool:
    case kCEShoot:
    case kCEInfrared:
    case kCEDisableZone:
    case kCEParticleStop:
    case kCEScriptTrigger:
        return true;
    default:
        return false;
    }
}

// Kinds that read an actor number (all of them use the actor's model).
bool NamesActor(int kind) {
    return !ReadsNothing(kind) && kind != kCEPlaySound;
}

// A reference point named "?_NN_...": its two-digit number, or -1.
int NumberedRefPoint(const char* name) {
    if (!name || strlen(name) < 5 || name[1] != '_' || name[4] != '_') return -1;
    int n = -1;
    if (sscanf(name + 2, "%02d", &n) != 1) return -1;
    return n;
}

} // namespace

void (*CutsceneEvents::pKeepSound)(NyxSoundPlayer*, int, int) = KeepSoundEngine;
int (*CutsceneEvents::pResolveSound)(const char*) = NyxSound_ResolveSound;

bool CutsceneEvents_BoneMatrix(Model* model, const char* bone, Matrix* out) {
    if (!model || !model->animation || !bone) return false;
    int node = model->animation->GetNodeIndex(bone);
    if (node < 0) return false;
    // CalculateMatrices takes a list of short node indices, so the single node is narrowed and
    // passed as a list of one. The model's placement is passed along to bring the result into
    // world space.
    short n = short(node);
    model->animation->CalculateMatrices(out, 1, &n, &model->placement);
    return true;
}

bool CutsceneEvents_BonePosition(Model* model, const char* bone, OrnVector3* out) {
    if (!model || !model->animation || !bone) return false;
    int node = model->animation->GetNodeIndex(bone);
    if (node < 0) return false;
    *out = model->GetNodeWorldPosition(node);
    return true;
}

bool CutsceneEvents_RefPointPosition(Model* model, const char* name, OrnVector3* out) {
    // The template and its data are checked before the name lookup, so a model whose data is not
    // there counts as having no such point.
    if (!model || !model->modelTemplate || !model->Data()) return false;
    int i = model->GetRefPointIndex(name);
    if (i < 0) return false;
    *out = model->GetRefPointWorldPosition(i);
    return true;
}

int CutsceneEvents::CountFields(const char* format) {
    int n = 0;
    for (const char* c = format; c && *c; c++)
        if (*c == '%') n++;
    return n;
}

// The longest match is needed because some names begin others: "ParticleStop" matches both
// "Particle" (8 characters) and "ParticleStop" (12), and the longer one must win whatever the
// table order. Only the beginning is compared, so the arguments may follow in the same string.
int CutsceneEvents::FindRow(const char* text) {
    if (!text) return -1;
    int best = -1;
    size_t bestLength = 0;
    for (int r = 0; r < kCEStrRows; r++) {
        size_t n = strlen(CEStrTable[r].name);
        if (n > bestLength && strnicmp(text, CEStrTable[r].name, int(n)) == 0) {
            best = r;
            bestLength = n;
        }
    }
    return best;
}

// Pointers are overwritten without being released, so a second Init needs a Deinit before it. The
// level number is stored before the level tests below, which decide which optional resources
// exist; the rest stay null and their users check for that.
void CutsceneEvents::Init() {
    actorIndex = -1;
    secondActorIndex = -1;
    nameArg[0] = '\0';
    gadget = nullptr;
    gadgetShown = gadgetShownLast = false;
    staticFlag = false;
    staticMaterial = Material::Create("fx_staticgraphic");
    flames = flamesLast = false;
    requestedSound = -1;
    domeOverride = nullptr;
    spiralAngle = 0.0f;
    for (float& f : spiralOffset)
        f = 0.0f;
    zapMaterial = nullptr;
    trails[0] = SmokeTrail();
    trails[1] = SmokeTrail();
    fireMaterial = nullptr;
    ruvBoard = nullptr;
    lastRuvPos = OrnVector3(0.0f, 0.0f, 0.0f);
    flameLength = 0.0f;
    flareRequested = false;
    flarePos = OrnVector3(0.0f, 0.0f, 0.0f);
    flareAngle = 0.0f;
    beamRequested = false;
    beamStart = beamEnd = OrnVector3(0.0f, 0.0f, 0.0f);
    zoneOff = false;
    dustRingRadius = 0.0f;
    extraPropShown = false;
    extraProp = nullptr;
    gateScript = nullptr;
    gadgetMatrix = Matrix::identity;
    trailsMade = false;
    warnedUnknown = false;
    levelNumber = gb.levelNumber;

    if (levelNumber == kLevelW3a) ScreenEffect::InitInfraRed();
    eventSound.Init(1.0f);
    if (levelNumber == kLevelW5c || levelNumber == kLevelW6b)
        zapMaterial = Material::Create("fx_zap");
    if (levelNumber == kLevelW5a) extraProp = Model::Create("prop_Bgum_Nozzle", nullptr);
    if (levelNumber == kLevelW6a || levelNumber == kLevelW6b) {
        for (SmokeTrail& t : trails)
            t.InitLength("fx_SmokeTrail", 30.000002f, 200.0f, 20.0f);
        fireMaterial = Material::Create("fx_FireParticle");
        // Records that the trails and fire material exist, so that Draw and Deinit leave the
        // trails alone on other levels.
        trailsMade = true;
    }

    // Level w3c always uses tool 0. Other levels take the first entry of their collectables row,
    // and a level number outside the table leaves -1, which avoids reading past its ends.
    int tool = -1;
    if (levelNumber == kLevelW3c)
        tool = 0;
    else if (levelNumber >= 0 && levelNumber < kGameLevels)
        tool = gLevelCollectables[levelNumber][0];
    gadget = Weapon_Create(tool);
}

// The gate prop is looked up here and nowhere else, so after ScriptTrigger has used it up, another
// Resolve is needed before it can fire again.
void CutsceneEvents::Resolve() {
    if (gadget) gadget->Resolve();
    if (levelNumber == kLevelW6a)
        gateScript = OrnSceneManager::PropResolver_Resolve("ppGateScript");
}

// Clears the state of a running script but keeps the materials, gadget and props that Init
// created. Lowering warnedUnknown lets the next unknown event be reported again.
void CutsceneEvents::Reset() {
    gadgetShown = gadgetShownLast = false;
    staticFlag = false;
    flames = flamesLast = false;
    zoneOff = false;
    extraPropShown = false;
    actorIndex = secondActorIndex = -1;
    eventSound.StopVoice();
    requestedSound = -1;
    domeOverride = nullptr;
    flareAngle = 0.0f;
    spiralAngle = 0.0f;
    spiralOffset[0] = spiralOffset[1] = spiralOffset[2] = 0.0f;
    dustRingRadius = 0.0f;
    warnedUnknown = false;
}

// Infrared and the excluded zone group live outside this object, so they are switched off here;
// otherwise they would carry on after the cutscene.
void CutsceneEvents::End() {
    eventSound.StopVoice();
    ScreenEffect::bInfraRed = false;
    zoneOff = false;
    if (gb.sceneManager) gb.sceneManager->excludedGroups &= ~u32(kCutsceneZoneGroupBit);
}

// Each owned pointer is nulled once released, and trailsMade is lowered, so a repeated call frees
// nothing twice. The gadget is shut down with its own Deinit before its memory is given back.
void CutsceneEvents::Deinit() {
    if (gadget) {
        gadget->Deinit();
        Weapon_Free(gadget);
        gadget = nullptr;
    }
    if (extraProp) extraProp->Destroy();
    extraProp = nullptr;
    if (staticMaterial) staticMaterial->Destroy();
    staticMaterial = nullptr;
    if (zapMaterial) zapMaterial->Destroy();
    zapMaterial = nullptr;
    eventSound.StopVoice();
    if (trailsMade) {
        for (SmokeTrail& t : trails)
            t.Deinit();
        if (fireMaterial) fireMaterial->Destroy();
        fireMaterial = nullptr;
        trailsMade = false;
    }
}

void CutsceneEvents::Update(bool paused) {
    // The volume is 0 when there is no sound or the game is paused, and -1 otherwise. Pausing
    // therefore silences a requested sound without stopping its voice.
    pKeepSound(&eventSound, requestedSound, requestedSound == -1 ? 0 : (paused ? 0 : -1));
    // Lowered after use, so the sound stops at the next Update unless another PlaySound event
    // arrives first. If several arrive between two updates, the last one wins.
    requestedSound = -1;
    // The group bit is written both ways on each Update, so the zone comes back at the first
    // Update that no DisableZone event preceded. Other bits of the mask are left as they were.
    if (gb.sceneManager) {
        if (zoneOff)
            gb.sceneManager->excludedGroups |= kCutsceneZoneGroupBit;
        else
            gb.sceneManager->excludedGroups &= ~u32(kCutsceneZoneGroupBit);
    }
    zoneOff = false;
}

void CutsceneEvents::Draw() {
    if (gadgetShown && gadget) gadget->Draw();
    // Remembers whether the gadget was shown in the frame just drawn. ShowTool reads this to tell
    // a first appearance from a continued one, so the copy must be made before the flag is
    // lowered.
    gadgetShownLast = gadgetShown;
    gadgetShown = false;
    if (flames) {
        if (trailsMade) {
            trails[0].Draw();
            trails[1].Draw();
        }
        Matrix body;
        // The jets need the board's body matrix and both reference points; if one of them is
        // missing, no jet flames are drawn, though the trails above still are.
        if (ruvBoard && CutsceneEvents_BoneMatrix(ruvBoard, "z_Rsk_body", &body)) {
            int jet1 = ruvBoard->GetRefPointIndex("r_Ruv01");
            int jet2 = ruvBoard->GetRefPointIndex("r_Ruv02");
            if (jet1 >= 0 && jet2 >= 0) DrawFlames(ruvBoard, body, jet1, jet2);
        }
    }
    flamesLast = flames;
    flames = false;
    // Flares and beams are only recorded when the event arrives and are drawn here. There is one
    // slot for each, so a later request before the same Draw replaces the earlier one.
    if (flareRequested) {
        DrawBillboard(flarePos);
        flareRequested = false;
    }
    if (beamRequested) {
        DrawElectric(beamStart, beamEnd);
        beamRequested = false;
    }
    if (extraPropShown && extraProp) extraProp->Draw(nullptr);
    extraPropShown = false;
}

Material* CutsceneEvents::TakeStatic() {
    if (!staticFlag) return nullptr;
    staticFlag = false;
    return staticMaterial;
}

// The caller gets the model once; a second call returns null until another EnvDome event sets it.
Model* CutsceneEvents::TakeDomeOverride() {
    Model* m = domeOverride;
    domeOverride = nullptr;
    return m;
}

void CutsceneEvents::HandleEvent(const char* text, bool) {
    Dispatch(Cutscene::pTrelli, text);
}

// A non-null result guarantees an anim script with a model, which is what lets Dispatch and Effect
// follow both pointers without further checks. Negative and too large indices from the script text
// give null.
NyxTP_Actor* CutsceneEvents::Actor(NyxTrelliPlayer* script, int index) const {
    if (!script || !script->actors || index < 0 || index >= script->actorCount) return nullptr;
    NyxTP_Actor* a = &script->actors[index];
    if (!a->animScript || !a->animScript->model) return nullptr;
    return a;
}

void CutsceneEvents::Dispatch(NyxTrelliPlayer* script, const char* text) {
    int row = FindRow(text);
    if (row < 0) {
        // One report is made until Reset or Init lowers the flag, so an event repeated every frame
        // does not flood the log. Null text is dropped silently.
        if (text && !warnedUnknown) {
            OSReport("Cutscene %s: the event \"%.40s\" names no kind; ignored\n",
                     script ? script->name : "", text);
            warnedUnknown = true;
        }
        return;
    }
    const CEStrRow& r = CEStrTable[row];
    // FindRow has matched exactly this many characters, so "Flames 3" leaves " 3", whose leading
    // blank the number formats skip.
    const char* args = text + strlen(r.name);
    int kind = r.kind;

    if (kind == kCEPlaySound) {
        // The whole string: the kind's own name, then the sound's name, and nothing more.
        char first[kSoundNameMax] = {}, sound[kSoundNameMax] = {};
        int a = 0, b = 0;
        // The first field consumes the event word, so a blank must separate it from the sound
        // name: "PlaySoundhorn" fills only one field and is dropped. The two numbers exist to be
        // counted; "PlaySound horn 3" fills three fields and is dropped too. The widths of 20
        // leave room for the NUL in each 21-byte buffer.
        if (sscanf(text, "%20s%20s%d%d", first, sound, &a, &b) != 2) return;
        requestedSound = pResolveSound(sound);
        return;
    }
    if (!ReadsNothing(kind)) {
        int fields = 0;
        int want = CountFields(r.format);
        // Electric also has two fields, but its second is an actor number, so it cannot share the
        // number and name format below.
        if (kind == kCEElectric)
            fields = sscanf(args, "%d %d", &actorIndex, &secondActorIndex);
        else if (want == 2)
            fields = sscanf(args, "%d %31s", &actorIndex, nameArg);
        else
            fields = sscanf(args, "%d", &actorIndex);
        // The count must match the table's format: "Footstep 2" fills one field of two and is
        // dropped. The fields that did parse have already been stored, so actorIndex is 2
        // afterwards even though nothing was started.
        if (fields != want) return;
    }

    OrnAnimScript* animScript = nullptr;
    Model* model = nullptr;
    if (NamesActor(kind)) {
        NyxTP_Actor* actor = Actor(script, actorIndex);
        if (!actor) return;
        animScript = actor->animScript;
        model = animScript->model;
    } else if (kind == kCEShowTool) {
        NyxTP_Actor* actor = Actor(script, 0);
        if (!actor) return;
        animScript = actor->animScript;
        model = animScript->model;
    }
    Effect(kind, script, animScript, model);
}

// The model and anim script are non-null for kinds that name an actor and for ShowTool, and null
// for the rest, whose cases must not touch them.
void CutsceneEvents::Effect(int kind, NyxTrelliPlayer* script, OrnAnimScript* animScript,
                            Model* model) {
    OrnVector3 p, q;
    Matrix m;
    switch (kind) {
    case kCEShowStatic:
        staticFlag = true;
        break;
    case kCEParticle: {
        if (!model->modelTemplate || !model->Data()) break;
        int count = model->GetNmbrOfRefPoints();
        for (int i = 0; i < count; i++) {
            // Only points with a number in their name emit; the number is passed on to choose the
            // particle, and other points of the model are skipped.
            int n = NumberedRefPoint(model->GetRefPointName(i));
            if (n >= 0) SpawnParticle(n, model->GetRefPointWorldPosition(i));
        }
        break;
    }
    case kCEVantrel:
        if (gb.HeroCharacter() && gb.sceneManager) {
            Message_CutsceneEvent msg;
            msg.id = kMsgCutsceneEvent;
            msg.kind = kCEVantrel;
            gb.sceneManager->SendMessageToProp(gb.HeroCharacter(), &msg, 0, nullptr, 0.0f, nullptr);
        }
        break;
    case kCEShowTool: {
        if (!gadget || !model->animation) break;
        int node = model->animation->GetNodeIndex("Z_DX1_weapon");
        if (node < 0) break;
        // Runs only if the gadget was not shown in the last drawn frame, so a ShowTool repeated
        // every frame resets and takes out the gadget once rather than continually.
        if (!gadgetShownLast) {
            gadget->ResetWeaponAfterDeath();
            gadget->TakeOut(true);
        }
        gadgetShown = true;
        gadget->SetLocalToWorldMatrixFromNode(model, node);
        // Keeps the hand bone's matrix for Shoot, which has no model of its own. A Shoot event
        // therefore fires along the pose of the latest ShowTool.
        CutsceneEvents_BoneMatrix(model, "Z_DX1_weapon", &gadgetMatrix);
        gadget->Update();
        break;
    }
    case kCEShoot:
        if (gadget) {
            OrnVector3 x = gadgetMatrix.GetXAxis();
            // The shot leaves along the negative X axis of the stored bone matrix.
            gadget->Fire(0, OrnVector3(-x.x, -x.y, -x.z));
        }
        break;
    case kCEJetboardExhaust:
        flames = true;
        UpdateRuvBoard(model);
        break;
    case kCEInfrared:
        // Neither Update nor Draw lowers this, so a single event keeps infrared on until End.
        ScreenEffect::bInfraRed = true;
        break;
    case kCEFlames:
        EmitFlames(model);
        break;
    case kCEFootstep:
        animScript->InitEvents(kFootStepEvents);
        EmitKickUp(animScript, nameArg);
        break;
    case kCEDisableSubObject:
    case kCEEnableSubObject: {
        if (!model->modelTemplate || !model->Data()) break;
        int i = model->GetSubObjectIndex(nameArg);
        // The comparison supplies the new state, true for EnableSubObject and false for
        // DisableSubObject, so both kinds share the lookup.
        if (i >= 0) model->EnableSubObject(i, kind == kCEEnableSubObject);
        break;
    }
    case kCEFireBall:
        FireballTrail(model->GetNodeWorldPosition(0));
        break;
    case kCEBraskFlames:
        if (CutsceneEvents_BonePosition(model, "z_bsk_toe_L", &p)) BraskFlames(p, 0);
        break;
    case kCEBraskSteam:
        if (CutsceneEvents_BonePosition(model, "z_bsk_toe_L", &p)) BraskSteam(p);
        break;
    case kCELavaWalker:
        LavaWalkerSteam(model);
        break;
    case kCERickshawSmoke:
        RickshawSmoke(model);
        break;
    case kCERickshawTrail:
        RickshawTrail(model);
        break;
    case kCEFunnel:
        Funnel(model);
        break;
    case kCESubBubbles:
        SubBubbles(model);
        break;
    case kCESparks: {
        p = model->GetNodeWorldPosition(0);
        // Each roll is separate, so one event may emit several effects or none. With an even draw,
        // 200 of 1024 is about 20 percent and 300 is about 29, which makes the middle spark
        // likelier than the two placed 20 units to either side along Z.
        if (OrnRand_Int(0, 1024) < 200) Sparks(OrnVector3(p.x, p.y, p.z - 20.0f));
        if (OrnRand_Int(0, 1024) < 300) Sparks(p);
        if (OrnRand_Int(0, 1024) < 200) Sparks(OrnVector3(p.x, p.y, p.z + 20.0f));
        if (OrnRand_Int(0, 1024) < 200) Smoke(p, OrnVector3(0.0f, 0.0f, 0.0f), false);
        break;
    }
    case kCERocketFlames:
        if (CutsceneEvents_RefPointPosition(model, "r_Rocket_emitter_rocket", &p) &&
            CutsceneEvents_BoneMatrix(model, "z_Rocket_base", &m)) {
            OrnVector3 y = m.GetYAxis();
            RocketFlames(p, OrnVector3(-y.x, -y.y, -y.z), 0);
        }
        break;
    case kCEShuttleFlames:
        if (CutsceneEvents_RefPointPosition(model, "r_Shuttle_emitter_rocket", &p) &&
            CutsceneEvents_BoneMatrix(model, "z_Shuttle_world", &m)) {
            OrnVector3 d = m.GetZAxis();
            // On level w6b the flames follow the bone's negative Y axis, as the rocket's do,
            // instead of its Z axis.
            if (levelNumber == kLevelW6b) {
                OrnVector3 y = m.GetYAxis();
                d = OrnVector3(-y.x, -y.y, -y.z);
            }
            RocketFlames(p, d, 1);
        }
        break;
    case kCESunFlare:
        if (CutsceneEvents_RefPointPosition(model, "r_Sun_emitter01", &p)) {
            flarePos = p;
            flareRequested = true;
        }
        break;
    case kCEElectric: {
        // Dispatch has checked only the first actor, so the second is looked up here, and without
        // it no beam is requested.
        NyxTP_Actor* other = Actor(script, secondActorIndex);
        if (!other) break;
        beamStart = model->GetNodeWorldPosition(0);
        beamEnd = other->animScript->model->GetNodeWorldPosition(0);
        beamRequested = true;
        break;
    }
    case kCEDisableZone:
        zoneOff = true;
        break;
    case kCEParticleStop:
        DestroyParticles();
        break;
    case kCEEnvDome:
        domeOverride = model;
        break;
    case kCETakeoff:
        if (CutsceneEvents_RefPointPosition(model, "r_Rocket_emitter_rocket", &p)) Takeoff(p);
        break;
    case kCEAttachCat: {
        // The prop is created only on level w5a, so elsewhere this event does nothing. Both bone
        // lookups must succeed before the placement is touched.
        if (!extraProp || !CutsceneEvents_BoneMatrix(model, "Z_DX1_weapon", &m) ||
            !CutsceneEvents_BonePosition(model, "Z_DX1_weapon", &q))
            break;
        // The prop follows the bone: the bone's rotation, scaled, at the bone's position.
        Matrix rotation = Matrix::identity;
        rotation.CopyRotation(&m);
        extraProp->placement.Scale(&rotation, 0.6f);
        extraProp->placement.SetTranslation(q);
        // The placement was written directly, so the model has to be told that its world matrix is
        // out of date.
        extraProp->SetLocalToWorldDirty();
        extraProp->SetInverseScaleValue(-1, 2.5f);
        extraPropShown = true;
        break;
    }
    case kCEScriptTrigger:
        if (gateScript) {
            OrnMessage trigger{59};
            OrnProp* target = gateScript;
            // The pointer is cleared before the message goes out, so further ScriptTrigger events,
            // even one raised while the prop handles this message, send nothing.
            gateScript = nullptr;
            target->Message(&trigger);
        }
        break;
    default:
        break;
    }
}
