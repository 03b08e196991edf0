// disctool: makes archives and packages for a disc, and shows what the engine sees on one.
//
//   disctool pack OUT.zfa DIR          archive of every file below DIR
//   disctool fnt IMAGE.png GLYPHS OUT.fnt OUT.tex
//                                      a font page and its texture from an image and a
//                                      glyph table
//   disctool pkg OUT DIR [LIST]        OUT.bpk (archive) and OUT.pkg (its file list)
//   disctool ls DISCDIR                registered archives and which one serves each name
//   disctool cat DISCDIR NAME          the bytes FileSys_Load returns for NAME
//   disctool ini DISCDIR NAME [--flags N] [--mask NAME]
//                                      the parsed ini: lines, depth, names, typed items
//   disctool gsb OUT.gsb LIST          sound bank from a list of WAV files (soundenc.h)
//   disctool adp OUT.adp IN.wav        streamed music at 48 kHz stereo from a WAV file
//   disctool cgr OUT.cgr SOURCE.txt    a collision file from its OBJ-like source
//   disctool ray DISCDIR FILE.cgr X0 Y0 Z0 X1 Y1 Z1
//                                      the nearest contact of the segment with the file's
//                                      geometry, as the level's collision queries find it
//   disctool tex OUT.tex IN.png [rgb5a3|cmpr]
//                                      a texture (CMPR with its mipmaps)
//   disctool tpl OUT.tpl IN.png        a texture palette file of one 32 x 32 RGB5A3 image
//   disctool mdl OUT.mdl OUT.mdg SOURCE.txt
//                                      a model and its geometry from an OBJ-like source
//   disctool anm OUT.anm OUT.ang SOURCE.txt
//                                      a skeleton and its key frames from a text source
//   disctool cam OUT SOURCE.txt        a cutscene camera file from its text source
//   disctool tq2 DISCDIR NAME.tq2 [FRAME ...]
//                                      a cutscene script as the game reads it, and its
//                                      camera and actors at the frames given
//   disctool map OUT MAP SOURCE.cgr.txt ... [--size N]
//                                      a level's radar map drawn from its zones' floors
//   disctool ui DISCDIR NAME           a layout as a UI system loads and resolves it:
//                                      types, ids, the attributes given, events and targets
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "console/card/card.h"
#include "console/os/os.h"
#include "engine/card/memorycard.h"
#include "engine/core/endian.h"
#include "engine/collision/collision.h"
#include "engine/core/file.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/fx/water.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "host/host.h"
#include "tools/cgr/cgrwriter.h"
#include "tools/cutscenetool.h"
#include "tools/soundenc.h"
#include "host/png.h"
#include "game/level/loadlevel.h"
#include "game/frontend/frontend.h"
#include "game/frontend/levelselect.h"
#include "game/shell/endofgame.h"
#include "tools/fntwriter.h"
#include "tools/maptool.h"
#include "tools/model/modelwriter.h"
#include "tools/qsm/qsmwriter.h"
#include "tools/tex/texwriter.h"
#include "tools/thp/thpwriter.h"
#include "tools/zfawriter.h"
#include "ui/framework/uielements.h"
#include "ui/framework/uisystem.h"
#include "engine/system/system.h"

// The usage: a line per verb (with what it does, continued lines indented under it).
static const char kUsage[] =
    "usage: disctool VERB ARGUMENTS...  (disctool --help prints this)\n"
    "  pack OUT.zfa DIR                   archive a folder\n"
    "  pkg OUT DIR [LIST]                 a .pkg/.bpk package pair\n"
    "  ls DISCDIR                         what the engine sees, and which archive serves it\n"
    "  cat DISCDIR NAME                   the bytes the engine loads for NAME\n"
    "  ini DISCDIR NAME [--flags N] [--mask NAME]  an ini file as the engine parses it\n"
    "  tex OUT.tex IN.png [rgb5a3|cmpr]   a texture\n"
    "  tpl OUT.tpl IN.png                 the save icon's texture palette\n"
    "  fnt IMAGE.png GLYPHS OUT.fnt OUT.tex  a font page\n"
    "  gsb OUT.gsb LIST                   a sound bank\n"
    "  adp OUT.adp IN.wav                 streamed music\n"
    "  cgr OUT.cgr SOURCE.txt             collision geometry\n"
    "  ray DISCDIR FILE.cgr X0 Y0 Z0 X1 Y1 Z1  the nearest collision hit\n"
    "  mdl OUT.mdl OUT.mdg SOURCE.txt     a model and its geometry\n"
    "  anm OUT.anm OUT.ang SOURCE.txt     a skeleton and its key frames\n"
    "  thp OUT.thp FRAMESDIR IN.wav [FPS]  a movie from JPEG pictures and a WAV file\n"
    "  qsm OUT.qsm SOURCE.txt             water surfaces\n"
    "  map OUT.tex MAP SOURCE.cgr.txt ... [--size N]  a level's radar map drawn from the\n"
    "                                     floors of its zones' collision sources\n"
    "  water DISCDIR NAME.qsm X Y Z [ABOVE BELOW]  the water height under a point\n"
    "  ui DISCDIR NAME.ui                 a UI layout as the game loads it\n"
    "  cam OUT SOURCE.txt                 a cutscene camera file\n"
    "  tq2 DISCDIR NAME.tq2 [FRAME ...]   a cutscene script as the game reads it, and its\n"
    "                                     camera and actors at the frames given\n"
    "  card CARDDIR                       the saves of a card folder as the game reads them\n";

// A disc file named in full ("demo01.qsm") or, as the engine asks for it, without its
// extension ("demo01"): the name without the extension.
static std::string WithoutExtension(const char* name, const char* extension) {
    std::string n = name;
    size_t e = strlen(extension);
    if (n.size() > e && strcasecmp(n.c_str() + n.size() - e, extension) == 0)
        n.resize(n.size() - e);
    return n;
}

static OrnHeap sMainHeap;

// The engine as start-up leaves it: the OS heap over the arena, the main heap, the file
// modules and the archives registered Patch, Update, Data.
static void StartEngine(const char* discDir) {
    HostSettings& s = Host_Settings();
    s.discDir = discDir;
    s.hostDir.clear(); // no host-file fallback: only the disc counts
    s.memMB = 512;
    OSInit();
    Orn_CreateOSHeapOverArena();
    int slots = 256;
    long freeBytes = OSCheckHeap(__OSCurrHeap);
    Orn_StartMainHeap(&sMainHeap, int(freeBytes) - int(sizeof(OrnHeapSlot)) * slots - 4096, slots);
    File_InitModule();
    FileSys_InitModule();
    FileSys_RegisterArchive(File_FileServerFilename("Patch_GC.zfa"), false);
    FileSys_RegisterArchive(File_FileServerFilename("Update_GC.zfa"), false);
    FileSys_RegisterArchive(File_FileServerFilename("Data_GC.zfa"), false);
}

static int Fail(const std::string& message) {
    fprintf(stderr, "disctool: %s\n", message.c_str());
    return 1;
}

static int Pack(const char* out, const char* dir) {
    std::vector<ZfaSourceFile> files;
    std::string error;
    if (!Zfa_CollectFiles(dir, &files, &error) || !Zfa_Write(out, files, &error))
        return Fail(error);
    return 0;
}

// Writes a file; 0 when done, else 1 with a message.
static int WriteFile(const char* path, const std::vector<uint8_t>& data);

static int MakeFont(const char* image, const char* glyphs, const char* fnt, const char* tex) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!Host_ReadPng(image, &w, &h, &rgba)) return Fail(std::string("cannot read ") + image);
    std::ifstream in(glyphs);
    if (!in) return Fail(std::string("cannot read ") + glyphs);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FntTable table;
    std::string error;
    if (!Fnt_ParseTable(text, &table, &error)) return Fail(error);
    for (const FntGlyph& g : table.glyphs)
        if (g.x < 0 || g.y < 0 || g.x + g.w > w || g.y + g.h > h)
            return Fail("glyph " + std::to_string(g.code) + " lies outside the image");
    if (WriteFile(fnt, Fnt_Build(table, w, h)) != 0) return 1;
    std::vector<uint8_t> texture = Tex_MakeTexFile(rgba.data(), w, h, TexFormat::RGB5A3, &error);
    if (texture.empty()) return Fail(error);
    return WriteFile(tex, texture);
}

static int Package(const char* out, const char* dir, const char* listPath) {
    std::vector<ZfaSourceFile> files;
    std::string error;
    if (!Zfa_CollectFiles(dir, &files, &error)) return Fail(error);
    std::vector<std::string> order;
    if (listPath) {
        std::ifstream in(listPath);
        if (!in) return Fail(std::string("cannot read ") + listPath);
        std::string line;
        std::vector<ZfaSourceFile> chosen;
        while (std::getline(in, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos) continue;
            std::string entry = line.substr(start);
            std::string name = entry[0] == '+' ? entry.substr(1) : entry;
            auto it = std::find_if(files.begin(), files.end(), [&](const ZfaSourceFile& f) {
                return Str_CompareIgnoreCase(f.name.c_str(), name.c_str()) == 0;
            });
            if (it == files.end())
                return Fail("listed file not in " + std::string(dir) + ": " + name);
            chosen.push_back(*it);
            order.push_back(entry);
        }
        files = chosen;
    } else {
        for (const ZfaSourceFile& f : files)
            order.push_back(f.name);
    }
    if (!Zfa_Write(std::string(out) + ".bpk", files, &error)) return Fail(error);
    std::string list;
    for (const std::string& n : order)
        list += n + "\r\n";
    FILE* f = fopen((std::string(out) + ".pkg").c_str(), "wb");
    if (!f || fwrite(list.data(), 1, list.size(), f) != list.size()) {
        if (f) fclose(f);
        return Fail(std::string("cannot write ") + out + ".pkg");
    }
    fclose(f);
    return 0;
}

static int List(const char* disc) {
    StartEngine(disc);
    int count = FileSys_GetArchiveCount();
    if (count == 0) return Fail(std::string("no archive on ") + disc);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (int i = 0; i < count; i++) {
        const ZfaTOC* toc = FileSys_GetArchive(i);
        printf("archive %d %s %d entries\n", i, toc->name, toc->entryCount);
        for (int j = 0; j < toc->entryCount; j++) {
            std::string lower = toc->entries[j].name;
            for (char& c : lower)
                c = char(tolower(u8(c)));
            if (seen.insert(lower).second) names.push_back(toc->entries[j].name);
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Str_CompareIgnoreCase(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& n : names) {
        int archive = -1;
        ZfaFileEntry* e = FileSys_FindBestEntry(n.c_str(), &archive);
        printf("%-32s %10d %08x %s\n", e->name, e->size, e->stamp,
               FileSys_GetArchive(archive)->name);
    }
    return 0;
}

static int Cat(const char* disc, const char* name) {
    StartEngine(disc);
    int size = 0;
    void* data = FileSys_Load(name, &size, nullptr, 0);
    if (!data) return Fail(std::string(name) + ": not found");
    if (size > 0 && fwrite(data, 1, size_t(size), stdout) != size_t(size))
        return Fail("write error");
    return 0;
}

static void PrintBlock(OrnIni& ini, int index, int depth) {
    for (int i = index; i < ini.lineCount && ini.lines[i].dataCount != -1; i++) {
        OrnIniLine& l = ini.lines[i];
        printf("%d %*s", depth, depth * 2, "");
        if (const char* s = l.GetSectionName()) printf("section=\"%s\" ", s);
        if (const char* f = l.GetFieldName()) printf("field=\"%s\" ", f);
        if (const char* m = l.GetMaskName()) printf("mask=\"%s\" ", m);
        if (ini.IsMaskedOut(&l)) printf("(masked out) ");
        if (!l.GetSectionName() && !l.GetFieldName()) printf("(empty)");
        for (int k = 0; k < l.dataCount; k++)
            printf("[\"%s\" int=%d float=%g flag=%d] ", l.GetString(k), l.GetInt(k),
                   double(l.GetFloat(k)), l.GetFlag(k));
        printf("\n");
        if (l.subLineIndex >= 0 && depth < 1000) PrintBlock(ini, l.subLineIndex, depth + 1);
    }
}

static int Ini(const char* disc, const char* name, int flags, const char* mask) {
    StartEngine(disc);
    OrnIni ini;
    int bytes = 0;
    if (!FileSys_Exists(name, &bytes) || !ini.Init(name, flags, mask))
        return Fail(std::string(name) + ": not found");
    printf("ini %s: %d lines, %d bytes\n", ini.fileName, ini.lineCount, bytes);
    PrintBlock(ini, 0, 0);
    ini.Deinit();
    return 0;
}

static int WriteFile(const char* path, const std::vector<uint8_t>& data) {
    FILE* f = fopen(path, "wb");
    if (!f || fwrite(data.data(), 1, data.size(), f) != data.size()) {
        if (f) fclose(f);
        fprintf(stderr, "disctool: cannot write %s\n", path);
        return 1;
    }
    fclose(f);
    return 0;
}

static int MakeTexture(const char* out, const char* in, const char* format, bool icon) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!Host_ReadPng(in, &w, &h, &rgba)) return Fail(std::string("cannot read ") + in);
    std::string error;
    std::vector<uint8_t> file;
    if (icon) {
        file = Tex_MakeIconTpl(rgba.data(), w, h, &error);
    } else {
        TexFormat f = TexFormat::RGB5A3;
        if (format && strcmp(format, "cmpr") == 0)
            f = TexFormat::CMPR;
        else if (format && strcmp(format, "rgb5a3") != 0)
            return Fail(std::string("unknown texture format ") + format);
        file = Tex_MakeTexFile(rgba.data(), w, h, f, &error);
    }
    if (file.empty()) return Fail(std::string(in) + ": " + error);
    return WriteFile(out, file);
}

static int Gsb(const char* out, const char* list) {
    std::vector<uint8_t> bank;
    std::string error;
    if (!Gsb_Build(list, bank, error)) {
        fprintf(stderr, "disctool: %s\n", error.c_str());
        return 1;
    }
    return WriteFile(out, bank);
}

static int Adp(const char* out, const char* in) {
    WavData wav;
    std::string error;
    if (!Wav_Read(in, wav, error)) {
        fprintf(stderr, "disctool: %s\n", error.c_str());
        return 1;
    }
    std::vector<int16_t> stereo = wav.samples;
    if (wav.channels == 1) {
        stereo.clear();
        for (int16_t v : wav.samples) {
            stereo.push_back(v);
            stereo.push_back(v);
        }
    }
    return WriteFile(out, Adp_Encode(Wav_Resample(stereo, 2, wav.rate, 48000)));
}

// A movie from the JPEG pictures of a folder (in name order, all of one size) and a WAV.
static int Thp(const char* out, const char* framesDir, const char* wavPath, const char* fps) {
    ThpMovieSource movie;
    if (fps) {
        char* end = nullptr;
        movie.frameRate = strtof(fps, &end);
        if (!end || *end) return Fail(std::string("not a frame rate: ") + fps);
    }
    std::vector<std::string> names;
    if (DIR* dir = opendir(framesDir)) {
        while (dirent* e = readdir(dir)) {
            std::string n = e->d_name;
            std::string lower = n;
            for (char& c : lower)
                c = char(tolower(static_cast<unsigned char>(c)));
            if (lower.size() > 4 &&
                (lower.rfind(".jpg") == lower.size() - 4 ||
                 (lower.size() > 5 && lower.rfind(".jpeg") == lower.size() - 5)))
                names.push_back(n);
        }
        closedir(dir);
    } else {
        return Fail(std::string("cannot read the folder ") + framesDir);
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) return Fail(std::string("no JPEG pictures in ") + framesDir);
    for (const std::string& n : names) {
        std::string path = std::string(framesDir) + "/" + n;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        std::string error;
        if (!Thp_CheckJpeg(jpeg, &w, &h, &error)) return Fail(path + ": " + error);
        if (movie.jpegs.empty()) {
            movie.width = w;
            movie.height = h;
        } else if (w != movie.width || h != movie.height) {
            return Fail(path + ": not the size of the first picture");
        }
        movie.jpegs.push_back(std::move(jpeg));
    }
    WavData wav;
    std::string error;
    if (!Wav_Read(wavPath, wav, error)) return Fail(error);
    if (wav.channels < 1 || wav.channels > 2) return Fail("the sound must be mono or stereo");
    movie.audioChannels = wav.channels;
    movie.audioRate = wav.rate;
    movie.audio = wav.samples;
    std::vector<uint8_t> bytes;
    if (!Thp_Write(movie, &bytes, &error)) return Fail(error);
    return WriteFile(out, bytes);
}

static int Cgr(const char* out, const char* sourcePath) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + sourcePath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cgr::Mesh mesh;
    cgr::Options options;
    std::vector<u8> bytes;
    std::string error;
    if (!cgr::ParseSource(text, &mesh, &options, &error) ||
        !cgr::Write(mesh, options, &bytes, &error))
        return Fail(std::string(sourcePath) + ": " + error);
    FILE* f = fopen(out, "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
        if (f) fclose(f);
        remove(out);
        return Fail(std::string("cannot write ") + out);
    }
    printf("%s: %zu triangles, %zu vertices, %zu bytes\n", out, mesh.triangles.size(),
           mesh.vertices.size(), bytes.size());
    return 0;
}

static bool ParseCoordinate(const char* text, float* out) {
    char* end = nullptr;
    *out = strtof(text, &end);
    return end != text && *end == 0 && std::isfinite(*out);
}

// The zone (or model) name and number from which the collision manager names the file:
// "NAME_allb.cgr" is zone NAME, "NAME_07b.cgr" sub-object 7 of NAME. The name must come
// back unchanged, so that the tool reads exactly the file the game would.
static bool SplitCollisionFileName(const std::string& file, std::string* name, int* number) {
    std::string base = file;
    if (base.size() > 4 && Str_CompareIgnoreCase(base.c_str() + base.size() - 4, ".cgr") == 0)
        base.resize(base.size() - 4);
    size_t cut = base.rfind('_');
    if (cut == std::string::npos || cut == 0 || base.size() - cut < 3) return false;
    std::string suffix = base.substr(cut + 1);
    if (tolower(u8(suffix.back())) != 'b') return false;
    suffix.pop_back();
    if (Str_CompareIgnoreCase(suffix.c_str(), "all") == 0) {
        *number = -1;
    } else {
        if (suffix.size() > 4 ||
            !std::all_of(suffix.begin(), suffix.end(), [](char c) { return isdigit(u8(c)); }))
            return false;
        *number = atoi(suffix.c_str());
    }
    *name = base.substr(0, cut);
    return Str_CompareIgnoreCase(OrnCollision_MangleName(name->c_str(), *number, true),
                                 base.c_str()) == 0;
}

static int Ray(const char* disc, const char* file, char** coordinates) {
    float c[6];
    for (int i = 0; i < 6; i++)
        if (!ParseCoordinate(coordinates[i], &c[i]))
            return Fail(std::string("not a number: ") + coordinates[i]);
    std::string name;
    int number = 0;
    if (!SplitCollisionFileName(file, &name, &number))
        return Fail(std::string(file) +
                    ": not a collision file name (NAME_allb.cgr, NAME_07b.cgr)");
    StartEngine(disc);
    // One collision manager holding the file as its only zone, asked through the module.
    char* zoneNames[1] = {name.data()};
    OrnCollisionManager manager;
    manager.Init(zoneNames, number, 1, nullptr, 1);
    if (manager.ZoneModelCount() == 0) {
        manager.Deinit();
        return Fail(std::string(file) + ": missing or refused");
    }
    OrnCollision_Init();
    OrnCollision_AddManager(&manager);
    OrnCollisionResult r;
    r.Init();
    bool hit = OrnCollision_RayCollide(OrnVector3(c[0], c[1], c[2]), OrnVector3(c[3], c[4], c[5]),
                                       &r, ORN_COLLISION_ALL, 0);
    if (hit)
        // Adding 0 turns a negative zero into 0 for the printout.
        printf("hit point %g %g %g normal %g %g %g flags 0x%08x t %g triangle %u\n",
               double(r.point.x) + 0.0, double(r.point.y) + 0.0, double(r.point.z) + 0.0,
               double(r.normal.x) + 0.0, double(r.normal.y) + 0.0, double(r.normal.z) + 0.0,
               r.flags, double(r.t), r.tri);
    else
        printf("no hit\n");
    manager.Deinit();
    OrnCollision_Deinit();
    return 0;
}

// A model (".mdl", ".mdg") or an animation (".anm", ".ang") from its text source.
static int ModelFiles(bool model, char** args) {
    std::ifstream in(args[2], std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + args[2]);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<u8> first, second;
    std::string error;
    bool ok = model ? mdl::WriteModel(text, &first, &second, &error)
                    : mdl::WriteAnimation(text, &first, &second, &error);
    if (!ok) return Fail(std::string(args[2]) + ": " + error);
    for (int i = 0; i < 2; i++) {
        const std::vector<u8>& data = i == 0 ? first : second;
        std::ofstream out(args[i], std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!out) return Fail(std::string("cannot write ") + args[i]);
    }
    return 0;
}

// A ".qsm" water file from its text source.
static int Qsm(const char* out, const char* sourcePath) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + sourcePath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qsm::Surface surface;
    std::vector<u8> bytes;
    std::string error;
    if (!qsm::ParseSource(text, &surface, &error) || !qsm::Write(surface, &bytes, &error))
        return Fail(std::string(sourcePath) + ": " + error);
    if (WriteFile(out, bytes) != 0) return 1;
    printf("%s: %zu pieces, %zu bytes\n", out, surface.pieces.size(), bytes.size());
    return 0;
}

// The water piece and height the engine's query finds at a point of the disc's "NAME.qsm".
static int Water(const char* disc, const char* name, char** args, int count) {
    float c[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < count; i++)
        if (!ParseCoordinate(args[i], &c[i])) return Fail(std::string("not a number: ") + args[i]);
    StartEngine(disc);
    // The pieces' materials and the drawing module's capture material are made as in a level.
    System_StartModules({kSystemTextures, kSystemMaterials});
    OrnWater_InitModule(32);
    OrnWater_Init(1);
    OrnWater* water = OrnWater::Create(name);
    if (!water) {
        OrnWater_Deinit();
        OrnWater_DeinitModule();
        return Fail(std::string(name) + ".qsm: missing or unusable");
    }
    OrnVector3 p(c[0], c[1], c[2]);
    float height = 0.0f;
    BoundingVolume box;
    u64 handle = OrnWater_GetHandle(p, c[3], c[4]);
    if (handle && OrnWater_GetHeight(p, &height, c[3], c[4], &box)) {
        int piece = int(handle >> 32);
        const WaterSurfaceSubObject& s = water->data->subObjects[piece];
        printf("water piece %d %s type %s height %g\n", piece, s.name,
               s.type ? s.type->name : "(none)", double(height) + 0.0);
    } else {
        printf("no water\n");
    }
    OrnWater_Deinit();
    OrnWater_DeinitModule();
    return 0;
}

// ---- ui: a layout's tree ----

static std::string UiName(const UIObject* o) {
    if (!o) return "(none)";
    return o->id ? o->id : std::string("(") + (o->type ? o->type->name : "?") + ")";
}

// One event, when the layout gave it a message or a target: its message, argument and the
// element its target resolved to.
static void UiEvent(const std::string& pad, const char* name, const UIEvent& e) {
    if (!e.message && !e.target) return;
    printf("%sevent %s -> %s %s", pad.c_str(), name, UiName(e.target).c_str(),
           e.message > 0 && e.message < kUIMessageCount ? UIMessageStrings[e.message] : "None");
    switch (UIMessage_ArgType(e.message)) {
    case kUIArgObject:
        printf(" %s", UiName(e.object).c_str());
        break;
    case kUIArgInt:
        printf(" %d", e.intArg);
        break;
    case kUIArgFloat: {
        float f;
        memcpy(&f, &e.intArg, sizeof(f));
        printf(" %g", double(f));
        break;
    }
    default:
        break;
    }
    printf("\n");
}

static void UiTree(const UIObject* o, int depth) {
    std::string pad(size_t(depth) * 2, ' ');
    printf("%s%s", pad.c_str(), o->type ? o->type->name : "?");
    if (o->id) printf(" %s", o->id);
    printf("\n");
    pad += "  ";
    const Attributes& a = o->attributes;
    if (!o->bVisible) printf("%shidden\n", pad.c_str());
    if (!o->bEnabled) printf("%sdisabled\n", pad.c_str());
    if (a.given & kUIGivenPosition)
        printf("%sposition %g %g %g\n", pad.c_str(), double(a.position.x), double(a.position.y),
               double(a.position.z));
    if (a.given & kUIGivenRotation)
        printf("%srotation %g %g %g\n", pad.c_str(), double(a.rotation.x), double(a.rotation.y),
               double(a.rotation.z));
    if (a.given & kUIGivenScale) printf("%sscale %g\n", pad.c_str(), double(a.scale));
    if (a.given & kUIGivenSize)
        printf("%ssize %g x %g\n", pad.c_str(), double(a.width), double(a.height));
    if (a.given & kUIGivenAlignment) printf("%salignment %d\n", pad.c_str(), int(a.alignment));
    if (a.given & kUIGivenScreenAlignment)
        printf("%sscreenAlignment %d\n", pad.c_str(), int(a.screenAlignment));
    if (a.given & kUIGivenColour)
        printf("%scolour %g %g %g %g\n", pad.c_str(), double(a.colour.x), double(a.colour.y),
               double(a.colour.z), double(a.colour.w));
    UIObject* any = const_cast<UIObject*>(o);
    if (UIText* t = ui_cast<UIText>(any)) {
        if (t->fontName) printf("%sfont %s\n", pad.c_str(), t->fontName);
        if (t->text) printf("%stext \"%s\"\n", pad.c_str(), t->text);
        if (t->stringId >= 0) printf("%sstringId %d\n", pad.c_str(), t->stringId);
    } else if (UIImage* i = ui_cast<UIImage>(any)) {
        if (i->textureName) printf("%stexture %s\n", pad.c_str(), i->textureName);
    } else if (UIModel* m = ui_cast<UIModel>(any)) {
        if (m->modelName) printf("%smodel %s\n", pad.c_str(), m->modelName);
    } else if (UIReference* r = ui_cast<UIReference>(any)) {
        printf("%starget %s\n", pad.c_str(), UiName(r->target).c_str());
    }
    if (UIScreen* s = ui_cast<UIScreen>(any))
        for (int e = 0; e < kUIScreenEvents; e++)
            UiEvent(pad, UIScreen::eventNames[e], s->events[e]);
    if (UIVideoScreen* v = ui_cast<UIVideoScreen>(any)) {
        if (v->videoName) printf("%svideo %s\n", pad.c_str(), v->videoName);
        UiEvent(pad, "OnComplete", v->onComplete);
        UiEvent(pad, "OnButtonPressed", v->onButtonPressed);
    }
    if (UIButton* b = ui_cast<UIButton>(any)) {
        static const char* const names[kUIButtonEvents] = {"OnActivate", "OnSelection",
                                                           "OnDeselection"};
        for (int e = 0; e < kUIButtonEvents; e++)
            UiEvent(pad, names[e], b->events[e]);
    }
    if (UIButtonGroup* g = ui_cast<UIButtonGroup>(any))
        UiEvent(pad, "OnSelectionChanged", g->onSelectionChanged);
    if (o->IsContainer())
        for (const UIObject* c = static_cast<const UIContainer*>(o)->firstChild; c; c = c->next)
            UiTree(c, depth + 1);
}

// The layout loaded into a UI system with the basic types and the game's own (the loading
// screen's, the end of the game's, the front end's and the level select's), its names resolved,
// printed from the system down.
static int Ui(const char* disc, const char* name) {
    StartEngine(disc);
    LoadLevel_RegisterUITypes();
    EndOfGame_RegisterUITypes();
    FrontEnd_RegisterUITypes();
    LevelSelect_RegisterUITypes();
    UISystem* system = static_cast<UISystem*>(UISystem::descriptor.Create());
    if (!system) return Fail("no memory for a UI system");
    system->Init();
    bool loaded = system->Load(name, nullptr);
    if (loaded) {
        system->Resolve();
        UiTree(system, 0);
    }
    system->Deinit();
    UIObject::FreeMemory(system);
    return loaded ? 0 : Fail(std::string(name) + ": missing or unreadable");
}

// One run of the card engine's operation to its end, polled as the frame loop does.
static int FinishCardOperation() {
    for (int i = 0; i < 10000 && OrnMemoryCard_GetStatus(0) == kOrnMemCardBusy; i++) {
        OS_RunWaitPollers();
        OrnMemoryCard_Update();
    }
    return OrnMemoryCard_GetStatus(0);
}

// A card file's comment field (32 bytes) as printable text.
static std::string CommentText(const u8* field) {
    std::string t;
    for (int i = 0; i < 32 && field[i]; i++)
        t += field[i] >= 0x20 && field[i] < 0x7F ? char(field[i]) : '?';
    return t;
}

// The three save slots of a card folder, read through the card engine: the directory scan
// (which also finishes a replacement that was cut short), each save's comment lines, its
// card time stamp, whether its checksum holds, and its block's level, lives and health.
static int Card(const char* cardDir) {
    // Looking at a card makes nothing: the card layer would create a missing folder.
    std::error_code error;
    if (!std::filesystem::is_directory(cardDir, error)) {
        fprintf(stderr, "disctool: %s: no such folder\n", cardDir);
        return 2;
    }
    HostSettings& s = Host_Settings();
    s.cardDir = cardDir;
    s.cardDirB.clear();
    s.discDir = "/nonexistent";
    s.memMB = 64;
    OSInit();
    Orn_CreateOSHeapOverArena();
    int slots = 64;
    long freeBytes = OSCheckHeap(__OSCurrHeap);
    Orn_StartMainHeap(&sMainHeap, int(freeBytes) - int(sizeof(OrnHeapSlot)) * slots - 4096, slots);
    File_InitModule();
    OrnMemoryCard_InitModule();
    OrnMemoryCard_SetAppInfo(nullptr, "", nullptr);
    static OrnMemoryCardFileInfo info[kOrnMemoryCardFiles];
    OrnMemoryCard_GetDirInfo(0, info);
    int status = FinishCardOperation();
    if (status != kOrnMemCardOk)
        return Fail(std::string(cardDir) + ": the card cannot be read (status " +
                    std::to_string(status) + ")");
    for (int file = 0; file < 3; file++) {
        const OrnMemoryCardFileInfo& f = info[file];
        if (!f.exists) {
            printf("slot %d: empty\n", file);
            continue;
        }
        if (f.corrupt) {
            printf("slot %d: damaged\n", file);
            continue;
        }
        // The comment lines, from the file's first block.
        static u8 first[CARD_SECTOR_SIZE];
        std::string title, comment;
        alignas(32) static u8 work[CARD_WORKAREA_SIZE];
        CARDFileInfo fi;
        char name[16];
        snprintf(name, sizeof(name), "Data%d", file);
        if (CARDMount(0, work, nullptr) == CARD_RESULT_READY &&
            CARDOpen(0, name, &fi) == CARD_RESULT_READY) {
            if (CARDRead(&fi, first, CARD_SECTOR_SIZE, 0) == CARD_RESULT_READY) {
                title = CommentText(first + kOrnMemoryCardCommentOffset);
                comment = CommentText(first + kOrnMemoryCardCommentOffset + 32);
            }
            CARDClose(&fi);
        }
        static u8 block[1712];
        OrnMemoryCard_Load(0, file, block, int(sizeof(block)));
        const bool sound = FinishCardOperation() == kOrnMemCardOk;
        printf("slot %d: \"%s\" / \"%s\"\n", file, title.c_str(), comment.c_str());
        const TimerInfo& t = f.time; // the card's month counts from 0
        printf("  time %04d-%02d-%02d %02d:%02d:%02d  crc %s", t.year, t.month + 1, t.day, t.hours,
               t.minutes, t.seconds, sound ? "ok" : "bad");
        if (sound)
            printf("  level %d  lives %d  health %d", ReadBES32(block + 0x58),
                   ReadBES32(block + 0x67C), ReadBES32(block + 0x680));
        printf("\n");
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 2) {
        fputs(kUsage, stderr);
        return 2;
    }
    // The engine's own warnings go to standard error, so that a command's standard output
    // holds only its result (the bytes of "cat", the listing of "ls").
    OS_SetReportToStandardError(true);
    std::string cmd = argv[1];
    if (cmd == "pack" && argc == 4) return Pack(argv[2], argv[3]);
    if (cmd == "fnt" && argc == 6) return MakeFont(argv[2], argv[3], argv[4], argv[5]);
    if (cmd == "tex" && (argc == 4 || argc == 5))
        return MakeTexture(argv[2], argv[3], argc == 5 ? argv[4] : nullptr, false);
    if (cmd == "tpl" && argc == 4) return MakeTexture(argv[2], argv[3], nullptr, true);
    if (cmd == "pkg" && (argc == 4 || argc == 5))
        return Package(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (cmd == "ls" && argc == 3) return List(argv[2]);
    if (cmd == "gsb" && argc == 4) return Gsb(argv[2], argv[3]);
    if (cmd == "adp" && argc == 4) return Adp(argv[2], argv[3]);
    if (cmd == "cat" && argc == 4) return Cat(argv[2], argv[3]);
    if (cmd == "cgr" && argc == 4) return Cgr(argv[2], argv[3]);
    if (cmd == "thp" && (argc == 5 || argc == 6))
        return Thp(argv[2], argv[3], argv[4], argc == 6 ? argv[5] : nullptr);
    if ((cmd == "mdl" || cmd == "anm") && argc == 5) return ModelFiles(cmd == "mdl", argv + 2);
    if (cmd == "ray" && argc == 10) return Ray(argv[2], argv[3], argv + 4);
    if (cmd == "qsm" && argc == 4) return Qsm(argv[2], argv[3]);
    if (cmd == "map" && argc >= 5) return Map_Make(argv + 2, argc - 2);
    if (cmd == "cam" && argc == 4) return Cutscene_MakeCamera(argv[2], argv[3]);
    if (cmd == "tq2" && argc >= 4) {
        StartEngine(argv[2]);
        return Cutscene_Dump(WithoutExtension(argv[3], ".tq2").c_str(), argv + 4, argc - 4);
    }
    if (cmd == "ui" && argc == 4) return Ui(argv[2], argv[3]);
    if (cmd == "card" && argc == 3) return Card(argv[2]);
    if (cmd == "water" && (argc == 7 || argc == 9))
        return Water(argv[2], WithoutExtension(argv[3], ".qsm").c_str(), argv + 4, argc - 4);
    if (cmd == "ini" && argc >= 4) {
        int flags = 0;
        const char* mask = nullptr;
        for (int i = 4; i < argc; i++) {
            if (strcmp(argv[i], "--flags") == 0 && i + 1 < argc)
                flags = atoi(argv[++i]);
            else if (strcmp(argv[i], "--mask") == 0 && i + 1 < argc)
                mask = argv[++i];
            else {
                fputs(kUsage, stderr);
                return 2;
            }
        }
        return Ini(argv[2], argv[3], flags, mask);
    }
    fputs(kUsage, stderr);
    return 2;
}
