/*
 * Packs host files into one archive image that is built whole in memory. Zfa_CollectFiles walks a
 * folder and gives the list; Zfa_Write sorts its own copy by archive name, checks the names, then
 * appends each file's data while filling its table entry, so data and table share one order. The
 * output file is opened only after all inputs have been read.
 */
#include "tools/zfawriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/archive.h"
#include "engine/core/endian.h"
#include "engine/core/str.h"

// The product wraps at 32 bits by unsigned arithmetic. An empty file gives the start value.
uint32_t Zfa_Stamp(const std::vector<uint8_t>& data) {
    uint32_t h = 2166136261u; // FNV-1a
    for (uint8_t b : data)
        h = (h ^ b) * 16777619u;
    return h;
}

static bool Walk(const std::string& dir, const std::string& prefix,
                 std::vector<ZfaSourceFile>* files, std::string* error) {
    DIR* d = opendir(dir.c_str());
    if (!d) {
        *error = "cannot read folder " + dir;
        return false;
    }
    // The names are gathered and the folder closed before any recursion, so only one folder is
    // open at a time however deep the tree is.
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    // readdir promises no order; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string path = dir + "/" + n;
        struct stat st;
        // An entry that stat cannot reach, such as a dangling link, is passed over without an
        // error.
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!Walk(path, prefix + n + "/", files, error)) return false;
        } else if (S_ISREG(st.st_mode)) {
            files->push_back(ZfaSourceFile{prefix + n, path});
        }
    }
    return true;
}

bool Zfa_CollectFiles(const std::string& dir, std::vector<ZfaSourceFile>* files,
                      std::string* error) {
    return Walk(dir, "", files, error);
}

static bool ReadAll(const std::string& path, std::vector<uint8_t>* data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool Zfa_Write(const std::string& out, std::vector<ZfaSourceFile> files, std::string* error) {
    if (files.empty()) {
        *error = "no files to pack";
        return false;
    }
    // Also brings names that differ only in case side by side, so the check below need only
    // compare neighbours.
    std::sort(files.begin(), files.end(), [](const ZfaSourceFile& a, const ZfaSourceFile& b) {
        return Str_CompareIgnoreCase(a.name.c_str(), b.name.c_str()) < 0;
    });
    for (size_t i = 0; i < files.size(); i++) {
        // A shorter name leaves at least one zero behind it in the zero-filled entry.
        if (files[i].name.size() >= size_t(kZfaNameMax)) {
            *error = "name longer than 31 characters: " + files[i].name;
            return false;
        }
        if (i > 0 && Str_CompareIgnoreCase(files[i - 1].name.c_str(), files[i].name.c_str()) == 0) {
            *error = "two files differ only in letter case: " + files[i].name;
            return false;
        }
    }
    if (files.size() > size_t(kZfaMaxEntries)) {
        *error = "too many files";
        return false;
    }
    std::vector<uint8_t> image;
    std::vector<uint8_t> table(files.size() * kZfaEntryBytes, 0);
    for (size_t i = 0; i < files.size(); i++) {
        std::vector<uint8_t> data;
        if (!ReadAll(files[i].path, &data)) {
            *error = "cannot read " + files[i].path;
            return false;
        }
        size_t offset = image.size();
        if (offset + data.size() > 0x7FFFFFF0u) {
            *error = "archive larger than 2 GB";
            return false;
        }
        image.insert(image.end(), data.begin(), data.end());
        // Keeps the next offset aligned: 100 bytes grow to 131 & ~31 = 128. The entry below still
        // records the unpadded size.
        image.resize((image.size() + 31) & ~size_t(31), 0);
        uint8_t* e = &table[i * kZfaEntryBytes];
        std::copy(files[i].name.begin(), files[i].name.end(), e);
        WriteLE32(e + 36, uint32_t(data.size()));
        WriteLE32(e + 44, uint32_t(offset));
        WriteLE32(e + 48, Zfa_Stamp(data));
    }
    image.insert(image.end(), table.begin(), table.end());
    uint8_t counts[8];
    WriteLE32(counts, uint32_t(files.size()));
    WriteLE32(counts + 4, 0);
    image.insert(image.end(), counts, counts + 8);
    FILE* f = fopen(out.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + out;
        return false;
    }
    bool ok = fwrite(image.data(), 1, image.size(), f) == image.size();
    // fclose stands first so that the file is closed even after a short write; it can also report
    // a failure to flush buffered data.
    ok = fclose(f) == 0 && ok;
    if (!ok) *error = "cannot write " + out;
    return ok;
}
