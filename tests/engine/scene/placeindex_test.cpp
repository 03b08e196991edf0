// The index of receivers by place on its own: for clouds of props and many questions (points
// inside and outside the grid, radii from a fraction of a cell to most of the grid), every prop
// that the walk's place test takes must be among the candidates. Props are put just inside the
// sphere of some questions, in every direction, where a grid's cells are cut by the sphere's
// edge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/placeindex.h"
#include "engine/scene/prop.h"

namespace {

class IndexedProp : public OrnProp {
  public:
    Matrix own;
};

// The walk's place test, in its arithmetic.
bool WalkNear(const Matrix& m, const OrnVector3& at, float radius) {
    float dx = m.m[3][0] - at.x, dy = m.m[3][1] - at.y, dz = m.m[3][2] - at.z;
    return !(dx * dx + dy * dy + dz * dz >= radius * radius);
}

struct Lcg {
    u32 state;
    float Unit() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
    float In(float lo, float hi) { return lo + (hi - lo) * Unit(); }
};

struct Layout {
    const char* name;
    int props;
    float spanX, spanZ; // the cloud's size; 0 puts every prop on one line or point
    float edgeShare;    // the share of the props put just inside some question's sphere
};

TEST(PlaceIndexTest, EveryPropThePlaceTestTakesIsACandidate) {
    static const Layout kLayouts[] = {
        {"a square cloud", 1500, 2000.0f, 2000.0f, 0.3f},
        {"a long strip", 800, 6000.0f, 300.0f, 0.3f},
        {"one line along x", 400, 3000.0f, 0.0f, 0.2f},
        {"all on one point", 100, 0.0f, 0.0f, 0.0f},
        {"a few far apart", 40, 50000.0f, 50000.0f, 0.5f},
    };
    static OrnPlaceIndex index; // large: not on the stack
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        Lcg dice{1234u + u32(l.props)};
        // The questions first, so that props can be placed at their spheres' edges.
        struct Question {
            OrnVector3 at;
            float radius;
        };
        std::vector<Question> questions;
        for (int q = 0; q < 300; q++) {
            const float x = dice.In(-0.7f, 0.7f) * (l.spanX + 100.0f);
            const float z = dice.In(-0.7f, 0.7f) * (l.spanZ + 100.0f);
            const float span = std::fmax(std::fmax(l.spanX, l.spanZ), 100.0f);
            const float radius =
                span * (q % 3 == 0 ? dice.In(0.001f, 0.05f) : dice.In(0.05f, 0.6f));
            questions.push_back({OrnVector3(x, dice.In(-50.0f, 50.0f), z), radius});
        }
        std::vector<IndexedProp> props(size_t(l.props));
        std::vector<OrnProp*> list;
        for (int i = 0; i < l.props; i++) {
            IndexedProp& p = props[size_t(i)];
            p.own.SetIdentity();
            OrnVector3 at(dice.In(-0.5f, 0.5f) * l.spanX, dice.In(-30.0f, 30.0f),
                          dice.In(-0.5f, 0.5f) * l.spanZ);
            if (dice.Unit() < l.edgeShare) {
                // Just inside a question's sphere, at a random bearing and height.
                const Question& q = questions[size_t(i) % questions.size()];
                const float bearing = dice.In(0.0f, 6.2831853f), dy = dice.In(-0.3f, 0.3f);
                const float flat = q.radius * std::sqrt(1.0f - dy * dy) * 0.99999f;
                at = OrnVector3(q.at.x + flat * std::cos(bearing), q.at.y + dy * q.radius,
                                q.at.z + flat * std::sin(bearing));
            }
            p.own.SetTranslation(at);
            p.matrix = &p.own;
            list.push_back(&p);
        }
        PlaceIndex_Build(&index, list.data(), l.props, nullptr);
        int asked = 0, taken = 0;
        for (const Question& q : questions) {
            u64 bits[kPlaceIndexWords] = {};
            if (!PlaceIndex_Candidates(index, q.at, q.radius, bits)) continue;
            asked++;
            for (int i = 0; i < l.props; i++) {
                if (!WalkNear(props[size_t(i)].own, q.at, q.radius)) continue;
                taken++;
                ASSERT_TRUE((bits[i >> 6] >> (i & 63)) & 1)
                    << "prop " << i << " is within " << q.radius << " of (" << q.at.x << ", "
                    << q.at.z << ") but not a candidate";
            }
        }
        // The questions were answered by the index, and reached props.
        EXPECT_GT(asked, 100);
        EXPECT_GT(taken, l.props / 10);
    }
}

} // namespace
