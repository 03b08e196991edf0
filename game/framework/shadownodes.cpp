/*
 * Holds constant tables that say which model nodes cast a drop shadow, one table per kind of
 * character, with a half-width and an intensity for each node. The rows name nodes instead of
 * numbering them, and each starts with the index kDropShadowNoNode, so a list must look its names
 * up on a model before it can use an index. The tables are const and shared, so resolved indexes
 * have to be kept elsewhere. Including the header matters here: its extern declarations give these
 * const arrays external linkage, which C++ otherwise denies them.
 */
#include "game/framework/shadownodes.h"

// Name, half-width, intensity; the index is resolved when a list is set up.
#define SHADOW_NODE(name, size, alpha)                                                             \
    { name, size, alpha, kDropShadowNoNode }
// The null name is the only mark of a table's length, because the header declares the arrays
// without a size; new rows go before it.
#define SHADOW_END                                                                                 \
    { nullptr, 0.0f, 0.0f, kDropShadowNoNode }

// The hands differ on purpose of the data: Hand_R has 30.000002 and 0.3, Hand_L only 20 and 0.2.
const DropShadowNode gDorvinShadowNodes[] = {
    SHADOW_NODE("Chest", 30.000002f, 0.25f), SHADOW_NODE("Foot_L", 25.0f, 0.25f),
    SHADOW_NODE("Foot_R", 25.0f, 0.25f),     SHADOW_NODE("Hand_L", 20.0f, 0.2f),
    SHADOW_NODE("Hand_R", 30.000002f, 0.3f), SHADOW_END,
};

const DropShadowNode gRuskoShadowNodes[] = {
    SHADOW_NODE("Body", 35.0f, 0.5f),     SHADOW_NODE("Head", 20.0f, 0.3f),
    SHADOW_NODE("Neck_04", 20.0f, 0.3f),  SHADOW_NODE("Foot_B_L", 15.0f, 0.2f),
    SHADOW_NODE("Foot_B_R", 15.0f, 0.2f), SHADOW_NODE("Foot_F_L", 15.0f, 0.2f),
    SHADOW_NODE("Foot_F_R", 15.0f, 0.2f), SHADOW_END,
};

// Close to the enemy table but not interchangeable with it: "root" is in lower case and the hands
// are exactly 15.
const DropShadowNode gSumoShadowNodes[] = {
    SHADOW_NODE("root", 35.0f, 0.5f),   SHADOW_NODE("Foot_L", 20.0f, 0.3f),
    SHADOW_NODE("Foot_R", 20.0f, 0.3f), SHADOW_NODE("Hand_L", 15.0f, 0.2f),
    SHADOW_NODE("Hand_R", 15.0f, 0.2f), SHADOW_END,
};

// The right side has a hand row, the left has none; the nozzle row carries the same values as
// Z_HandR.
const DropShadowNode gDorvinBotShadowNodes[] = {
    SHADOW_NODE("Z_Chest", 100.0f, 0.6f),     SHADOW_NODE("Z_Foot_L", 30.0f, 0.4f),
    SHADOW_NODE("Z_Foot_R", 30.0f, 0.4f),     SHADOW_NODE("Z_ForeArmNozzle", 60.0f, 0.3f),
    SHADOW_NODE("Z_Clavical_L", 60.0f, 0.4f), SHADOW_NODE("Z_Clavical_R", 60.0f, 0.4f),
    SHADOW_NODE("Z_ForeArm_L", 50.0f, 0.3f),  SHADOW_NODE("Z_ForeArm_R", 50.0f, 0.3f),
    SHADOW_NODE("Z_HandR", 60.0f, 0.3f),      SHADOW_END,
};

// The forearms are wider than the hands but fainter, 100 at 0.2 against 60 at 0.3.
const DropShadowNode gVexobotShadowNodes[] = {
    SHADOW_NODE("z_Bot_Chest", 200.0f, 0.6f),    SHADOW_NODE("z_Bot_FootL", 60.0f, 0.3f),
    SHADOW_NODE("z_Bot_FootR", 60.0f, 0.3f),     SHADOW_NODE("z_Bot_HandL", 60.0f, 0.3f),
    SHADOW_NODE("z_Bot_HandR", 60.0f, 0.3f),     SHADOW_NODE("z_Bot_foreArmL", 100.0f, 0.2f),
    SHADOW_NODE("z_Bot_foreArmR", 100.0f, 0.2f), SHADOW_END,
};

// The hands' size is 15.000001 (0x41700001), not 15.
const DropShadowNode gEnemyStaticShadowNodes[] = {
    SHADOW_NODE("Root", 35.0f, 0.5f),
    SHADOW_NODE("Foot_L", 20.0f, 0.3f),
    SHADOW_NODE("Foot_R", 20.0f, 0.3f),
    SHADOW_NODE("Hand_L", 0x1.e00002p+3f, 0.2f),
    SHADOW_NODE("Hand_R", 0x1.e00002p+3f, 0.2f),
    SHADOW_END,
};

const DropShadowNode gZorVanStaticShadowNodes[] = {
    SHADOW_NODE("Pelvis", 25.0f, 0.5f),    SHADOW_NODE("Toe_L", 10.0f, 0.3f),
    SHADOW_NODE("Toe_R", 10.0f, 0.3f),     SHADOW_NODE("Forearm_L", 10.0f, 0.2f),
    SHADOW_NODE("Forearm_R", 10.0f, 0.2f), SHADOW_END,
};

// The hexadecimal literal is 1.875 plus one last-place bit, times 16, the same float as
// 30.000002f.
const DropShadowNode gSecurityBotStaticShadowNodes[] = {
    SHADOW_NODE("Body", 40.0f, 0.5f),
    SHADOW_NODE("Forearm_L", 0x1.e00002p+4f, 0.3f), // 30.000002, not 30
    SHADOW_NODE("Forearm_R", 0x1.e00002p+4f, 0.3f),
    SHADOW_END,
};

// The hands are the float just above 30 (30.000002), not 30.
const DropShadowNode gScienceBotStaticShadowNodes[] = {
    SHADOW_NODE("Body", 40.0f, 0.5f),
    SHADOW_NODE("hand_L", 30.000002f, 0.3f),
    SHADOW_NODE("hand_R", 30.000002f, 0.3f),
    SHADOW_END,
};
