// Track models built in a test: strips of rail pairs given as their centres, and the faces a
// model's explorer would give for them.
#pragma once
#include <string>
#include <vector>

#include "game/minigames/minecart.h"

namespace minetracktest {

// One sub-object's strip: a rail pair per cross-section along its centres, left rail at
// texture u 0 and right at 1, each cross-section at its own v.
struct StripSpec {
    std::string name;
    std::vector<OrnVector3> centres;
    std::vector<float> v;
    float halfWidth = 20.0f;
};

// The faces of the strips as a model's explorer gives them: each new vertex takes the slot of
// the oldest of the three.
class StripSource : public MineTrackSource {
  public:
    explicit StripSource(std::vector<StripSpec> s) : specs(std::move(s)) {
        for (size_t i = 0; i < specs.size(); i++) {
            const StripSpec& sp = specs[i];
            std::vector<MineTrackFace::Vertex> strip;
            for (size_t j = 0; j < sp.centres.size(); j++) {
                const OrnVector3 w(sp.halfWidth, 0.0f, 0.0f);
                strip.push_back({sp.centres[j] - w, 0.0f, sp.v[j]});
                strip.push_back({sp.centres[j] + w, 1.0f, sp.v[j]});
            }
            const int faces = int(strip.size()) - 2;
            MineTrackFace f{};
            f.subObject = int(i);
            f.facesInStrip = faces;
            for (int k = 0; k < faces; k++) {
                if (k == 0)
                    for (int n = 0; n < 3; n++)
                        Set(&f, n, strip[size_t(n)]);
                else
                    Set(&f, (k + 2) % 3, strip[size_t(k + 2)]);
                all.push_back(f);
            }
        }
    }
    int SubObjectCount() const override { return int(specs.size()); }
    const char* SubObjectName(int i) const override { return specs[size_t(i)].name.c_str(); }
    bool Current(MineTrackFace* out) override {
        if (at >= all.size()) return false;
        *out = all[at];
        return true;
    }
    bool Advance() override { return ++at < all.size(); }

    std::vector<StripSpec> specs;
    std::vector<MineTrackFace> all;
    size_t at = 0;

  private:
    static void Set(MineTrackFace* f, int slot, const MineTrackFace::Vertex& v) {
        f->position[slot] = v.position;
        f->u[slot] = v.u;
        f->v[slot] = v.v;
    }
};

// A straight strip of `quads` quads from `from` along +z, each `step` long, v falling by 1.
inline StripSpec Straight(const std::string& name, const OrnVector3& from, int quads,
                          float step = 100.0f, float vFirst = 10.0f, float vStep = -1.0f) {
    StripSpec s;
    s.name = name;
    for (int j = 0; j <= quads; j++) {
        s.centres.push_back(from + OrnVector3(0.0f, 0.0f, step * float(j)));
        s.v.push_back(vFirst + vStep * float(j));
    }
    return s;
}

} // namespace minetracktest
