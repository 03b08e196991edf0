/*
 * Copies the frame into a material's texture and draws it back over itself through a grid of
 * strips. Activate sets the type, size and clock and allocates one row of Column records; Update
 * runs the clock and the wobble phase and may add a spark; Draw works out position, texture
 * coordinate and alpha for each grid point from that state. The type bits choose the distortion at
 * each vertex. Drawing needs time left, a grid of at least 2, the column store, a current view and
 * the descriptor's material.
 */
#include "game/effects/spacewarp.h"

#include <cmath>

#include "engine/core/globals.h"
#include "engine/core/heap.h"
#include "engine/core/math/random.h"
#include "engine/core/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/gp.h"
#include "engine/render/primitive.h"
#include "engine/render/view.h"
#include "game/effects/gameparticles.h"
#include "game/framework/gameglobals.h"

namespace {
const float kFadeShare = 0.3f; // of the duration: the fade, and the end of the sparks
const float kWobble = 0.005f;
const float kJitterReach = 0.01f; // of the screen
const float kBulgeReach = 0.75f;
const float kTiny = 0.000001f;
const float kCaptureWidth = 640.0f;
const float kCaptureHeight = 512.0f;

// The spark's look and motion round the centre.
const OrnVector4 kSparkColour(0.8f, 0.7f, 1.0f, 1.0f);
const float kSparkSize = 0.75f;
const float kSparkSpin = 4.0f * kPi;
const float kSparkSpeed = -100.0f; // towards the centre
const float kSparkReach = 50.0f;   // times scale.x

// The screen position of a point, as a fraction of the screen.
void ScreenUV(View* view, const OrnVector3& world, float* u, float* v) {
    OrnVector3 s;
    view->TransformPoint3Dto2D(&s, world);
    *u = s.x / gDisplay.orthoWidth;
    *v = s.y / gDisplay.orthoHeight;
}

// The distance from the centre of the patch, the unit direction (p itself when too short).
float Radial(const OrnVector3& p, OrnVector3* e) {
    const float sq = p.MagnitudeSquared();
    const float d = sqrtf(sq);
    *e = sq > kTiny ? p * (1.0f / d) : p;
    return d;
}
} // namespace

void SpaceWarpDescriptor::Init() {
    OrnPropDescriptor::Init();
    boundsRecord = BoundingVolume{};
    for (int i = 0; i < 3; i++) {
        boundsRecord.min[i] = -50.0f;
        boundsRecord.size[i] = 100.0f;
    }
    // Half the diagonal of the cube of side 100, about 86.6, so the sphere reaches the corners.
    boundsRecord.radius = sqrtf(3.0f) * 50.0f;
    // Points into this same object, so the descriptor must stay in place while the pointer is in
    // use.
    boundingVolume = &boundsRecord;
}

void SpaceWarp::Init() {
    OrnProp::Init();
    type = 0;
    centre = scale = OrnVector3(0.0f, 0.0f, 0.0f);
    duration = phase = 0.0f;
    gridSize = 0;
    timeLeft = 0.0f;
    columns = nullptr;
    columnsFromSystem = false;
    faceCamera = true;
    placement.SetIdentity();
}

// Hands the store back to the allocator that columnsFromSystem names and clears the pointer, which
// makes a repeated call harmless.
void SpaceWarp::FreeColumns() {
    if (!columns) return;
    if (columnsFromSystem)
        Orn_SysFree(columns);
    else if (OrnHeap* main = OrnHeap::Main())
        main->TFree(columns, nullptr, 0);
    columns = nullptr;
}

void SpaceWarp::Deinit() {
    OrnProp::Deinit();
    FreeColumns();
}

void SpaceWarp::Activate(const int& t, const OrnVector3& from, const OrnVector3& to,
                         const float& seconds, const int& grid, const bool& facing) {
    type = u32(t);
    centre = from;
    scale = to;
    duration = seconds;
    gridSize = grid;
    faceCamera = facing;
    phase = 0.0f;
    timeLeft = seconds;
    // Must come before columnsFromSystem is set anew, because until then the flag describes the
    // old store.
    FreeColumns();
    // A grid below 2 has no strip to draw and needs no store.
    if (grid < 2) return;
    const int bytes = int(sizeof(Column)) * grid;
    // With no current heap the store comes from the system allocator instead.
    OrnHeap* main = OrnHeap::Current() ? OrnHeap::Main() : nullptr;
    columnsFromSystem = main == nullptr;
    columns = static_cast<Column*>(main ? main->TAlloc(bytes, nullptr, 0, true)
                                        : Orn_SysAlloc(size_t(bytes)));
}

void SpaceWarp::Update() {
    timeLeft -= gUpdateTimeDelta;
    if (timeLeft <= 0.0f) {
        timeLeft = 0.0f;
        return;
    }
    // Adds the share of time still left at each update, so the wobble starts fast and slows down
    // towards the end.
    phase += timeLeft / duration;
    // Both bits are needed: a ripple without the spark bit leaves here, and so does the spark bit
    // without the ripple.
    if ((type & (kSparks | kRipple)) != (kSparks | kRipple)) return;
    // With a duration of 2 the sparks stop at 0.6 seconds left, the moment the fade in Draw
    // begins.
    if (timeLeft <= kFadeShare * duration) return;
    // A level without the shared light system gets no sparks.
    LightParticleSystem* lights = gb.lightParticleSystem;
    if (!lights) return;
    OrnParticle* p = lights->CreateParticle();
    if (!p) return;
    OrnVector3 d;
    d.x = OrnRand_Float(&viewSeed, -1.0f, 1.0f);
    d.y = OrnRand_Float(&viewSeed, -1.0f, 1.0f);
    d.z = OrnRand_Float(&viewSeed, -1.0f, 1.0f);
    const float sq = d.MagnitudeSquared();
    if (sq > kTiny) d = d * (1.0f / sqrtf(sq));
    p->colour = kSparkColour;
    p->angle = OrnRand_Float(&viewSeed, -kPi, kPi);
    p->sinAngle = sinf(p->angle);
    p->cosAngle = cosf(p->angle);
    OrnParticleSystem::Data* data = OrnParticleSystem::DataOf(p);
    data->sizeScale = kSparkSize;
    data->spin = OrnRand_Float(&viewSeed, -kSparkSpin, kSparkSpin);
    data->velocity = d * kSparkSpeed;
    // The spark starts on a sphere round the centre, and its velocity runs back along the same d,
    // hence inwards.
    const OrnVector3 at = centre + d * (kSparkReach * scale.x);
    p->position.x = at.x;
    p->position.y = at.y;
    p->position.z = at.z;
}

void SpaceWarp::Draw() {
    if (Cutscene_AnyActive() || timeLeft <= 0.0f) return;
    // Without a store (a grid below 2, or none to be had) the warp only counts down.
    const int n = gridSize;
    if (n < 2 || !columns) return;
    View* view = View::pCurrentView;
    Material* material = descriptor ? descriptor->material : nullptr;
    if (!view || !material) return;

    // The copy is taken before the grid is drawn, so the patch samples the picture that lies
    // behind it.
    material->CaptureDrawBuffer(0.0f, 0.0f, kCaptureWidth, kCaptureHeight);
    // The material belongs to the descriptor, so its texture matrix is put back at the end. The
    // early returns all lie above this point; a new one below it would leave the identity matrix
    // in place.
    const Matrix saved = material->textureMatrix;
    material->textureMatrix.SetIdentity();
    material->flags |= kMaterialDirty;
    material->Use();

    Matrix m;
    // A facing patch takes the camera's axes and sits at centre. Otherwise placement alone decides
    // where it is drawn, and centre matters only to the sparks.
    if (faceCamera) {
        m = view->cameraMatrix;
        m.SetTranslation(centre);
    } else {
        m = placement;
    }
    OrnPrimitive(kOrnPrimStrip, 16);
    OrnSetMatrix(m);

    const float step = 1.0f / float(n);
    const float w = kWobble * sinf(phase);
    const float half = 50.0f * scale.x;
    // The distance to a corner of a square patch, taken from scale.x alone. With scale.x at 1 it
    // is about 70.7, so 1 - d / rim is 1 at the centre, about 0.29 at the middle of a side and 0
    // in the corner.
    const float rim = sqrtf(2.0f) * half;
    const float fadeStart = kFadeShare * duration;
    // With a duration of 2 the fade starts at 0.6 seconds left, and 0.3 seconds left gives 0.5.
    const float fade = timeLeft <= fadeStart ? timeLeft / fadeStart : 1.0f;

    // The undistorted coordinates of the camera-facing patch run linearly between the screen
    // positions of two opposite corners.
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    if (faceCamera) {
        ScreenUV(view, m.TransformPoint(OrnVector3(-half, -50.0f * scale.y, 0.0f)), &u0, &v0);
        ScreenUV(view, m.TransformPoint(OrnVector3(half, 50.0f * scale.y, 0.0f)), &u1, &v1);
    }
    auto local = [&](int i, int j) {
        return OrnVector3(scale.x * 100.0f * (float(i) * step - 0.5f),
                          scale.y * 100.0f * (float(j) * step - 0.5f), 0.0f);
    };
    // On a facing patch i * step is the same fraction that local uses: column 5 of a grid of 10
    // lies at x = 0 and samples midway between u0 and u1. A placed patch can be seen at an angle,
    // so each of its points is projected by itself.
    auto screen = [&](int i, int j, const OrnVector3& p, float* u, float* v) {
        if (faceCamera) {
            *u = u0 + (u1 - u0) * float(i) * step;
            *v = v0 + (v1 - v0) * float(j) * step;
        } else {
            ScreenUV(view, m.TransformPoint(p), u, v);
        }
    };
    // A ramp that is 0 at index 0 and 1 in the middle; in a grid of 10, index 7 gives 1 - 0.4 =
    // 0.6.
    auto edge = [&](int k) { return 1.0f - fabsf(2.0f * (float(k) * step - 0.5f)); };

    // Stays 1 when no distortion bit is set, which redraws the patch unbent and opaque.
    float alpha = 1.0f;
    for (int j = 0; j + 1 < n; j++) {
        OrnBegin(2 * n);
        for (int i = 0; i < n; i++) {
            for (int second = 0; second < 2; second++) {
                const int row = j + second;
                OrnVector3 p = local(i, row);
                float u, v;
                screen(i, row, p, &u, &v);
                if (type & kShimmer) {
                    // The sign follows the grid row and not second, so two neighbouring strips
                    // shift their shared row the same way in u.
                    u += (row & 1) ? w : -w;
                    if (second) v -= w;
                    alpha = edge(i);
                } else if (type & kRipple) {
                    OrnVector3 e;
                    const float d = Radial(p, &e);
                    // Rings one unit wide push in opposite directions: a distance of 3.4 gives 1,
                    // a distance of 4.2 gives -1.
                    const float sign = (int(d) & 1) ? 1.0f : -1.0f;
                    u += sign * w * e.x;
                    v += sign * w * e.y;
                    alpha = fade * (1.0f - d / rim);
                } else if (type & kJitter) {
                    // The shared row must not be drawn from the random stream twice, or the strips
                    // would tear apart. Its values come from what the previous strip stored for
                    // its second row.
                    if (!second && j >= 1) {
                        u = columns[i].u;
                        v = columns[i].v;
                        alpha = columns[i].alpha;
                    } else {
                        u += OrnRand_Float(&viewSeed, -kJitterReach, kJitterReach);
                        v += OrnRand_Float(&viewSeed, -kJitterReach, kJitterReach);
                        alpha = edge(i) * edge(j) * fade * OrnRand_Float(&viewSeed, 0.25f, 1.0f);
                    }
                } else if (type & kBulge) {
                    OrnVector3 e;
                    const float d = Radial(p, &e);
                    alpha = fade * (1.0f - d / rim);
                    // Here the coordinates stay as they were and the vertex moves outwards
                    // instead, by 0.375 units halfway to the rim.
                    p = p + e * (kBulgeReach * (1.0f - d / rim));
                }
                OrnSetColour(1.0f, 1.0f, 1.0f, alpha);
                OrnSetTexCoord1(u, v);
                OrnSetPosition(p);
                // Written only after this column's first vertex has read the previous strip's
                // record, so one row of records is enough. It is written for all types, which is
                // why Draw insists on the store.
                if (second) columns[i] = Column{u, v, alpha};
            }
        }
        OrnEnd();
    }

    material->textureMatrix = saved;
    material->flags |= kMaterialDirty;
}
