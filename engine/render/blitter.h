// Blitters: arrays of simple records drawn straight into the graphics pipe. Each draw
// operation is called on the first record of an array with the number of records. The
// caller makes the material current first, except for untextured rectangles.
#pragma once

class Blitter_Line3D {
  public:
    float start[3];
    float end[3];
    float startColour[4];
    float endColour[4];
    void Draw(int count, float unused);
};

class Blitter_Particle {
  public:
    float position[3];
    float colour[4];
    float halfSize;
    unsigned int frame;
    float rotation;
    void Draw(int count);
    void DrawFrames(int count, float frameWidth);
};

class Blitter_Image {
  public:
    float left, top, right, bottom;
    float depth;
    float ua, va, ub, vb;
    float colour[4];
    void Draw(int count, float scale);
};

class Blitter_UntexturedImage {
  public:
    float left, top, right, bottom;
    float depth;
    unsigned int colour; // red in the lowest byte, alpha (0..128, 128 opaque) in the top byte
    void Draw(int count);
};

class Blitter_TriStrip {
  public:
    float position[3];
    float colour[4];
    float u, v;
    void Draw(int count, float unused);
};

class Blitter_TriFan {
  public:
    float position[3];
    float colour[4];
    float u, v;
    void Draw(int count, float unused);
    void Draw2D(int count, float unused);
};

// Number of blits drawn since start-up.
extern int pCounterBlitsDrawn;
void Blitter_InitModule();
// The texture coordinates of a particle's corners (left-top, right-top, left-bottom,
// right-bottom) turned by a rotation about (0.5, 0.5).
void Blitter_RotatedCorners(float rotation, float uv[4][2]);
// The untextured alpha (0..128 scale) as a byte, limited to 255.
unsigned char Blitter_UntexturedAlpha(unsigned int colour);
