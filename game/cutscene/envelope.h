// The progress envelope: a piecewise-linear curve over [0, 1] that shapes how a camera node
// or an actor path is travelled while its bar runs. Stored inline in its owner with room for
// ten (time, value) keys.
#pragma once

enum { kEnvelopeMaxKeys = 10 };

struct NyxBasicEnvelopeKey {
    float time;
    float value;
};

class NyxBasicEnvelope {
  public:
    int keyCount; // 0 to kEnvelopeMaxKeys
    NyxBasicEnvelopeKey keys[kEnvelopeMaxKeys];

    // The curve's value at t (clamped into [0, 1]); 0 without keys. Keys that break the
    // curve's rules (one key, a first time above 0, a last below 1) are held at the first
    // and last key: only the stored keys are ever read.
    float GetValue(float t) const;
};
