// PNG files of RGBA pictures (screenshots, and the reference pictures of render tests).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGBA pixels, top row first. Returns false on failure.
bool Host_WritePng(const std::string& path, int width, int height, const uint8_t* rgba);
// Reads a PNG as RGBA, top row first. Returns false when the file is missing or bad.
bool Host_ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba);
