// The effects the cutscene events start: short bursts from the level's shared particle
// systems, kick-up under feet, smoke, a spiral, a dust ring, submarine bubbles with spinning
// propellers, the flames and trails of a flying board, an electric beam and a sun flare. They
// only draw: none changes the game's state. A system the level lacks, or one whose pool is
// spent, emits nothing, and the random draws of a refused particle are not made.
#include <cmath>
#include <cstring>

#include "engine/anim/animation.h"
#include "engine/collision/collision.h"
#include "engine/core/globals.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/core/str.h"
#include "engine/fx/animscript.h"
#include "engine/render/blitter.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/view.h"
#include "game/cutscene/cutsceneevents.h"
#include "game/effects/bubbles.h"
#include "game/effects/effectmaterial.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gamecodes.h"
#include "game/framework/gameglobals.h"

namespace {

// A point higher than this is out of the lava. The sink height lies exactly 50 units lower, and
// the steam and flames start there, so they appear to come up from under the surface.
const float kLavaSurface = -2181.91f;
const float kLavaSink = -2231.91f;
// Taken off the height of the shin bones alone, so a shin counts as in the lava while its bone is
// still up to 100 units above the surface.
const float kShinLift = 100.0f;
const float kKickUpReach = 20.0f;
// Compared with the distance the board moved since the previous update, not with a speed per
// second, so it depends on how often the update runs.
const float kRuvFast = 100.0f;
// Reached once the board moves 250 units between updates, since 400 * 250 / 100 = 1000.
const float kFlameMax = 1000.0f;
const float kSpiralRadius = 100.0f;
const float kSpiralFall = 1000.0f;
const float kSpiralBottom = -2000.0f;
const float kDustRingStep = 0.1f;
const float kDustRingMax = 200.0f;

// The propeller and bubble angles of the submarine.
float gPropellerAngle = 0.0f;
float gBubbleAngle = 0.0f;

float U(float lo, float hi) {
    return OrnRand_Float(lo, hi);
}

// A particle of a system at a position (its other values the system's defaults); null when
// the system is absent or its pool gives none.
OrnParticle* New(OrnParticleSystem* system, const OrnVector3& position) {
    // The null test lets callers pass a system pointer of the level without checking it. Callers
    // test only the returned particle, before they draw their random values.
    OrnParticle* p = system ? system->CreateParticle() : nullptr;
    if (!p) return nullptr;
    // Only x, y and z are replaced; w keeps the value the system gave the new particle.
    p->position = OrnVector4(position.x, position.y, position.z, p->position.w);
    return p;
}

// The values the particle system keeps beside the basic particle: velocity, spin, size and alpha
// scale. Pass only a particle that New returned non-null.
OrnParticleSystem::Data* D(OrnParticle* p) {
    return OrnParticleSystem::DataOf(p);
}

// A random point between two corners added to a position, drawn x, y, z.
OrnVector3 Jitter(const OrnVector3& p, const OrnVector3& lo, const OrnVector3& hi) {
    // Separate variables fix the order of the draws. C++ leaves the order of evaluating
    // constructor arguments open, so drawing inside the return expression could swap the axes
    // between compilers.
    float x = U(lo.x, hi.x);
    float y = U(lo.y, hi.y);
    float z = U(lo.z, hi.z);
    return OrnVector3(p.x + x, p.y + y, p.z + z);
}

OrnVector3 Scaled(const OrnVector3& v, float s) {
    return OrnVector3(v.x * s, v.y * s, v.z * s);
}

// Fills one vertex of a strip. Callers fill four in the order of a triangle strip, where vertices
// 0, 1, 2 and 1, 2, 3 form the two triangles of a quad.
void SetStrip(Blitter_TriStrip& b, const OrnVector3& p, const OrnVector4& colour, float u,
              float v) {
    b.position[0] = p.x;
    b.position[1] = p.y;
    b.position[2] = p.z;
    b.colour[0] = colour.x;
    b.colour[1] = colour.y;
    b.colour[2] = colour.z;
    b.colour[3] = colour.w;
    b.u = u;
    b.v = v;
}

// Draws with a material whose no-depth-test flag is raised for the draw and restored after.
struct ZapDraw {
    // The object must outlive the draw it is meant for: its destructor puts the flags back, so the
    // scope it is declared in decides which draws ignore depth.
    Material* material;
    // The whole flag word is kept, so any other flag changed on the material during the object's
    // life is put back as well.
    u32 saved;
    explicit ZapDraw(Material* m) : material(m), saved(m->flags) {
        // The flag goes up before the material is put to use, so that it is already set when the
        // material is applied.
        material->flags |= kMaterialNoZTest;
        Effects_UseMaterial(material);
    }
    ~ZapDraw() {
        material->flags = saved;
        // The material was applied with the raised flag, so it must not stay recorded as the
        // current one once its flags are back.
        Material::pCurrMat = nullptr;
    }
};

// Five light particles at a position: the colour, a rotation, a size scale in [sizeLo,
// sizeHi), a velocity of (U(-spread, spread), rise, U(-spread, spread)) and a spin.
void LightBurst(const OrnVector3& position, const OrnVector4& colour, float sizeLo, float sizeHi,
                float spread, float rise) {
    for (int i = 0; i < 5; i++) {
        OrnParticle* p = New(gb.lightParticleSystem, position);
        // A refusal skips this particle only; the loop still tries the remaining ones.
        if (!p) continue;
        p->colour = colour;
        p->angle = U(-kPi, kPi);
        D(p)->sizeScale = U(sizeLo, sizeHi);
        // Drawn into variables first so that x always comes before z in the random sequence.
        float vx = U(-spread, spread);
        float vz = U(-spread, spread);
        D(p)->velocity = OrnVector3(vx, rise, vz);
        D(p)->spin = U(-2.0f * kPi, 2.0f * kPi);
    }
}

} // namespace

// The integer argument has no effect. The burst is blue and rises at 1000 with up to 500 of
// sideways speed on x and z.
void CutsceneEvents::SpawnParticle(int, const OrnVector3& position) {
    LightBurst(position, OrnVector4(0.0f, 0.0f, 0.9f, 1.0f), 50.0f, 100.0f, 500.0f, 1000.0f);
}

// Two flames drifting down at 40. Size and alpha scale are not set here, so they stay at the
// defaults of the rocket system.
void CutsceneEvents::EmitRocketFlames(const OrnVector3& position) {
    for (int i = 0; i < 2; i++) {
        OrnParticle* p = New(gb.rocketParticleSystem, position);
        if (!p) continue;
        p->angle = U(-kPi, kPi);
        float vx = U(-10.0f, 10.0f);
        float vz = U(-10.0f, 10.0f);
        D(p)->velocity = OrnVector3(vx, -40.0f, vz);
        D(p)->spin = U(-0.2f * kPi, 0.2f * kPi);
    }
}

// Each bone found gives two flames, at most eight in all; a bone that is not found is passed over
// and the others still burn.
void CutsceneEvents::EmitFlames(Model* model) {
    static const char* const kFeet[] = {"z_Rsk_Foot_F_L", "z_Rsk_Foot_F_R", "z_Rsk_Foot_B_L",
                                        "z_Rsk_Foot_B_R"};
    for (const char* foot : kFeet) {
        OrnVector3 p;
        if (CutsceneEvents_BonePosition(model, foot, &p)) EmitRocketFlames(p);
    }
}

void CutsceneEvents::FireballTrail(const OrnVector3& position) {
    OrnParticle* p = New(gb.fireParticleSystem, position);
    if (!p) return;
    // The particle is made at the exact position and moved afterwards, so the three offsets are
    // drawn only once the system has granted it.
    OrnVector3 at = Jitter(position, OrnVector3(-10, -10, -10), OrnVector3(10, 10, 10));
    p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
    p->angle = U(-kPi, kPi);
    D(p)->sizeScale = U(1.65f, 2.2f);
    D(p)->velocity = OrnVector3(0.0f, 100.0f, 0.0f);
    D(p)->spin = U(-4.0f * kPi, 4.0f * kPi);
    D(p)->alphaScale = U(0.5f, 1.0f);
}

// Variant 0 gives smaller, faster flames; any other value gives larger ones that rise more slowly,
// which is what LavaWalkerSteam asks for. The vertical offset runs from 0 to 20, so no flame
// starts below the given position.
void CutsceneEvents::BraskFlames(const OrnVector3& position, int variant) {
    OrnParticle* p = New(gb.fireParticleSystem, position);
    if (!p) return;
    OrnVector3 at = Jitter(position, OrnVector3(-50, 0, -50), OrnVector3(50, 20, 50));
    p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
    p->angle = U(-kPi, kPi);
    if (variant == 0) {
        D(p)->sizeScale = U(1.5f, 2.5f);
        D(p)->velocity = OrnVector3(0.0f, U(250.0f, 500.0f), 0.0f);
    } else {
        D(p)->sizeScale = U(2.0f, 3.5f);
        D(p)->velocity = OrnVector3(0.0f, U(150.0f, 300.0f), 0.0f);
    }
    D(p)->spin = U(-2.0f * kPi, 2.0f * kPi);
    D(p)->alphaScale = U(0.5f, 1.0f);
}

void CutsceneEvents::BraskSteam(const OrnVector3& position) {
    for (int i = 0; i < 3; i++) {
        OrnParticle* p = New(gb.footDustParticleSystem, position);
        if (!p) continue;
        OrnVector3 at = Jitter(position, OrnVector3(-50, 0, -50), OrnVector3(50, 20, 50));
        p->position = OrnVector4(at.x, at.y, at.z, p->position.w);
        p->angle = U(-kPi, kPi);
        D(p)->sizeScale = U(0.1f, 0.5f);
        D(p)->velocity = OrnVector3(0.0f, U(250.0f, 350.0f), 0.0f);
        D(p)->spin = U(-2.0f * kPi, 2.0f * kPi);
        D(p)->alphaScale = U(0.5f, 1.0f);
    }
}

// With useDirection set, direction is the velocity itself, so the caller must scale it, as
// RocketFlames does with 200. Otherwise direction is ignored and the puff rises at a random speed
// with some sideways drift.
void CutsceneEvents::Smoke(const OrnVector3& position, const OrnVector3& direction,
                           bool useDirection) {
    OrnParticle* p = New(gb.footDustParticleSystem, position);
    if (!p) return;
    p->colour = OrnVector4(0.3f, 0.3f, 0.3f, 1.0f);
    p->angle = U(-kPi, kPi);
    D(p)->sizeScale = U(0.5f, 0.75f);
    if (useDirection) {
        D(p)->velocity = direction;
    } else {
        float vx = U(-100.0f, 100.0f);
        float vy = U(50.0f, 300.0f);
        float vz = U(-100.0f, 100.0f);
        D(p)->velocity = OrnVector3(vx, vy, vz);
    }
    D(p)->spin = U(-0.2f * kPi, 0.2f * kPi);
    D(p)->alphaScale = 1.0f;
}

void CutsceneEvents::Sparks(const OrnVector3& position) {
    for (int i = 0; i < 2; i++) {
        OrnParticle* p = New(gb.lightParticleSystem, position);
        if (!p) continue;
        p->colour = OrnVector4(0.8f, 0.6f, 0.4f, 0.0f);
        p->angle = U(-kPi, kPi);
        D(p)->sizeScale = U(0.3f, 0.5f);
        float vx = U(-50.0f, 50.0f);
        float vy = U(80.0f, 200.0f);
        float vz = U(-80.0f, 80.0f);
        D(p)->velocity = OrnVector3(vx, vy, vz);
        D(p)->alphaScale = 1.0f;
    }
}

// The length of direction scales the speed, so a unit vector gives 300 to 500. Fire and smoke are
// independent: the smoke is still tried when the fire particle is refused.
void CutsceneEvents::RocketFlames(const OrnVector3& position, const OrnVector3& direction,
                                  int variant) {
    if (OrnParticle* p = New(gb.fireParticleSystem, position)) {
        p->angle = U(-kPi, kPi);
        float size = U(1.5f, 2.5f);
        OrnVector3 v = Scaled(direction, U(300.0f, 500.0f));
        D(p)->spin = U(-2.0f * kPi, 2.0f * kPi);
        D(p)->alphaScale = U(0.5f, 1.0f);
        // Variant 0 makes a wide blast. With direction (0, -1, 0) and a drawn speed of 400, v.y
        // becomes -600, x and z each gain up to 200 either way, and the size range grows to 3.75
        // to 6.25.
        if (variant == 0) {
            v.y *= 1.5f;
            v.x += U(-200.0f, 200.0f);
            v.z += U(-200.0f, 200.0f);
            size *= 2.5f;
        }
        D(p)->velocity = v;
        D(p)->sizeScale = size;
    }
    Smoke(position, Scaled(direction, 200.0f), true);
}

// Works in three steps, each of which may end it quietly: the script must report event 0, the foot
// bone must be found by a name built from the model's own prefix, and a short vertical ray must
// hit static collision. The surface flags of that hit then choose the particles.
void CutsceneEvents::EmitKickUp(OrnAnimScript* script, const char* suffix) {
    if (!script || !script->CheckEvent(0)) return;
    Model* model = script->model;
    if (!model || !model->animation || !suffix) return;
    const char* root = model->animation->GetNodeName(0);
    if (!root) return;
    // The bone: the first 6 characters of node 0's name and the suffix; a name that does not
    // fit finds no bone.
    char bone[kNameArgMax];
    // With node 0 named z_Rsk_Base and the suffix Foot_F_L, the six characters z_Rsk_ are kept and
    // the bone is z_Rsk_Foot_F_L. A shorter root name is used whole.
    size_t head = strnlen(root, 6);
    size_t tail = strlen(suffix);
    // Equality is refused too, because the terminating NUL needs the last byte. The second copy
    // takes tail + 1 bytes to bring that NUL along.
    if (head + tail >= sizeof(bone)) return;
    memcpy(bone, root, head);
    memcpy(bone + head, suffix, tail + 1);
    OrnVector3 p;
    if (!CutsceneEvents_BonePosition(model, bone, &p)) return;
    OrnCollisionResult hit;
    hit.Init();
    // The ray runs upward from 20 below the bone to 20 above it, so a foot slightly sunk into the
    // ground still finds the surface, while a raised foot finds none.
    OrnVector3 from(p.x, p.y - kKickUpReach, p.z), to(p.x, p.y + kKickUpReach, p.z);
    if (!OrnCollision_RayCollide(from, to, &hit, ORN_COLLISION_STATIC, 0)) return;
    // The whole flag word is compared, not single bits, so a surface that carries two of these
    // flags at once matches no case and emits nothing.
    switch (hit.flags) {
    case 0x8000:
        if (gb.footGrassParticleSystem) gb.footGrassParticleSystem->EmitStep(2, 0.6f, p);
        break;
    case 0x4000:
        if (gb.footGrassParticleSystem) gb.footGrassParticleSystem->EmitStep(1, 0.36f, p);
        break;
    case 0x100:
        // This surface feeds two systems, each tested separately, so one still works in a level
        // that lacks the other.
        if (gb.footWaterParticleSystem) gb.footWaterParticleSystem->EmitStep(2, 0.6f, p);
        if (gb.footRippleParticleSystem) gb.footRippleParticleSystem->EmitStep(2, 0.6f, p);
        break;
    case 0x20:
    case 0x800000:
        if (gb.footGravelParticleSystem) gb.footGravelParticleSystem->EmitStep(2, 0.6f, p);
        break;
    case 8:
        if (gb.footDustParticleSystem) gb.footDustParticleSystem->EmitStep(2, 0.6f, p);
        break;
    case 0x400:
    case 0x10000:
    case 0x200000:
    case 0x400000:
    case 0x1000000:
    case 0x2000000:
    case 0x4000000:
        if (gb.footDustParticleSystem) gb.footDustParticleSystem->EmitStep(1, 0.42f, p);
        break;
    default:
        break;
    }
}

void CutsceneEvents::LavaWalkerSteam(Model* model) {
    static const char* const kBones[] = {"z_lav_Base", "z_lav_shin_L", "z_lav_shin_R"};
    for (int i = 0; i < 3; i++) {
        OrnVector3 p;
        if (!CutsceneEvents_BonePosition(model, kBones[i], &p)) continue;
        // A shin bone at -2100 becomes -2200 and counts as in the lava; the base bone at the same
        // height keeps -2100 and is skipped.
        if (i > 0) p.y -= kShinLift;
        if (p.y > kLavaSurface) continue;
        p.y = kLavaSink;
        // Both numbers are drawn before either is used, so the particles of one effect do not
        // shift the draw of the other. The thresholds give steam about 78 percent of the time and
        // flame about 39, and a bone may give both or neither.
        int steam = OrnRand_Int(0, 1024);
        int flame = OrnRand_Int(0, 1024);
        if (steam < 800) BraskSteam(p);
        if (flame < 400) BraskFlames(p, 1);
    }
}

void CutsceneEvents::RickshawSmoke(Model* model) {
    OrnVector3 p;
    const OrnVector3 none(0.0f, 0.0f, 0.0f);
    if (CutsceneEvents_BonePosition(model, "z_Ric_Richshaw", &p)) Smoke(p, none, false);
    // A second puff comes from the model's first reference point, guarded separately because a
    // model may have the bone but no reference points.
    if (model && model->modelTemplate && model->Data() && model->GetNmbrOfRefPoints() > 0)
        Smoke(model->GetRefPointWorldPosition(0), none, false);
}

void CutsceneEvents::RickshawTrail(Model* model) {
    if (!model || !model->animation || !gb.footDustParticleSystem) return;
    int n = model->animation->GetNmbrOfNodes();
    for (int i = 0; i < n; i++) {
        const char* name = model->animation->GetNodeName(i);
        // Compares the first eight characters without regard to case, so every node whose name
        // starts with z_Wheel_ leaves dust, however many wheels the model has.
        if (name && strnicmp(name, "z_Wheel_", 8) == 0)
            gb.footDustParticleSystem->EmitStep(4, 0.5f, model->GetNodeWorldPosition(i));
    }
}

void CutsceneEvents::Funnel(Model* model) {
    // The angle moves a fixed sixteenth of a turn per call, while the height falls with elapsed
    // time. Both advance before the model test, so the spiral keeps running through calls without
    // a model.
    spiralAngle += kPi / 8.0f;
    if (spiralAngle > 2.0f * kPi) spiralAngle -= 2.0f * kPi;
    spiralOffset[1] -= kSpiralFall * gUpdateTimeDelta;
    // A fall of 2000 at a rate of 1000 takes two units of gUpdateTimeDelta, then the spiral starts
    // again level with node 0.
    if (spiralOffset[1] <= kSpiralBottom) spiralOffset[1] = 0.0f;
    if (!model) return;
    OrnVector3 c = model->GetNodeWorldPosition(0);
    OrnVector3 at(c.x + kSpiralRadius * sinf(spiralAngle), c.y + spiralOffset[1],
                  c.z + kSpiralRadius * cosf(spiralAngle));
    OrnParticle* p = New(gb.lightParticleSystem, at);
    if (!p) return;
    p->colour = OrnVector4(1.0f, 1.0f, 1.0f, 1.0f);
    p->angle = U(-kPi, kPi);
    D(p)->sizeScale = U(5.2f, 10.2f);
    float vx = U(-20.0f, 20.0f);
    float vz = U(-20.0f, 20.0f);
    D(p)->velocity = OrnVector3(vx, 200.0f, vz);
    D(p)->spin = U(-4.0f * kPi, 4.0f * kPi);
}

void CutsceneEvents::Takeoff(const OrnVector3& position) {
    // The radius is shared state that grows by 0.1 per call whatever the frame time, so it takes
    // about 2000 calls to reach the limit and start again from zero.
    dustRingRadius += kDustRingStep;
    if (dustRingRadius > kDustRingMax) dustRingRadius = 0.0f;
    const float r = dustRingRadius;
    for (int i = 0; i < kDustRingCount; i++) {
        // Neighbouring particles are 15 degrees apart. The same sine and cosine give the outward
        // velocity, so the dust still spreads in a ring when the radius is zero.
        float a = float(i) * kPi / 12.0f;
        float c = cosf(a), s = sinf(a);
        OrnParticle* p = New(gb.footDustParticleSystem,
                             OrnVector3(position.x + r * c, position.y, position.z + r * s));
        if (!p) continue;
        p->colour = OrnVector4(0.5f, 0.3f, 0.3f, 1.0f);
        p->angle = U(-kPi, kPi);
        D(p)->sizeScale = U(0.8f, 1.0f);
        D(p)->velocity = OrnVector3(400.0f * c, 50.0f, 400.0f * s);
        D(p)->alphaScale = U(0.5f, 1.0f);
    }
}

void CutsceneEvents::SubBubbles(Model* model) {
    // Both angles belong to the file, not to a model: they advance on every call, even one that
    // finds no fans, and every model passed in shares them.
    gBubbleAngle -= 10.0f * kPi * gUpdateTimeDelta;
    gPropellerAngle += 8.0f * gUpdateTimeDelta;
    Matrix left, right;
    // Both fans are needed before anything is emitted or turned. The loop below uses the model and
    // its animation unchecked, so this lookup must come first.
    if (!CutsceneEvents_BoneMatrix(model, "z_Fan_L", &left) ||
        !CutsceneEvents_BoneMatrix(model, "z_Fan_R", &right))
        return;
    const char* const fans[2] = {"z_Fan_L", "z_Fan_R"};
    const float s = gBubbleAngle <= 0.0f ? 1.0f : -1.0f;
    // Both fans blow along the left fan's Z axis.
    const OrnVector3 velocity = Scaled(left.GetZAxis(), 500.0f * s);
    for (const char* fan : fans) {
        int node = model->animation->GetNodeIndex(fan);
        // Drawn whether or not the level has a bubble system, so the random sequence is the same
        // in both cases.
        float ox = U(-20.0f, 20.0f);
        float oy = U(-20.0f, 20.0f);
        float oz = U(-20.0f, 20.0f);
        if (gb.bubbleParticleSystem) {
            OrnVector3 at = model->GetNodeWorldPosition(node);
            gb.bubbleParticleSystem->Emit(OrnVector3(at.x + ox, at.y + oy, at.z + oz), velocity,
                                          nullptr, 3.0f * gBubbleAngle, 1.0f, 400.0f);
        }
        // The propeller turns about its pivot.
        OrnVector4 o = model->animation->GetNodeOrigin(node);
        // Moves the pivot to the origin, rolls, and moves it back. A point on the pivot lands on
        // the origin, is left there by the roll and returns to its place, so the propeller spins
        // without wandering.
        Matrix toPivot = Matrix::identity, roll, spun, back = Matrix::identity, out;
        toPivot.SetTranslation(OrnVector3(-o.x, -o.y, -o.z));
        roll.SetIdentity();
        roll.SetRotationRoll(gPropellerAngle);
        spun.Multiply(&toPivot, &roll);
        back.SetTranslation(OrnVector3(o.x, o.y, o.z));
        out.Multiply(&spun, &back);
        model->animation->SetNodeMatrix(node, &out, false);
    }
}

// Empties whole systems, including particles that other objects of the level put there, since the
// systems are shared. The bubble system is not among them.
void CutsceneEvents::DestroyParticles() {
    OrnBaseParticleSystem* systems[] = {
        gb.lightParticleSystem,      gb.footDustParticleSystem,  gb.footGrassParticleSystem,
        gb.footGravelParticleSystem, gb.footWaterParticleSystem, gb.footRippleParticleSystem,
        gb.rocketParticleSystem,     gb.fireParticleSystem,
    };
    for (OrnBaseParticleSystem* s : systems)
        if (s) s->DestroyAllParticles();
}

void CutsceneEvents::UpdateRuvBoard(Model* model) {
    if (!flames) return;
    // The flames were off before and have just come on: the trails must forget their old points,
    // or they would stretch from where the board last flew to where it is now.
    if (!flamesLast) {
        if (trailsMade) {
            trails[0].Reset();
            trails[1].Reset();
        }
        ruvBoard = nullptr;
        lastRuvPos = OrnVector3(0.0f, 0.0f, 0.0f);
    }
    OrnVector3 jet1, jet2;
    // Without both points nothing is updated: flame length and last position keep their values, so
    // the next distance covers the whole gap.
    if (!CutsceneEvents_RefPointPosition(model, "r_Ruv01", &jet1) ||
        !CutsceneEvents_RefPointPosition(model, "r_Ruv02", &jet2))
        return;
    ruvBoard = model;
    float dx = jet1.x - lastRuvPos.x, dy = jet1.y - lastRuvPos.y, dz = jet1.z - lastRuvPos.z;
    float d = sqrtf(dx * dx + dy * dy + dz * dz);
    float alpha = 0.0f;
    // A move of 150 gives a length of 600; 100 or less gives none, except on kLevelW6a, where the
    // flames stay lit at any speed and a move of 50 gives 200.
    if (d > kRuvFast || levelNumber == kLevelW6a) {
        flameLength = fminf(400.0f * d / 100.0f, kFlameMax);
        alpha = 0.5f;
    } else {
        flameLength = 0.0f;
    }
    if (trailsMade) {
        OrnVector3 up = model->placement.GetYAxis();
        // When slow, the trails still receive their points but with alpha 0, so they keep
        // following the board unseen.
        OrnVector4 colour(1.0f, 1.0f, 1.0f, alpha);
        trails[0].Update(jet1, up, colour);
        trails[1].Update(jet2, up, colour);
    }
    lastRuvPos = jet1;
}

// Draws three layers for each of two jets, given as reference point indices. The size comes from
// flameLength, which UpdateRuvBoard sets, and fresh random amounts for every quad make the flames
// flicker.
void CutsceneEvents::DrawFlames(Model* model, const Matrix& body, int jet1, int jet2) {
    if (!model || !View::pCurrentView) return;
    const float L = flameLength;
    const OrnVector3 X = body.GetXAxis(), Y = body.GetYAxis(), Z = body.GetZAxis();
    const OrnVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const int jets[2] = {jet1, jet2};
    // The vertices are computed in world space, so the local-to-world matrix must be identity or
    // the model's placement would be applied twice.
    Matrix world = Matrix::identity;
    View::pCurrentView->SetLocalToWorldMatrix(&world);
    Effects_UseMaterial(fireMaterial);
    Blitter_TriStrip v[4];
    for (int layer = 0; layer < 3; layer++) {
        for (int j : jets) {
            const OrnVector3 c = model->GetRefPointWorldPosition(j);
            if (layer == 0) {
                // A cross quad a little behind the jet.
                OrnVector3 m = c + Scaled(Z, 2.5f);
                // At the full length of 1000 the half width is 5.5 to 10.5; at length 0 a small
                // flame of 2.5 to 7.5 remains.
                float ex = 0.003f * L + U(2.5f, 7.5f);
                float ey = 0.003f * L + U(2.5f, 7.5f);
                // The corners run left, bottom, top, right, so the strip's two triangles meet
                // along the vertical diagonal of a diamond.
                SetStrip(v[0], m - Scaled(X, ex), white, 0.0f, 0.5f);
                SetStrip(v[1], m - Scaled(Y, ey), white, 0.5f, 0.0f);
                SetStrip(v[2], m + Scaled(Y, ey), white, 0.5f, 1.0f);
                SetStrip(v[3], m + Scaled(X, ex), white, 1.0f, 0.5f);
            } else {
                // A tongue across X (layer 1) or Y (layer 2), reaching back along Z.
                const OrnVector3& side = layer == 1 ? X : Y;
                float w = 0.003f * L + U(5.0f, 10.0f);
                // At the full length the tongue reaches 40 to 50 units behind the jet, at length 0
                // still 10 to 20.
                float reach = 0.03f * L + U(10.0f, 20.0f);
                OrnVector3 tip = c + Scaled(Z, reach);
                SetStrip(v[0], c - Scaled(side, w), white, 0.0f, 0.0f);
                SetStrip(v[1], c + Scaled(side, w), white, 1.0f, 0.0f);
                SetStrip(v[2], tip - Scaled(side, w), white, 0.0f, 1.0f);
                SetStrip(v[3], tip + Scaled(side, w), white, 1.0f, 1.0f);
            }
            // Called on the first vertex with a count of four, so the vertices must stay adjacent
            // in one array.
            v[0].Draw(4, 1.0f);
        }
    }
}

void CutsceneEvents::DrawBillboard(const OrnVector3& position) {
    if (!zapMaterial || !View::pCurrentView) return;
    ZapDraw zap(zapMaterial);
    Matrix world = Matrix::identity;
    View::pCurrentView->SetLocalToWorldMatrix(&world);
    // One brightness serves all three quads, so the flare flickers as a whole, while each quad
    // gets its own slight change of size below.
    const float c = U(0.1f, 0.12f);
    Blitter_Particle quads[3];
    for (int i = 0; i < 3; i++) {
        Blitter_Particle& q = quads[i];
        q.position[0] = position.x;
        q.position[1] = position.y;
        q.position[2] = position.z;
        q.colour[0] = c;
        q.colour[1] = c;
        q.colour[2] = 0.0f;
        q.colour[3] = 1.0f;
        q.halfSize = 4000.0f + U(-10.0f, 10.0f);
        q.frame = 0;
        // The quads are turned 0, 120 and 240 degrees from the shared angle, which overlaps them
        // into one star.
        q.rotation = flareAngle + float(i) * 2.0f * kPi / 3.0f;
    }
    quads[0].Draw(3);
    // Advances per draw rather than by time, so drawing the flare more than once in a frame also
    // turns it faster.
    flareAngle += 0.005f;
}

void CutsceneEvents::DrawElectric(const OrnVector3& start, const OrnVector3& end) {
    if (!zapMaterial || !View::pCurrentView) return;
    View* view = View::pCurrentView;
    view->SetLocalToWorldMatrix(nullptr);
    // The beam begins a tenth of the way along and 10 units lower: from (0, 100, 0) to (1000, 100,
    // 0) it starts at (100, 90, 0).
    OrnVector3 b = start + Scaled(end - start, 0.1f);
    b.y -= 10.0f;
    {
        // The inner block ends the override before the burst below, so the material has its own
        // flags back by then.
        ZapDraw zap(zapMaterial);
        // A random shift of the texture along the beam. Both ends move by the same t, so the
        // texture always spans one repeat and only seems to jump, which gives the crackle.
        const float t = U(0.0f, 1.0f);
        const OrnVector4 white(1.0f, 1.0f, 1.0f, 1.0f);
        // Two ribbons, widened along the camera's up and side axes. When the beam runs along one
        // of these on screen, that ribbon collapses to a line and the other still shows.
        const OrnVector3 axes[2] = {Scaled(view->cameraMatrix.GetYAxis(), 10.0f),
                                    Scaled(view->cameraMatrix.GetXAxis(), 10.0f)};
        Blitter_TriStrip v[4];
        for (const OrnVector3& w : axes) {
            SetStrip(v[0], b - w, white, 1.0f + t, 0.0f);
            SetStrip(v[1], b + w, white, 1.0f + t, 1.0f);
            SetStrip(v[2], end - w, white, t, 0.0f);
            SetStrip(v[3], end + w, white, t, 1.0f);
            v[0].Draw(4, 1.0f);
        }
    }
    // Five more particles are asked for on every draw, so the glow at the beam's start lasts as
    // long as the beam is drawn.
    LightBurst(b, OrnVector4(0.5f, 0.0f, 0.9f, 0.2f), 0.5f, 1.0f, 5.0f, 10.0f);
}
