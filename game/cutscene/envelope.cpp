// The progress envelope's evaluation.
#include "game/cutscene/envelope.h"

float NyxBasicEnvelope::GetValue(float t) const {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    int n = keyCount;
    if (n > kEnvelopeMaxKeys) n = kEnvelopeMaxKeys;
    if (n <= 0) return 0.0f;
    if (t == 0.0f) return keys[0].value;
    if (t == 1.0f) return keys[n - 1].value;
    int i = 0;
    while (i < n && keys[i].time <= t)
        i++;
    // Before the first key's time, or past the last: hold the nearest end key.
    if (i == 0) return keys[0].value;
    if (i == n) return keys[n - 1].value;
    const NyxBasicEnvelopeKey& a = keys[i - 1];
    const NyxBasicEnvelopeKey& b = keys[i];
    float f = (t - a.time) / (b.time - a.time);
    return a.value * (1.0f - f) + b.value * f;
}
