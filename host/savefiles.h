// Host files for data the player keeps (memory-card saves): reading whole files, listing a
// folder, and replacing a file safely. A replacement is written to a temporary file beside
// the target, flushed to the disk and then renamed over the target, so that a run killed at
// any moment leaves either the old file or the new one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole file of at most `maxSize` bytes. False (with a reason in `error`) when it
// cannot be read or is larger.
bool Host_ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize,
                   std::string* error);
// Names of the plain files in a folder, sorted. False when the folder cannot be read.
bool Host_ListFolder(const std::string& dir, std::vector<std::string>& names);
// Creates a folder and its missing parents. True when it exists afterwards.
bool Host_MakeFolders(const std::string& dir, std::string* error);
// True when files can be created in the folder; otherwise the reason is in `error`.
bool Host_FolderWritable(const std::string& dir, std::string* error);

// The temporary file used while `path` is being replaced: a hidden name in the same folder.
std::string Host_TempPathFor(const std::string& path);
// First half of a safe replacement: writes and flushes the temporary file of `path`.
bool Host_WriteTempFile(const std::string& path, const void* data, size_t size, std::string* error);
// Second half: renames the temporary file over `path` and flushes the folder. With
// `replace` false the file must be new: when anything stands at `path` the temporary file is
// removed and the commit fails (errno EEXIST), so a file the caller did not know of is never
// written over.
bool Host_CommitTempFile(const std::string& path, std::string* error, bool replace = true);
// Whether anything (file, folder, link) stands at `path`.
bool Host_PathExists(const std::string& path);
// Removes a file; a file that is already gone counts as removed.
bool Host_RemoveFile(const std::string& path, std::string* error);
