// The messages the action figures exchange with the hero, the boss that owns them and the
// level machines that make them. Each payload follows the id in its stored order; a field
// marked "answer" is written by the receiver for the sender. The figure's hit on a character
// (25) is the hero's message (game/framework/heromessages.h); the machines' placement (24) is
// the spawners' (game/props/breakables/spawner.h).
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"
#include "engine/scene/prop.h"
#include "game/props/breakables/spawner.h"

class ZorVan;

enum ZorVanMessageId {
    kMsgZorVanDie = 8,           // bare: dies unless already dead or breaking
    kMsgZorVanWake = 22,         // bare: out of the boss's hand into Attack
    kMsgZorVanAttack = 23,       // Message_ZorVanAttack
    kMsgZorVanHitOwner = 26,     // bare, to the owner: a thrown figure struck a character
    kMsgZorVanKilled = 27,       // Message_ZorVanKilled, to the owner
    kMsgTavikMagnetised = 28,    // Message_TavikMagnetised, figure to boss
    kMsgPropel = 29,             // Message_Propel
    kMsgZorVanClingUpdate = 113, // bare: a clinging figure places itself on its spot's node
};

// 23: sent to attack, its home moved to the attack position; with the move-off flag it first
// runs off the platform it stands on.
struct Message_ZorVanAttack : OrnMessage {
    OrnVector4 position;
    u8 moveOff = 0;
    Message_ZorVanAttack() : OrnMessage{kMsgZorVanAttack} {}
};

// 27: the figure has died or broken.
struct Message_ZorVanKilled : OrnMessage {
    ZorVan* figure = nullptr;
    Message_ZorVanKilled() : OrnMessage{kMsgZorVanKilled} {}
};

// 28: asked of the bosses near a blasted figure; a charged boss answers with its charge and
// the world position of its neck.
struct Message_TavikMagnetised : OrnMessage {
    u8 magnetised = 0;   // answer
    float charge = 0.0f; // answer
    OrnVector4 neck;     // answer
    Message_TavikMagnetised() : OrnMessage{kMsgTavikMagnetised} {}
};

// 29: thrown by the boss from the origin along the direction (x, vertical part, z; w is not
// read) at the speed; with the leap flag it tumbles, without it flies straight at the hero.
struct Message_Propel : OrnMessage {
    OrnVector4 origin;
    OrnVector4 direction;
    float speed = 0.0f;
    u8 leap = 0;
    Message_Propel() : OrnMessage{kMsgPropel} {}
};
