// What the sound checks hear of one tone in a mono sound at 32 kHz: its strength about a
// moment, its mean strength over a stretch, and when its bursts start.
//
// The strength is read through a 100 ms Blackman window, narrow enough in frequency that a
// steady tone 50 Hz away reads below a thousandth of its own strength. A tone counts as heard
// where it stands well above the median of a ring of frequencies about it (100..1000 Hz
// either side): broad noise, and the spray of frequencies about another tone's abrupt start
// or end (which falls off slowly, as one over the distance), lift the whole ring and not one
// frequency of it.
#pragma once

#include <cstddef>
#include <vector>

// The mono samples (the mean of the two channels) of a 16-bit stereo WAV file's bytes, read
// after its 44-byte header.
std::vector<double> Wav_Mono(const std::vector<unsigned char>& file);

// Half the amplitude of the tone `hz` in the 100 ms about sample `centre` (a steady sine of
// amplitude A reads A / 2); samples outside the sound count as silence.
double Wav_ToneStrength(const std::vector<double>& mono, size_t centre, double hz);

// The median strength of the ring of frequencies 150..1000 Hz either side of `hz` at the
// same moment.
double Wav_RingStrength(const std::vector<double>& mono, size_t centre, double hz);

// What the tone must reach to stand clear of its near neighbours' spill at the same moment: two
// fifths of the strongest 50 Hz either side, a tenth of the strongest 100 Hz either side.
double Wav_NeighbourMask(const std::vector<double>& mono, size_t centre, double hz);

// The mean strength of the tone over the windows centred from one time to another (seconds).
double Wav_MeanToneStrength(const std::vector<double>& mono, double from, double to, double hz);

// When each burst of the tone starts (seconds). A burst begins where the tone reads above 50
// and ten times its ring; it lasts while it reads above 25 and four times its ring, through
// dips shorter than 80 ms, so that one sound is one burst. Its start is where it first
// reached half the strength of its first 100 ms: the sound's own onset, however loud.
std::vector<double> Wav_BurstTimes(const std::vector<double>& mono, double hz);
