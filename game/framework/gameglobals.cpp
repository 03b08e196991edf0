#include "game/framework/gameglobals.h"

GameGlobals gb;
