// The hero's tests of messages, damage and grabs: the movement fixture plus a line manager
// with lines built in the test, a camera that notes what it is told, and props that note and
// answer the hero's messages.
#pragma once
#include <memory>
#include <vector>

#include "engine/scene/linemanager.h"
#include "game/hud/hud.h"
#include "tests/game/hero/herofixture.h"

namespace herotest {

// Notes the ids, the restart points and the pops it is given; the base camera still acts.
struct RecordingCamera : GameCamera {
    std::vector<int> ids;
    std::vector<OrnVector3> restarts;
    std::vector<OrnVector3> pops; // source, target pairs
    void Message(OrnMessage* m) override {
        ids.push_back(m->id);
        GameCamera::Message(m);
    }
    void Restart(const OrnVector3& p) override {
        restarts.push_back(p);
        GameCamera::Restart(p);
    }
    void PopGameCamera(float dt, float fov, const OrnVector3& s, const OrnVector3& t) override {
        pops.push_back(s);
        pops.push_back(t);
        GameCamera::PopGameCamera(dt, fov, s, t);
    }
};

// A prop that owns lines: notes every message id, the pushes (139) and moves (131) it gets,
// answers 163 with `dangerous`, and moves its matrix by a share of each move request.
struct LineOwner : OrnProp {
    Matrix place = Matrix::identity;
    std::vector<int> heard;
    std::vector<OrnVector3> forces;
    std::vector<OrnVector3> moves;
    bool dangerous = false;
    float moveShare = 1.0f; // 0: a block that refuses to move
    LineOwner() {
        descriptor = nullptr;
        OrnProp::Init();
        matrix = &place;
    }
    void Message(OrnMessage* m) override {
        heard.push_back(m->id);
        if (m->id == kMsgIsDangerous) static_cast<Message_IsDangerous*>(m)->answer = dangerous;
        if (m->id == kMsgApplySwingForce)
            forces.push_back(static_cast<Message_ApplySwingForce*>(m)->force);
        if (m->id == kMsgMove) {
            Message_Move* mv = static_cast<Message_Move*>(m);
            moves.push_back(mv->move);
            place.SetTranslation(place.GetTranslation() + mv->move * moveShare);
        }
    }
    int Count(int id) const {
        int n = 0;
        for (int h : heard)
            n += h == id;
        return n;
    }
};

struct GrabTest : HeroTest {
    NyxLineManager lines;
    RecordingCamera rec;
    std::vector<std::unique_ptr<LineOwner>> owners;

    void SetUp() override {
        HeroTest::SetUp();
        lines.Init(nullptr, nullptr);
        gb.lineManager = &lines;
        rec.descriptor = &cameraType;
        rec.Init();
        rec.LoadDone();
        gb.camera = &rec;
        rec.pSource->pos = OrnVector3(0.0f, 100.0f, 300.0f);
        rec.pTarget->pos = OrnVector3(0.0f, 100.0f, 0.0f);
        ResetHudSliders();
    }
    void TearDown() override {
        ResetHudSliders();
        gb.camera = nullptr;
        rec.Deinit();
        gb.lineManager = nullptr;
        lines.Deinit();
        HeroTest::TearDown();
    }
    // The HUD's lives, battery and weapon panels off, with no switch asked for.
    static void ResetHudSliders() {
        for (HudSliders id : {HUD_LIVES, HUD_BATTERY, HUD_WEAPON})
            Hud_Slider(id)->Init();
    }
    // Whether the HUD's panel of the id was slid on (and with the switch as given) since the
    // last reset; resets it.
    static bool SlidOn(HudSliders id, bool switchValue) {
        HudSlider* s = Hud_Slider(id);
        const bool slid = s->state == HudSlider::kSlidingOn && s->switchRequested == switchValue;
        s->Init();
        return slid;
    }
    // A line through the points with one face normal, on a prop of its own (or none).
    NyxLineProp* Line(std::initializer_list<OrnVector3> pts, u32 types, const OrnVector3& normal,
                      bool owned = true, LineOwner** owner = nullptr) {
        LineOwner* o = nullptr;
        if (owned) {
            owners.push_back(std::make_unique<LineOwner>());
            o = owners.back().get();
        }
        NyxLineProp* r = lines.AddLine(o, int(pts.size()), types, nullptr, o ? &o->place : nullptr);
        NyxLine& line = r->set->lines[0];
        int i = 0;
        float length = 0.0f;
        for (const OrnVector3& p : pts) {
            line.points[i].position = p;
            line.points[i].faceNormal = normal;
            line.points[i].normal = normal;
            if (i > 0) length += (p - line.points[i - 1].position).Magnitude();
            i++;
        }
        line.length = length;
        if (owner) *owner = o;
        return r;
    }
    // One frame with the grab button as given too.
    void FrameGrab(float x, float y, bool jump, bool grab) {
        for (int i = 0; i < kNyxInputButtons; i++)
            pad.previous[i] = pad.current[i];
        pad.current[kDorvinJumpButton] = jump ? 1.0f : 0.0f;
        pad.current[kDorvinGrabButton] = grab ? 1.0f : 0.0f;
        pad.stickX = x;
        pad.stickY = y;
        hero.Update();
    }
};

} // namespace herotest
