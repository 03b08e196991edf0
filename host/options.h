// The launcher's host options. Everything that is not a host option (all arguments after
// "--", and arguments not starting with "--") is the game's own command line.
#pragma once
#include <string>
#include <vector>

#include "host/host.h"

enum HostOptionsResult { kHostOptionsRun, kHostOptionsHelp, kHostOptionsError };

HostOptionsResult Host_ParseOptions(int argc, const char* const* argv, HostSettings& settings,
                                    std::vector<std::string>& gameArgs, std::string& error);
const char* Host_OptionsHelp();
// Fills the defaults that depend on the machine: the disc beside the program, the card and
// host folders in the user's data folder, headless when no display exists.
void Host_DefaultSettings(HostSettings& settings, const char* programPath);
// Checks, before the first frame, that what the options name can be used: the disc folder
// exists, the output files can be written, the input script is a file, the card folders are
// or can become folders, and screenshots fall inside --frames. False with the reason in
// `error` (the launcher then leaves with status 2).
bool Host_CheckSettings(const HostSettings& settings, std::string& error);

// Whether an archive file can be opened by the game's file layer; false with the reason in
// `why` (the file layer's own format knowledge, given by the launcher).
typedef bool (*HostArchiveCheck)(const std::string& path, std::string& why);
// Whether the disc folder holds the game's data: one of the archives the game starts from
// (Data_GC.zfa, Patch_GC.zfa, Update_GC.zfa, letter case ignored) as a readable file that
// `opens` (when given) accepts. A folder without any is not the game's disc. `why` (when
// given) receives what is wrong with the main archive: "Data_GC.zfa missing", or its name
// and the reason `opens` gave.
bool Host_DiscHasGameData(const std::string& discDir, HostArchiveCheck opens = nullptr,
                          std::string* why = nullptr);
