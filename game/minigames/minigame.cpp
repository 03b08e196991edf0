#include "game/minigames/minigame.h"

#include "game/framework/gameglobals.h"

MiniGameFace* MiniGame_Face() {
    return gb.miniGame;
}
