// How models, animations and textures load while the prop swapper fills a swap group: the
// swapper sets the modes and installs its two hooks when it starts; the loaders only read
// them, so they need nothing of the swapper itself.
#pragma once

class Model;

struct OrnSwapLoadState {
    // 1 while the model of a swappable prop is created: its geometry, key data and textures
    // go to the swap heap and are not reloaded when shared.
    int swapPropMode;
    // 1 while textures are created for a swap group: their texels are not loaded yet.
    int textureMode;
    // Whether a prop type or model name belongs to a swap group (null: none does).
    bool (*isPropSwappable)(const char* name);
    // Told when a model is destroyed, so the swapper forgets it (null: nobody listens).
    void (*modelDestroyed)(Model* model);
};

extern OrnSwapLoadState gSwapLoad;
