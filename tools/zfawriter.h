// Writes archives (".zfa") in the console's format: file data at 32-byte aligned offsets,
// then the little-endian entry table sorted by the engine's case-insensitive name order,
// then the counts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ZfaSourceFile {
    std::string name; // name inside the archive, '/' between folders
    std::string path; // host file to read
};

// The stamp of a file: a 32-bit hash of its contents (equal contents, equal stamps).
uint32_t Zfa_Stamp(const std::vector<uint8_t>& data);

// Collects every file below dir (names relative to it).
bool Zfa_CollectFiles(const std::string& dir, std::vector<ZfaSourceFile>* files,
                      std::string* error);

// Writes the archive; false with a message when a name is too long or repeated, a file
// cannot be read, or there are no files.
bool Zfa_Write(const std::string& out, std::vector<ZfaSourceFile> files, std::string* error);
