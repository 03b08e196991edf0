#include "tools/maptool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

#include "game/framework/gamecodes.h"
#include "game/framework/gamestatedata.h"
#include "game/hud/radar.h"
#include "host/png.h"
#include "tools/map/mapdraw.h"
#include "tools/tex/texwriter.h"

static int MapFail(const std::string& message) {
    fprintf(stderr, "disctool: %s\n", message.c_str());
    return 1;
}

// What a map material's name stands for: the level, the rectangle the radar maps it to, and
// which floors it shows (the upper or lower floor of a level whose radar switches maps by
// height, or every floor for a race or chase map).
struct MapTarget {
    int level = -1;
    bool top = false;
    const MapDimensions* dims = nullptr;
    const char* kind = "map";
};

// "fx_map" + a level's name, then "_top" for the upper floor, "_race" for the race map of a
// level whose radar has one, or "fx_mapw5a_bird" for the bird chase's.
static bool ParseMapName(const std::string& map, MapTarget* t, std::string* error) {
    const std::string prefix = "fx_map";
    std::string rest = map.size() > prefix.size() && map.compare(0, prefix.size(), prefix) == 0
                           ? map.substr(prefix.size())
                           : "";
    auto strip = [&rest](const char* end) {
        const size_t n = strlen(end);
        if (rest.size() <= n || strcasecmp(rest.c_str() + rest.size() - n, end) != 0) return false;
        rest.resize(rest.size() - n);
        return true;
    };
    const bool top = strip("_top"), race = !top && strip("_race"),
               bird = !top && !race && strip("_bird");
    for (int i = 0; i < kGameLevels; i++)
        if (strcasecmp(rest.c_str(), gLevelNames[i]) == 0) t->level = i;
    if (t->level < 0) {
        *error = map + " names no level's map (fx_mapNAME, fx_mapNAME_top, fx_mapNAME_race or "
                       "fx_mapNAME_bird)";
        return false;
    }
    const std::string level = gLevelNames[t->level];
    t->top = top;
    if (race) {
        // The radar's race map: w2a's rectangle in w2a, w3a's own in w3a; no other level has one.
        if (t->level != kLevelW2a && t->level != kLevelW3a) {
            *error = "level " + level + " has no race map";
            return false;
        }
        t->dims = &raceMapDimensions[t->level == kLevelW3a ? 1 : 0];
        t->kind = "race map";
        return true;
    }
    if (bird) {
        if (t->level != kLevelW5a) {
            *error = "level " + level + " has no bird chase map";
            return false;
        }
        t->dims = &birdChaseDimensions;
        t->kind = "bird chase map";
        return true;
    }
    // The radar maps v from A.z down to B.z in every positional map; the boss levels' records
    // map nothing: those levels show the shared general map whole.
    const MapDimensions& d = gLevelMapDimensions[t->level];
    if (d.cornerB.z - d.cornerA.z >= 0.0f) {
        *error = "level " + level + " has no positional map: its radar shows fx_map_general whole";
        return false;
    }
    // Only a level whose radar takes the upper map somewhere has one.
    if (top && FrontEnd_Radar_MapEntry(t->level, 1e9f) != 1) {
        *error = "level " + level + " has no upper floor's map";
        return false;
    }
    t->dims = &d;
    t->kind = top ? "upper floor's map" : "map";
    return true;
}

int Map_Make(char** args, int count) {
    int size = 256;
    std::vector<const char*> paths;
    for (int i = 2; i < count; i++) {
        if (strcmp(args[i], "--size") == 0 && i + 1 < count) {
            char* end = nullptr;
            size = int(strtol(args[++i], &end, 10));
            if (*end != 0) return MapFail(std::string("--size takes a number, not ") + args[i]);
        } else {
            paths.push_back(args[i]);
        }
    }
    if (count < 2 || paths.empty()) return MapFail("map takes OUT, MAP and at least one source");
    const std::string out = args[0], map = args[1];
    MapTarget target;
    std::string error;
    if (!ParseMapName(map, &target, &error)) return MapFail(error);
    const int level = target.level;
    std::vector<mapdraw::Source> sources;
    for (const char* path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return MapFail(std::string(path) + " is unusable: it cannot be read");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        mapdraw::Source s{path, {}};
        cgr::Options options;
        if (!cgr::ParseSource(text, &s.mesh, &options, &error))
            return MapFail(std::string(path) + " is unusable: " + error);
        sources.push_back(std::move(s));
    }
    const MapDimensions& d = *target.dims;
    // The race and chase rectangles lie beside the demo's places: those maps are drawn as the
    // radar's repeating sampler shows them.
    const bool positional = target.dims == &gLevelMapDimensions[level];
    const mapdraw::Bounds bounds{d.cornerA.x, d.cornerA.z, d.cornerB.x, d.cornerB.z, !positional};
    // The floors the radar shows with a level's map: those whose height picks it; a race or
    // chase map shows every floor.
    const int entry = target.top ? 1 : 0;
    std::function<bool(float)> keep;
    if (positional)
        keep = [level, entry](float y) { return FrontEnd_Radar_MapEntry(level, y) == entry; };
    std::vector<u8> rgba;
    mapdraw::Stats stats;
    if (!mapdraw::Draw(sources, map, bounds, size, keep, &rgba, &stats, &error))
        return MapFail(error);
    const bool png = out.size() > 4 && strcasecmp(out.c_str() + out.size() - 4, ".png") == 0;
    if (png) {
        if (!Host_WritePng(out, size, size, rgba.data())) return MapFail("cannot write " + out);
    } else {
        std::vector<u8> file = Tex_MakeTexFile(rgba.data(), size, size, TexFormat::RGB5A3, &error);
        if (file.empty()) return MapFail(map + " is unusable: " + error);
        FILE* f = fopen(out.c_str(), "wb");
        if (!f || fwrite(file.data(), 1, file.size(), f) != file.size() || fclose(f) != 0) {
            if (f) fclose(f);
            remove(out.c_str());
            return MapFail("cannot write " + out);
        }
    }
    printf("%s: %s of level %s, %d x %d texels over x %g to %g, z %g to %g; %d floor triangles "
           "on %d texels, heights %g to %g\n",
           out.c_str(), target.kind, gLevelNames[level], size, size, double(bounds.ax),
           double(bounds.bx), double(bounds.az), double(bounds.bz), stats.floorTriangles,
           stats.floorTexels, double(stats.lowest), double(stats.highest));
    return 0;
}
