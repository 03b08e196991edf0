// The prop swapper's switches that other modules read. While `textureMode` is 1, textures
// created for models are not loaded at once: the swapper reloads them with the model.
#pragma once

class OrnPropSwapper {
  public:
    static int textureMode;
};
