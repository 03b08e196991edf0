// The material of an effect, made by name. A material the data do not hold (no texture to
// draw with) is dropped: the effect draws with none, and the first such effect of its kind
// says so once.
#pragma once

class Material;

Material* Effects_CreateMaterial(const char* name, const char* who, bool* warned);
// Makes the material current, or none.
void Effects_UseMaterial(Material* material);
