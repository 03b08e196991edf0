// The hero's state table: the 26 behaviour states' names, as traces print them, and the
// operations (Init, Deinit, Update) of each row, which the behaviour files define.
#include "game/hero/dorvin.h"

// Ties each behaviour state to a name for traces and to the member functions that run it, through
// two constant arrays that share one index. Entry 13, for example, is "Shimmy" here and the row of
// ShimmyInit, ShimmyDeinit and ShimmyUpdate below. A new state therefore goes in at the same
// position in both arrays, and its number has to agree. The compiler rejects too many entries, but
// with too few it quietly fills the end with nulls, and it can't notice two that are swapped.
const char* const kDorvinStateNames[kDorvinStateCount] = {
    "(none)",
    "Idle",
    "Walking",
    "Jumping",
    "Falling",
    "Driving",
    "Wrestle",
    "PushPull",
    "MiniGameIdle",
    "CutsceneTransition",
    "WalkToClimb",
    "Climbing",
    "ClimbingPullUp",
    "Shimmy",
    "ShimmyPullUp",
    "VenusTrapGrab",
    "VenusTrapThrow",
    "Paralyzed",
    "Swing",
    "RideFlyingFox",
    "MiniGame3BBoulder",
    "RideMineCart",
    "BubbleRoll",
    "CheatFlight",
    "GustBuster",
    "Die",
    "DieWait",
};

// The state table. Rows without operations are filled as their behaviours are built.
#define DORVIN_STATE(i, d, u)                                                                      \
    {                                                                                              \
        static_cast<ImmediateFSM<Character>::StateFn>(i),                                          \
            static_cast<ImmediateFSM<Character>::StateFn>(d),                                      \
            static_cast<ImmediateFSM<Character>::StateFn>(u), nullptr                              \
    }
// Keeps index 0 occupied for "(none)", so that Idle starts at 1 in both arrays. Both macros are
// undefined after the table, as they serve nothing else.
#define DORVIN_EMPTY_STATE                                                                         \
    { nullptr, nullptr, nullptr, nullptr }
// The operations are members of Dorvin, but the machine is typed for Character, so each pointer is
// cast down to the base's type. The language allows calling such a pointer only on an object that
// really is a Dorvin, and nothing checks this at run time. A null marks an operation the state
// doesn't have: Driving, Wrestle, MiniGameIdle and DieWait have just an Update. ShimmyPullUp has
// no Deinit, so anything its Init sets up that must be undone needs another place to undo it.
const ImmediateFSM<Character>::State dorvinStates[kDorvinStateCount] = {
    DORVIN_EMPTY_STATE,                                                                 // 0 (none)
    DORVIN_STATE(&Dorvin::IdleInit, nullptr, &Dorvin::IdleUpdate),                      // 1 Idle
    DORVIN_STATE(&Dorvin::WalkingInit, &Dorvin::WalkingDeinit, &Dorvin::WalkingUpdate), // 2
    DORVIN_STATE(&Dorvin::JumpingInit, &Dorvin::JumpingDeinit, &Dorvin::JumpingUpdate), // 3
    DORVIN_STATE(&Dorvin::FallingInit, &Dorvin::FallingDeinit, &Dorvin::FallingUpdate), // 4
    DORVIN_STATE(nullptr, nullptr, &Dorvin::DrivingUpdate),                             // 5
    DORVIN_STATE(nullptr, nullptr, &Dorvin::WrestleUpdate),                             // 6
    DORVIN_STATE(&Dorvin::PushPullInit, &Dorvin::PushPullDeinit, &Dorvin::PushPullUpdate),     // 7
    DORVIN_STATE(nullptr, nullptr, &Dorvin::MiniGameIdleUpdate),                               // 8
    DORVIN_STATE(&Dorvin::CutsceneTransitionInit, nullptr, &Dorvin::CutsceneTransitionUpdate), // 9
    DORVIN_STATE(&Dorvin::WalkToClimbInit, nullptr, &Dorvin::WalkToClimbUpdate),               // 10
    DORVIN_STATE(&Dorvin::ClimbingInit, &Dorvin::ClimbingDeinit, &Dorvin::ClimbingUpdate),     // 11
    DORVIN_STATE(&Dorvin::ClimbingPullUpInit, nullptr, &Dorvin::ClimbingPullUpUpdate),         // 12
    DORVIN_STATE(&Dorvin::ShimmyInit, &Dorvin::ShimmyDeinit, &Dorvin::ShimmyUpdate),           // 13
    DORVIN_STATE(&Dorvin::ShimmyPullUpInit, nullptr, &Dorvin::ShimmyPullUpUpdate),             // 14
    DORVIN_STATE(&Dorvin::VenusTrapGrabInit, nullptr, &Dorvin::VenusTrapGrabUpdate),           // 15
    DORVIN_STATE(&Dorvin::VenusTrapThrowInit, nullptr, &Dorvin::VenusTrapThrowUpdate),         // 16
    DORVIN_STATE(&Dorvin::ParalyzedInit, &Dorvin::ParalyzedDeinit, &Dorvin::ParalyzedUpdate),  // 17
    DORVIN_STATE(&Dorvin::SwingInit, &Dorvin::SwingDeinit, &Dorvin::SwingUpdate),              // 18
    DORVIN_STATE(&Dorvin::RideFlyingFoxInit, &Dorvin::RideFlyingFoxDeinit,
                 &Dorvin::RideFlyingFoxUpdate), // 19
    DORVIN_STATE(&Dorvin::MiniGame3BBoulderInit, &Dorvin::MiniGame3BBoulderDeinit,
                 &Dorvin::MiniGame3BBoulderUpdate), // 20
    DORVIN_STATE(&Dorvin::RideMineCartInit, &Dorvin::RideMineCartDeinit,
                 &Dorvin::RideMineCartUpdate), // 21
    DORVIN_STATE(&Dorvin::BubbleRollInit, &Dorvin::BubbleRollDeinit,
                 &Dorvin::BubbleRollUpdate), // 22
    DORVIN_STATE(&Dorvin::CheatFlightInit, &Dorvin::CheatFlightDeinit,
                 &Dorvin::CheatFlightUpdate), // 23
    DORVIN_STATE(&Dorvin::GustBusterInit, &Dorvin::GustBusterDeinit,
                 &Dorvin::GustBusterUpdate),                     // 24
    DORVIN_STATE(&Dorvin::DieInit, nullptr, &Dorvin::DieUpdate), // 25
    DORVIN_STATE(nullptr, nullptr, &Dorvin::DieWaitUpdate),      // 26
};
#undef DORVIN_STATE
#undef DORVIN_EMPTY_STATE
