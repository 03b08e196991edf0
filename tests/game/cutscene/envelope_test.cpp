// The progress envelope: its edge cases, and curves that break its rules reading only their
// own keys.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "game/cutscene/envelope.h"

namespace {

NyxBasicEnvelope Make(std::initializer_list<NyxBasicEnvelopeKey> keys) {
    NyxBasicEnvelope e;
    // Poison beyond the keys: a read past them shows up as a huge value.
    for (NyxBasicEnvelopeKey& k : e.keys)
        k = {1e30f, 1e30f};
    e.keyCount = int(keys.size());
    int i = 0;
    for (const NyxBasicEnvelopeKey& k : keys)
        e.keys[i++] = k;
    return e;
}

TEST(Envelope, Values) {
    const NyxBasicEnvelope none = Make({});
    const NyxBasicEnvelope identity = Make({{0, 0}, {1, 1}});
    const NyxBasicEnvelope hold = Make({{0, 0}, {0.5f, 1}, {1, 1}});
    const NyxBasicEnvelope steps = Make({{0, 0.2f}, {0.25f, 0.4f}, {0.5f, 0.9f}, {1, 0.7f}});
    struct Case {
        const NyxBasicEnvelope* env;
        float t;
        float value;
    } cases[] = {
        {&none, -1.0f, 0.0f},      {&none, 0.5f, 0.0f},     {&none, 2.0f, 0.0f},
        {&identity, 0.25f, 0.25f}, {&identity, 0.0f, 0.0f}, {&identity, 1.0f, 1.0f},
        {&hold, 0.25f, 0.5f},      {&hold, 0.5f, 1.0f},     {&hold, 0.75f, 1.0f},
        {&hold, 1.0f, 1.0f},       {&steps, -3.0f, 0.2f},   {&steps, 7.0f, 0.7f},
        {&steps, 0.25f, 0.4f}, // exactly on an inner key: that key's value
        {&steps, 0.5f, 0.9f},      {&steps, 0.75f, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.env->GetValue(c.t), c.value, 1e-6f) << "t " << c.t;
    EXPECT_FLOAT_EQ(steps.GetValue(NAN), 0.2f);
}

TEST(Envelope, CurvesBreakingTheRulesReadOnlyTheirKeys) {
    // One key; a first time above 0; a last time below 1; a count above the room.
    const NyxBasicEnvelope one = Make({{0.5f, 3.0f}});
    const NyxBasicEnvelope late = Make({{0.4f, 2.0f}, {1.0f, 4.0f}});
    const NyxBasicEnvelope early = Make({{0.0f, 2.0f}, {0.6f, 4.0f}});
    NyxBasicEnvelope many = Make({{0, 0}, {1, 1}});
    many.keyCount = 99;
    for (int i = 2; i < kEnvelopeMaxKeys; i++)
        many.keys[i] = {1.0f, 1.0f};
    struct Case {
        const NyxBasicEnvelope* env;
        float t;
        float value;
    } cases[] = {
        {&one, 0.0f, 3.0f},   {&one, 0.2f, 3.0f},   {&one, 0.7f, 3.0f},  {&one, 1.0f, 3.0f},
        {&late, 0.2f, 2.0f},  {&late, 0.7f, 3.0f},  {&late, 1.0f, 4.0f}, {&early, 0.3f, 3.0f},
        {&early, 0.8f, 4.0f}, {&early, 1.0f, 4.0f}, {&many, 0.5f, 0.5f}, {&many, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.env->GetValue(c.t), c.value, 1e-6f) << "t " << c.t;
}

} // namespace
