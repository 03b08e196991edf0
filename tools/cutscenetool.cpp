// disctool's cutscene commands: a camera file from its text source, and a cutscene script as
// the game's own reader, camera and actors see it, optionally evaluated at chosen frames.
#include "tools/cutscenetool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/globals.h"
#include "engine/fx/animscript.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/texture.h"
#include "game/cutscene/trelliplayer.h"
#include "tools/cam/camwriter.h"
#include "engine/system/system.h"

namespace {

// Adding 0 turns a negative zero into 0 for the printout.
double P(float v) {
    double d = double(v) + 0.0;
    // Rounds noise to zero, since %g would print a leftover such as -0.00003 as "-3e-05"; 0.0001
    // is above the limit and prints as it is.
    return std::fabs(d) < 0.00005 ? 0.0 : d;
}

// Stands in for a null name, because handing a null pointer to printf's %s is undefined.
const char* Str(const char* s) {
    return s ? s : "(none)";
}

// A bar without an animation and an animation without a name both print as "(none)".
const char* AnimName(const OrnAnim* a) {
    return a && a->name ? a->name : "(none)";
}

// Shared by the lips, head and body bars, which have the same layout; the kind is only the label
// that starts each line.
void PrintAnimBars(const char* kind, const NyxTP_AnimBar* bars, int count) {
    for (int i = 0; i < count; i++)
        printf("  %s %d %d %s%s\n", kind, bars[i].start, bars[i].length, AnimName(bars[i].anim),
               bars[i].breaker ? " breaker" : "");
}

// Prints the parsed data without evaluating anything, so it needs ParseTQ2 to have run but no
// frame to be set.
void PrintScript(const NyxTrelliPlayer& p) {
    printf("script %s\n", p.name);
    for (int i = 0; i < p.memSoundBarCount; i++)
        printf("mem_sfx %s %d %d id %d\n", p.memSoundBars[i].name, p.memSoundBars[i].start,
               p.memSoundBars[i].length, p.memSoundBars[i].soundId);
    for (int i = 0; i < p.dynamicSoundBarCount; i++)
        printf("dynamic_sfx %s %d %d\n", p.dynamicSoundBars[i].name, p.dynamicSoundBars[i].start,
               p.dynamicSoundBars[i].length);
    for (int a = 0; a < p.actorCount; a++) {
        const NyxTP_Actor& actor = p.actors[a];
        printf("actor %s script %s flags %u nodes head %d headAnims %d lipAnims %d\n",
               Str(actor.name), actor.animScript ? actor.animScript->GetName() : "(none)",
               actor.flags, actor.headNode, actor.headAnimNode, actor.lipNode);
        for (int i = 0; i < actor.pathCount; i++) {
            const NyxTP_Path& path = actor.paths[i];
            printf("  path %s stride %g aim %d keys %d nodes %d length %g\n", Str(path.name),
                   P(path.stride), path.aimAtPath ? 1 : 0, path.envelope.keyCount,
                   path.posSpline.numNodes, P(path.posSpline.length));
        }
        for (int i = 0; i < actor.voiceBarCount; i++) {
            const NyxTP_VoiceBar& v = actor.voiceBars[i];
            printf("  voice %d %d \"%s\" amplitudes %d%s\n", v.start, v.length, Str(v.line),
                   v.amplitudeCount, v.breaker ? " breaker" : "");
        }
        PrintAnimBars("lips", actor.lipsBars, actor.lipsBarCount);
        PrintAnimBars("head", actor.headBars, actor.headBarCount);
        PrintAnimBars("body", actor.bodyBars, actor.bodyBarCount);
        // A pos bar points at its path, so two bars on one path print the same name. A missing
        // path and a path without a name look alike here.
        for (int i = 0; i < actor.posBarCount; i++)
            printf("  pos %d %d %s\n", actor.posBars[i].start, actor.posBars[i].length,
                   actor.posBars[i].path ? Str(actor.posBars[i].path->name) : "(none)");
        for (int i = 0; i < actor.lookBarCount; i++)
            printf("  look %d %d %s target %s\n", actor.lookBars[i].start, actor.lookBars[i].length,
                   Str(actor.lookBars[i].name),
                   actor.lookBars[i].target ? Str(actor.lookBars[i].target->name) : "(none)");
    }
    // The record count is printed only when a camera block is there; the camera nodes and bars
    // below are listed either way.
    if (p.cameraBlock) printf("camera file records %d\n", p.cameraRecordCount);
    for (int i = 0; i < p.cameraNodeCount; i++) {
        const NyxTP_CameraNode& n = p.cameraNodes[i];
        printf("camera_node %s fov %g %g planes %g %g keys %d nodes %d\n", Str(n.name),
               P(n.fromFOV), P(n.toFOV), P(n.nearPlane), P(n.farPlane), n.envelope.keyCount,
               n.eyeSpline.numNodes);
    }
    for (int i = 0; i < p.cameraBarCount; i++)
        printf("camera_bar %d %d %s\n", p.cameraBars[i].start, p.cameraBars[i].length,
               p.cameraBars[i].node ? Str(p.cameraBars[i].node->name) : "(none)");
    for (int i = 0; i < p.eventCount; i++) {
        const NyxTP_Event& e = p.events[i];
        printf("event %d %d %s%s \"%s\"\n", e.start, e.length,
               e.data ? Str(e.data->name) : "(none)", e.breaker ? " breaker" : "",
               e.data ? Str(e.data->text) : "");
    }
    printf("total %d\n", p.totalLength);
}

// Moves the player to frame f and prints the result. Nothing here advances the player's clock, so
// the three time fields are set by hand and must agree before the updates read them: frame 45
// gives 45.0 and 1.5 seconds.
void PrintFrame(NyxTrelliPlayer& p, int f) {
    p.frame = f;
    p.fractionalFrame = float(f);
    p.seconds = float(f) / 30.0f;
    p.UpdateActors();
    p.UpdateCamera();
    // Asks about the step from this frame to the next, so " cut" on frame 10 concerns the change
    // from 10 to 11.
    bool cut = p.IsCameraCut(f, f + 1);
    printf("frame %d eye %g %g %g target %g %g %g fov %g%s\n", f, P(p.eye.x), P(p.eye.y),
           P(p.eye.z), P(p.target.x), P(p.target.y), P(p.target.z), P(p.fieldOfView),
           cut ? " cut" : "");
    // Indexed by the same k as actor.running, so the labels must stay in the order of the bar
    // kinds. A kind added without a label would leave a null pointer for printf.
    static const char* const kinds[kTPBarKinds] = {"voice", "lips", "head", "body", "pos", "look"};
    for (int a = 0; a < p.actorCount; a++) {
        NyxTP_Actor& actor = p.actors[a];
        printf("  actor %s", Str(actor.name));
        // A negative entry means no bar of that kind is running; 0 is a valid value and is
        // printed.
        for (int k = 0; k < kTPBarKinds; k++)
            if (actor.running[k] >= 0) printf(" %s %d", kinds[k], actor.running[k]);
        // The placement is read after UpdateActors, so it belongs to this frame. An actor without
        // a script or model gets no position.
        Model* m = actor.animScript ? actor.animScript->model : nullptr;
        if (m) {
            OrnVector3 t = m->placement.GetTranslation();
            printf(" at %g %g %g", P(t.x), P(t.y), P(t.z));
        }
        printf("\n");
    }
}

} // namespace

// Converts the whole source in memory before opening the output, so a source with an error leaves
// an existing output file untouched.
int Cutscene_MakeCamera(const char* out, const char* sourcePath) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        fprintf(stderr, "disctool: cannot read %s\n", sourcePath);
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes;
    std::string error;
    if (!cam::WriteCameraFile(text, &bytes, &error)) {
        fprintf(stderr, "disctool: %s: %s\n", sourcePath, error.c_str());
        return 1;
    }
    FILE* f = fopen(out, "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        if (f) fclose(f);
        fprintf(stderr, "disctool: cannot write %s\n", out);
        return 1;
    }
    // Buffered bytes may reach the disk only at the close, so a failed fclose also counts as a
    // failed write.
    return fclose(f) == 0 ? 0 : 1;
}

// Checks all the frame arguments before starting any module, so a bad one ends the command before
// anything is printed.
int Cutscene_Dump(const char* name, char** frames, int frameCount) {
    std::vector<int> at;
    for (int i = 0; i < frameCount; i++) {
        char* end = nullptr;
        long f = strtol(frames[i], &end, 10);
        // Rejects trailing characters, as in "12x". The range keeps the cast to int, the f + 1 of
        // the cut test and the conversion to float exact.
        if (!end || *end || f < -1000000 || f > 1000000) {
            fprintf(stderr, "disctool: not a frame: %s\n", frames[i]);
            return 1;
        }
        at.push_back(int(f));
    }
    // The actors' models and animation scripts load as in a level.
    System_StartModules(
        {kSystemTextures, kSystemMaterials, kSystemModels, kSystemAnimations, kSystemAnimScripts});
    // No frame loop runs here to set the time step, so it is fixed at one frame, matching the 30
    // frames a second in PrintFrame.
    gUpdateTimeDelta = 1.0f / 30.0f;
    NyxTrelliPlayer* player = new NyxTrelliPlayer();
    // ParseTQ2 takes no name, so ResetScript has to be given it first.
    player->ResetScript(name);
    player->ParseTQ2();
    int status = 0;
    // A script with no lines is treated like a missing one; both still pass through the clean-up
    // below.
    if (!player->script || player->script->lineCount == 0) {
        fprintf(stderr, "disctool: no script %s.tq2\n", player->name);
        status = 1;
    } else {
        PrintScript(*player);
        player->UpdateActors();
        player->UpdateCamera();
        // The frames run in the order given on one player, so "90 30" steps backwards and whatever
        // state the updates keep carries over.
        for (int f : at)
            PrintFrame(*player, f);
    }
    player->FreeScript();
    delete player;
    return status;
}
