#include "game/vehicles/ropeprop.h"

#include "engine/core/globals.h"
#include "engine/scene/linemanager.h"
#include "game/framework/gameglobals.h"
#include "game/framework/heromessages.h"

namespace {
// The rope's pendulum: its stiffness (g / length for a rope of about 300) and damping, per
// second, and the share of a hero's push that turns into swing rate.
const float kRopeStiffness = 7.0f;
const float kRopeDamping = 0.4f;
const float kRopePushShare = 0.04f;
} // namespace

void RopeProp::LoadDone() {
    NyxProp::LoadDone();
    restMatrix = matrix ? *matrix : Matrix::identity;
    MeasureLines();
}

void RopeProp::OnPropSwapIn() {
    NyxProp::OnPropSwapIn();
    MeasureLines();
}

void RopeProp::MeasureLines() {
    // A model line has no stored length; the rope's own is the sum of its segments, so the
    // lengths above and below a grip can be told.
    NyxLineManager* lines = gb.lineManager;
    if (!lines || !lines->propHead.next) return;
    for (NyxLineProp* r = lines->propHead.next; r != &lines->propHead; r = r->next) {
        if (r->prop != this || !r->set) continue;
        for (int l = 0; l < r->set->lineCount; l++) {
            NyxLine& line = r->set->lines[l];
            float total = 0.0f;
            for (int i = 0; i + 1 < line.pointCount; i++)
                total += (line.points[i + 1].position - line.points[i].position).Magnitude();
            line.length = total;
        }
    }
}

void RopeProp::Reset() {
    NyxProp::Reset();
    swing = swingRate = OrnVector3(0.0f, 0.0f, 0.0f);
    if (matrix) *matrix = restMatrix;
}

void RopeProp::Update() {
    const float dt = gUpdateTimeDelta;
    if (dt > 0.0f) {
        swingRate.x += (-kRopeStiffness * swing.x - kRopeDamping * swingRate.x) * dt;
        swingRate.z += (-kRopeStiffness * swing.z - kRopeDamping * swingRate.z) * dt;
        swing.x += swingRate.x * dt;
        swing.z += swingRate.z * dt;
    }
    if (matrix) {
        Matrix turn;
        turn.SetIdentity();
        turn.SetRotationPYR(OrnVector3(swing.x, 0.0f, swing.z));
        Matrix m;
        m.Multiply(&turn, &restMatrix);
        m.SetTranslation(restMatrix.GetTranslation());
        *matrix = m;
    }
    if (model) model->SetLocalToWorldDirty();
    NyxProp::Update();
}

void RopeProp::Message(OrnMessage* msg) {
    if (msg->id != kMsgApplySwingForce) {
        NyxProp::Message(msg);
        return;
    }
    // The force in the rope's rest axes: a push along +z swings it about +x, along +x about -z.
    const OrnVector3 f = static_cast<Message_ApplySwingForce*>(msg)->force;
    const OrnVector3 local(Dot(f, restMatrix.GetXAxis()), 0.0f, Dot(f, restMatrix.GetZAxis()));
    swingRate.x += kRopePushShare * local.z;
    swingRate.z -= kRopePushShare * local.x;
}
