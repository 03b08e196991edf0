// Cutscene actors: a model with its animation script per actor of the script, posed each
// frame by its running bars: moved along a path, animated (body, head, lips scrubbed by the
// voice's loudness), tinted by the ground below it, and turning its head towards another
// actor. An actor whose animation script or model failed to load keeps its bars but is
// never posed or drawn.
#include <cmath>
#include <cstring>

#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/model.h"
#include "engine/scene/prop.h"
#include "engine/sound/nyxsound.h"
#include "engine/anim/animation.h"
#include "game/framework/dropshadow.h"
#include "game/cutscene/trelliplayer.h"

namespace {

// The skeleton node whose name, after its second "_" (the whole name with fewer), equals the
// key without regard to case; -1 when none.
int FindNode(Animation* a, const char* key) {
    if (!a) return -1;
    for (int i = 0; i < a->GetNmbrOfNodes(); i++) {
        const char* n = a->GetNodeName(i);
        if (!n) continue;
        const char* rest = n;
        const char* first = strchr(n, '_');
        const char* second = first ? strchr(first + 1, '_') : nullptr;
        // "hero_lod0_head" is compared as "head", while "hero_head" has a single underscore and is
        // compared whole.
        if (second) rest = second + 1;
        if (Str_CompareIgnoreCase(rest, key) == 0) return i;
    }
    return -1;
}

bool Contains(int start, int length, int frame) {
    // The end is exclusive: start 10 with length 5 covers frames 10 to 14, and length 0 covers
    // none. The sum is made in 64 bits so that a very long bar cannot overflow.
    return start <= frame && (long long)frame < (long long)start + length;
}

template <typename T> int FirstRunning(const T* bars, int count, int frame) {
    // Where bars overlap, the one stored first wins, whatever their start frames.
    for (int i = 0; i < count; i++)
        if (Contains(bars[i].start, bars[i].length, frame)) return i;
    return -1;
}

Model* ActorModel(const NyxTP_Actor* actor) {
    return actor->animScript ? actor->animScript->model : nullptr;
}

// A loop frame inside an animation's range: s when the range is empty.
float LoopFrame(short s, short e, float elapsed) {
    if (e == s) return float(s);
    // With s 10, e 30 and 45 frames elapsed, the remainder is 5 and the result 15. Frame e itself
    // is not reached: 20 elapsed frames give 10 again.
    return float(s) + std::fmod(elapsed, float(e - s));
}

// The textbook cross product (the engine's Cross is its negation).
OrnVector3 RightHandCross(const OrnVector3& a, const OrnVector3& b) {
    return OrnVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Normalised, or the zero vector when too short to normalise.
OrnVector3 NormaliseOrZero(const OrnVector3& v) {
    // The limit is on the squared length, so vectors up to 0.001 long count as zero and are never
    // divided by their length.
    if (v.MagnitudeSquared() <= 0.000001f) return OrnVector3(0.0f, 0.0f, 0.0f);
    float m = v.Magnitude();
    return OrnVector3(v.x / m, v.y / m, v.z / m);
}

} // namespace

void NyxTP_Actor::UpdateBars(int frame) {
    running[kTPVoice] = FirstRunning(voiceBars, voiceBarCount, frame);
    running[kTPLips] = FirstRunning(lipsBars, lipsBarCount, frame);
    running[kTPHead] = FirstRunning(headBars, headBarCount, frame);
    running[kTPBody] = FirstRunning(bodyBars, bodyBarCount, frame);
    running[kTPLook] = FirstRunning(lookBars, lookBarCount, frame);
    running[kTPPos] = -1;
    // Position bars are searched from the end, so where they overlap the last stored wins, the
    // opposite of the other kinds.
    for (int i = posBarCount - 1; i >= 0; i--)
        if (Contains(posBars[i].start, posBars[i].length, frame)) {
            running[kTPPos] = i;
            break;
        }
}

void NyxTrelliPlayer::SetUpActor(NyxTP_Actor* actor, OrnIniLine* line) {
    OrnIni* ini = script;
    // The pointer is kept, not copied, so the line's text must stay in memory as long as the
    // actor's name is used.
    actor->name = const_cast<char*>(line->GetString(0));
    char scriptName[kAnimScriptNameMax];
    const char* source = line->GetString(1);
    int n = 0;
    // Copies up to the first dot, which drops a file extension, and keeps one character free for
    // the terminator. "hero.ini" gives "hero"; a missing or empty name gives n 0 and so no
    // animation script.
    while (source && source[n] && source[n] != '.' && n < kAnimScriptNameMax - 1) {
        scriptName[n] = source[n];
        n++;
    }
    scriptName[n] = '\0';
    // Created on the shared heap: the templates it loads may be shared by objects that outlive
    // the script.
    if (n && pSharedHeap) pSharedHeap->Push();
    actor->animScript = n ? OrnAnimScript::Create(scriptName) : nullptr;
    if (n && pSharedHeap) OrnHeap::Pop();
    Model* model = ActorModel(actor);
    Animation* anim = model ? model->animation : nullptr;
    if (anim) anim->EnableCustomMatrices(true);
    // A node that is not found is -1, and UpdateActors then skips this actor's step for it.
    actor->headAnimNode = FindNode(anim, "headAnims");
    actor->lipNode = FindNode(anim, "lipAnims");
    actor->headNode = FindNode(anim, "head");
    for (int k = 0; k < kTPBarKinds; k++)
        actor->running[k] = -1;
    actor->lookDirection = OrnVector3(0.0f, 0.0f, 1.0f);
    // With no last animation and a full blend, the first body animation shows at once instead of
    // fading in.
    actor->lastBodyAnim = nullptr;
    actor->bodyBlend = 1.0f;
    actor->lipLevel = 0;
    actor->flags = 0;
    for (OrnIniLine* c = ini->GetSubLine(line); c; c = ini->PeekNextLine(c)) {
        const char* field = c->GetFieldName();
        if (!field) continue;
        if (Str_CompareIgnoreCase(field, "dropshadow") == 0) {
            if (c->GetInt(0) != 0)
                actor->flags |= kTPActorDropShadow;
            else
                actor->flags &= ~kTPActorDropShadow;
        } else if (Str_CompareIgnoreCase(field, "LitFromGround") == 0) {
            if (c->GetInt(0) != 0)
                actor->flags |= kTPActorLitFromGround;
            else
                actor->flags &= ~kTPActorLitFromGround;
        } else if (Str_CompareIgnoreCase(field, "Paths") == 0) {
            ReadPaths(c, actor);
        }
    }
    // Shadows from the level's registry: every entry named as the actor, the last deciding.
    if (pDropShadowNodeLists && (actor->flags & kTPActorDropShadow) && model)
        ApplyDropShadow(actor->name, model, &actor->shadowList);
}

void NyxTrelliPlayer::UpdateActors() {
    const int F = frame;
    // The whole frame chooses the bars and the loudness sample; the fractional one places the
    // actor and the animations between frames, so motion stays smooth.
    const float G = fractionalFrame;
    u32 surface = 0;
    for (int a = 0; a < actorCount; a++) {
        NyxTP_Actor* actor = &actors[a];
        actor->UpdateBars(F);
        Model* model = ActorModel(actor);
        if (!model) continue;
        OrnAnimScript* as = actor->animScript;
        Animation* anim = model->animation;
        // The path's stride scales the speed of the body animation; without a running path it
        // plays at plain speed.
        float stride = 1.0f;

        int pb = actor->running[kTPPos];
        NyxTP_Path* path = pb >= 0 ? actor->posBars[pb].path : nullptr;
        if (path) {
            const NyxTP_PosBar& bar = actor->posBars[pb];
            stride = path->stride;
            // A bar from frame 100 with length 50 gives 0.5 at frame 125.
            float t = bar.length != 0 ? (G - float(bar.start)) / float(bar.length) : 1.0f;
            // Written as a negated test so that a NaN also becomes 0.
            if (!(t >= 0.0f)) t = 0.0f;
            if (t > 1.0f) t = 1.0f;
            // The envelope turns the share of time passed into a share of the path, so an actor
            // can speed up, slow down or pause within one bar.
            float e = path->envelope.GetValue(t);
            float inv = 0.0f;
            OrnVector3 p = path->posSpline.GetMeasure(e, &NyxSpline_PositionMixer, &inv);
            if (path->aimAtPath) {
                // The facing comes from a point slightly further along the path. At the path's end
                // both points coincide and give no direction, so the model keeps its last
                // rotation.
                float ahead = e + 0.01f < 1.0f ? e + 0.01f : 1.0f;
                OrnVector3 q = path->posSpline.GetMeasure(ahead, &NyxSpline_PositionMixer, &inv);
                if (q.x != p.x || q.y != p.y || q.z != p.z) model->placement.SetLookAt(q, p);
            } else {
                OrnVector3 r = path->rotSpline.GetMeasure(e, &NyxSpline_PositionMixer, &inv);
                model->placement.SetRotationPYR(r);
            }
            model->placement.SetTranslation(p);
            model->SetLocalToWorldDirty();

            OrnCollisionResult hit;
            hit.Init();
            // The ray runs from 100 units above the actor to 100 below. Its hit supplies only the
            // surface and the colour; the actor's height stays as the path gives it.
            if (OrnCollision_RayCollide(p + OrnVector3(0.0f, 100.0f, 0.0f),
                                        p - OrnVector3(0.0f, 100.0f, 0.0f), &hit, ORN_COLLISION_ALL,
                                        0)) {
                surface = hit.flags;
                if ((actor->flags & kTPActorLitFromGround) && (hit.flags & 1)) {
                    OrnVector4 c = hit.colour;
                    // Ground of 0.5 under an owner tinted 0.8 gives 0.4. Without an owner model
                    // 0.2 is added instead, giving 0.7. Sums above 1 are cut to 1 when the colour
                    // is set.
                    Model* owner = hit.info && hit.info->owner ? hit.info->owner->model : nullptr;
                    if (owner) {
                        c.x *= owner->colour.x;
                        c.y *= owner->colour.y;
                        c.z *= owner->colour.z;
                    } else {
                        c.x += 0.2f;
                        c.y += 0.2f;
                        c.z += 0.2f;
                    }
                    model->colour.Set(c.x < 1.0f ? c.x : 1.0f, c.y < 1.0f ? c.y : 1.0f,
                                      c.z < 1.0f ? c.z : 1.0f, 1.0f);
                }
            }
        }

        int bb = actor->running[kTPBody];
        if (bb >= 0) {
            const NyxTP_AnimBar& bar = actor->bodyBars[bb];
            OrnAnim* body = bar.anim;
            if (body) {
                // A breaker bar cuts straight to its animation. Otherwise a change of animation
                // restarts the blend at 0, while a new bar with the same animation carries the
                // blend on.
                if (bar.breaker)
                    actor->bodyBlend = 1.0f;
                else if (actor->lastBodyAnim && actor->lastBodyAnim != body)
                    actor->bodyBlend = 0.0f;
                // The blend grows by 5 per second, so a change takes 0.2 seconds: about 12 frames
                // at 60 per second.
                actor->bodyBlend += 5.0f * gUpdateTimeDelta;
                if (actor->bodyBlend > 1.0f) actor->bodyBlend = 1.0f;
                as->SetAnim(body, 1.0f, 0.0f, 0);
                short s = 0, e = 0;
                as->GetStartAndEnd(body, &s, &e);
                // With a stride of 1.5, 20 frames into the bar count as 30 frames of animation.
                float f = LoopFrame(s, e, stride * (G - float(bar.start)));
                if (anim) anim->Tween(f, actor->bodyBlend);
                as->SetCurrentFrame(f, false);
                actor->lastBodyAnim = body;
            }
            OrnVector3 at = model->placement.GetTranslation();
            // The sound call gets the squared distance to the camera's eye, and is made for a
            // running body bar even when that bar has no animation.
            OrnVector3 d = at - OrnVector3(eye.x, eye.y, eye.z);
            NyxSound_Play3d(as, &at, surface, d.MagnitudeSquared(), 0.0f);
        }

        int hb = actor->running[kTPHead];
        if (hb >= 0 && actor->headAnimNode >= 0 && actor->headBars[hb].anim && anim) {
            const NyxTP_AnimBar& bar = actor->headBars[hb];
            short s = 0, e = 0;
            as->GetStartAndEnd(bar.anim, &s, &e);
            anim->TweenNode(LoopFrame(s, e, G - float(bar.start)), bar.weight, actor->headAnimNode);
        }

        int lb = actor->running[kTPLips];
        int vb = actor->running[kTPVoice];
        // The lips need two bars at once: the lips bar names the animation and the voice bar
        // supplies the loudness.
        if (lb >= 0 && vb >= 0 && actor->lipNode >= 0 && actor->lipsBars[lb].anim && anim) {
            const NyxTP_VoiceBar& voice = actor->voiceBars[vb];
            // A voice without a loudness track leaves the lips alone.
            if (voice.amplitudeCount > 0 && voice.amplitudes) {
                short s = 0, e = 0;
                as->GetStartAndEnd(actor->lipsBars[lb].anim, &s, &e);
                // The track holds one sample per frame from the voice bar's start. A track shorter
                // than its bar holds its last sample.
                long long i = (long long)F - voice.start;
                if (i > voice.amplitudeCount - 1) i = voice.amplitudeCount - 1;
                if (i < 0) i = 0;
                int level = actor->lipLevel;
                // Half the difference is taken each frame, which softens jumps: from 0 towards 200
                // the level goes 100, 150, 175. The division drops fractions, so it settles one
                // short, at 199.
                level += (int(voice.amplitudes[i]) - level) / 2;
                actor->lipLevel = u8(level);
                // Loudness picks the frame instead of time: with s 10 and e 20, level 51 gives
                // frame 12 and level 255 gives frame 20.
                float f = float(s) + float(e - s) * float(actor->lipLevel) / 255.0f;
                if (f > float(e)) f = float(e);
                anim->TweenNode(f, 0.7f, actor->lipNode);
            }
        }
    }

    // Second pass: heads turn towards their look targets, 20 % of the way per frame.
    for (int a = 0; a < actorCount; a++) {
        // This needs a pass of its own because a target may come later in the array: its head
        // position is right only once every actor has been moved and posed.
        NyxTP_Actor* actor = &actors[a];
        Model* model = ActorModel(actor);
        if (!model) continue;
        const OrnVector3 ahead(0.0f, 0.0f, 1.0f);
        int kb = actor->running[kTPLook];
        if (kb >= 0 && actor->headNode >= 0) {
            NyxTP_Actor* other = actor->lookBars[kb].target;
            Model* otherModel = other ? ActorModel(other) : nullptr;
            // A running look bar whose target has no model leaves the direction as it was, neither
            // turning nor easing back.
            if (otherModel) {
                OrnVector3 h = model->GetNodeWorldPosition(actor->headNode);
                OrnVector3 k = otherModel->GetNodeWorldPosition(other->headNode);
                Matrix inverse;
                inverse.InverseSimple(&model->placement);
                // The vector runs from the target's head to this one, in this model's space. A
                // target straight along the model's negative z thus gives (0, 0, 1), the rest
                // direction.
                OrnVector3 d = inverse.TransformDirection(h - k);
                OrnVector3 v = ahead;
                if (d.MagnitudeSquared() > 0.000001f) {
                    OrnVector3 n = NormaliseOrZero(d);
                    // A z of 0.2 is about 78 degrees off the rest direction. Beyond that the head
                    // eases back to rest instead of twisting after the target.
                    if (n.z >= 0.2f) v = n;
                }
                // Mixing two unit vectors gives a shorter one, hence the normalising. Both parts
                // have a z of at least 0.2, so the result keeps one too and cannot shrink to zero.
                actor->lookDirection = NormaliseOrZero(actor->lookDirection * 0.8f + v * 0.2f);
            }
        } else {
            actor->lookDirection = NormaliseOrZero(actor->lookDirection * 0.8f + ahead * 0.2f);
        }
        Animation* anim = model->animation;
        if (actor->headNode >= 0 && anim) {
            OrnVector3 z = actor->lookDirection;
            // The look direction never points straight up or down, so this product always yields a
            // usable side axis. At rest, (0, 0, 1) gives x (1, 0, 0) and y (0, 1, 0): no rotation.
            OrnVector3 x = NormaliseOrZero(RightHandCross(OrnVector3(0.0f, 1.0f, 0.0f), z));
            OrnVector3 y = RightHandCross(z, x);
            Matrix rot = Matrix::identity;
            rot.SetXAxis(x);
            rot.SetYAxis(y);
            rot.SetZAxis(z);
            OrnVector4 o = anim->GetNodeOrigin(actor->headNode);
            Matrix toOrigin = Matrix::identity, back = Matrix::identity, t1, m;
            // The head must turn about its own origin: move that to zero, rotate, move it back.
            // Without the two moves it would swing around the skeleton's origin.
            toOrigin.SetTranslation(OrnVector3(-o.x, -o.y, -o.z));
            back.SetTranslation(OrnVector3(o.x, o.y, o.z));
            t1.Multiply(&toOrigin, &rot);
            m.Multiply(&t1, &back);
            anim->SetNodeMatrix(actor->headNode, &m, false);
        }
    }
}

void NyxTrelliPlayer::DrawActors() {
    for (int a = 0; a < actorCount; a++) {
        NyxTP_Actor* actor = &actors[a];
        Model* model = ActorModel(actor);
        // Reads the bars chosen by the last UpdateActors, so that must run first. An actor with no
        // running position bar is hidden, as is every actor before the first update.
        if (model && actor->running[kTPPos] >= 0) model->Draw(nullptr);
    }
}

void NyxTrelliPlayer::ReleaseActors() {
    for (int a = 0; a < actorCount; a++) {
        NyxTP_Actor* actor = &actors[a];
        // What the paths and voice bars own is reached through their arrays, so it is freed before
        // the arrays themselves.
        for (int i = 0; i < actor->pathCount; i++) {
            actor->paths[i].posSpline.Deinit();
            actor->paths[i].rotSpline.Deinit();
        }
        TP_Free(actor->paths);
        for (int i = 0; i < actor->voiceBarCount; i++)
            TP_Free(actor->voiceBars[i].amplitudes);
        TP_Free(actor->voiceBars);
        TP_Free(actor->lipsBars);
        TP_Free(actor->headBars);
        TP_Free(actor->bodyBars);
        TP_Free(actor->posBars);
        TP_Free(actor->lookBars);
        actor->shadowList.Deinit(); // also frees a copy of an empty table
        // The script goes after the shadow list, which was set up with the script's model.
        if (actor->animScript) actor->animScript->Destroy();
    }
    TP_Free(actors);
    actors = nullptr;
    // A count of 0 keeps the actor loops off the freed array.
    actorCount = 0;
}
