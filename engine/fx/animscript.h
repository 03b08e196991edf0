// Animation scripts: a ".bad" ini file names the animations one skeleton can play (frame
// range, cycle mode, root motion, timed events and sound events). Parsed scripts are kept in
// a pool of 256 templates shared by name and counted by reference. An OrnAnimScript plays one
// script: it selects an entry, advances it by the frame time, blends from the entry before,
// poses the skeleton and reports the events crossed during the last step.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

class Animation;
class Model;

enum {
    kAnimScriptTemplates = 256,
    kAnimScriptNameMax = 32, // with the NUL
};

// Cycle modes of an entry.
enum : u8 { kAnimCycleStop = 0, kAnimCycleLoop = 1, kAnimCycleRebound = 2 };

// Player state bits.
enum : u32 {
    kAnimStateEnded = 1,
    kAnimStateWrapped = 2,
    kAnimStateBlending = 4,
    kAnimStateEaseOut = 8,
};

// SetAnim flags.
enum {
    kSetAnimKeepPos = 1,
    kSetAnimBlendRunning = 2,
    kSetAnimRestart = 4,
    kSetAnimEaseOut = 8,
    kSetAnimKeepTween = 16,
};

struct OrnAnimEvent {
    char* name;
    s16 start;
    s16 end;
    s16 id; // -1 until InitEvents numbers it
};

struct OrnAnimSoundEvent {
    char* name;
    s16 frame;
};

struct OrnAnim {
    char* name;
    s16 length; // summed end - start of the range lines
    s16 unused;
    u8 cycle;
    u8 lve; // root motion
    s16 start;
    s16 end;
    s16 eventCount;
    OrnAnimEvent* events;
    s16 soundEventCount;
    OrnAnimSoundEvent* soundEvents;
    int reserved;
};

// The head of a parsed script block; the entries, events, sound events and string pool
// follow it in the same block.
struct OrnAnimScriptData {
    char* meshName;
    char* skeletonName;
    s16 entryCount;
    OrnAnim* entries;
};

struct OrnAnimScriptTemplate {
    char name[kAnimScriptNameMax];
    int refCount;
    int dataSize;
    OrnAnimScriptData* data;
};

struct OrnAnimScript_LVECalc {
    float fromPos, toPos;
    float wrapFrom, wrapTo;
    bool wrapped;
};

struct OrnAnimScript_AnimInfo {
    OrnAnim* anim;
    float pos;  // 0 at the start frame, 1 at the end frame
    float rate; // 30 / (end - start); 0 when start equals end
    u32 state;

    // One step of the entry; true when a stop entry reached its end.
    bool Animate(float speed, OrnAnimScript_LVECalc* calc);
};

class OrnAnimScript {
  public:
    OrnAnimScriptTemplate* scriptTemplate = nullptr;
    Model* model = nullptr;
    Animation* animation = nullptr;
    OrnAnimScript_AnimInfo previous = {};
    OrnAnimScript_AnimInfo current = {};
    float tween = 0.0f;
    float tweenRate = 0.0f;
    float speed = 1.0f;
    OrnVector4 lveRootPos = OrnVector4(0, 0, 0, 0);
    bool lveActive = false;
    int lastFrame = -1;
    int frame = 0;
    int loopCount = 0;
    u64 eventMask = 0;

    OrnAnimScript() = default;

    bool Init(const char* name);
    bool Init(OrnAnimScript* other);
    void Deinit();
    // Null when the script does not exist (a player without a script has no mesh or
    // skeleton to make a model from).
    static OrnAnimScript* Create(const char* name);
    void Destroy();
    void SetAnimation(Animation* a) { animation = a; }

    OrnAnim* GetAnim(const char* name) const;
    OrnAnim* GetAnim(int index) const;
    bool Exists(const char* name) const { return GetAnim(name) != nullptr; }
    const char* GetMeshName() const;
    const char* GetAnimName() const;
    const char* GetName() const;
    void GetStartAndEnd(const OrnAnim* anim, short* start, short* end) const;

    void SetAnim(OrnAnim* anim, float speed, float blendTime, int flags);
    OrnVector4 Animate(Animation* a, int node);
    void Apply(Animation* a, int node);
    void JumpToPos(float pos);
    void SetCurrentFrame(float frame, bool keep);
    int GetCurrentFrame() const;
    void SetLVEAnim(OrnAnim* anim, OrnAnim* reference, float unused);
    void InitEvents(const char* const* names);
    bool CheckEvent(int id) const;
    const char* GetSoundEvent(int n) const;
    float GetCurrentTweenAmount() const { return tween; }

  private:
    void Reset();
    void CheckEvents();
};

// Creates the template pool (start-up) and installs the scene's animation-script entries.
void OrnAnimScript_InitModule();
// Forgets every parsed template: the pool is as before the start.
void OrnAnimScript_DeinitModule();
// Templates in use (tests read it).
int OrnAnimScript_TemplateCount();
// Parses ".bad" text into one block from the current heap; null with a warning when no
// memory. Bad lines are skipped with a warning; the block is never written past.
OrnAnimScriptData* OrnAnimScript_Parse(const char* text, int length, const char* fileName,
                                       int* dataSize);

// Plain operations for the scene's service table (the prop players use them).
OrnAnimScript* OrnAnimScript_SceneCreate(const char* name);
void OrnAnimScript_SceneDestroy(OrnAnimScript* script);
Model* OrnAnimScript_SceneModel(OrnAnimScript* script);
const char* OrnAnimScript_SceneName(OrnAnimScript* script);
OrnAnim* OrnAnimScript_SceneGetAnim(OrnAnimScript* script, const char* name);
void OrnAnimScript_SceneSetAnim(OrnAnimScript* script, OrnAnim* anim, float speed, float blendTime,
                                int flags);
void OrnAnimScript_SceneJumpToPos(OrnAnimScript* script, float pos);
OrnVector4 OrnAnimScript_SceneAnimate(OrnAnimScript* script, Animation* a, int node);
