// The shatter effect: a model's fragment sub-objects (names beginning "f_") are hidden while
// it is whole; when it shatters every other sub-object is hidden and the fragments fly with
// their own velocity and spin under gravity and damping, bounce on (or sink into) the ground
// that collision rays find, and the model fades out before the effect ends. A pool of 500
// objects and a live list of 60 running shatters last for one level.
#pragma once
#include "console/types.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"

class Model;

enum { kShatterPoolSize = 500, kShatterLiveMax = 60 };

struct PieceStruct {
    Matrix matrix; // installed as the sub-object's local matrix
    OrnVector3 offset;
    OrnVector3 velocity;
    QuatRotation spin;
    OrnVector3 planeNormal;
    OrnVector3 planePoint;
    int subObject;
    int state; // bit 0 sinks on contact, bit 1 flying
    u8 unused[8];
};

enum { kPieceSinks = 1, kPieceFlying = 2 };

class NyxShatter {
  public:
    u32 sinkMask;
    PieceStruct* pieces;
    PieceStruct* firstPiece;
    PieceStruct* piecesEnd;
    PieceStruct* planeCursor;
    OrnVector3 origin;
    Model* model;
    OrnVector3 gravity;
    float timer;
    float gravityMagnitude;
    float restitution;
    float damping;
    int unusedWord;
    u32 enableMasks[2];
    int queryTag;
    int keepSubObject;
    float lifetime;
    u8 useLiveList;
    u8 active;
    u8 fade;
    // Every sub-object's enable bit saved at activation (the two masks above hold only the
    // first 64); lies in the pieces block.
    u32* enableBits;
    int enableWords;

    void Explode(OrnVector3* push, float spin, float speed);
    bool Activate();
    void Update();
    void Draw();
    void Reset();
    OrnVector3 GetLocalFragmentPosition(int i) const;
    float GetRadius(const PieceStruct* piece) const;
    void SetInitialGroundPlane();
    void SetHitPlane(PieceStruct* piece);
    int PieceCount() const { return int(piecesEnd - firstPiece); }

    // Helpers shared with the module functions.
    void ResetPieces();
    void RestoreEnables();
    void RemoveFromLiveList();
};

void NyxShatter_Init();
void NyxShatter_Deinit();
NyxShatter* NyxShatter_Add(Model* m, float gravity, float restitution, float lifetime,
                           float damping);
void NyxShatter_Update();
void NyxShatter_Draw();
// Running shatters on the live list (tests read it).
int NyxShatter_LiveCount();
