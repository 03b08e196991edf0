#include "game/vehicles/mountable.h"

MountableFace* Mountable_Face(Mountable* mount) {
    return mount;
}
