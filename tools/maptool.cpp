#include "tools/maptool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

#include "game/framework/gamestatedata.h"
#include "game/hud/radar.h"
#include "host/png.h"
#include "tools/map/mapdraw.h"
#include "tools/tex/texwriter.h"

static int MapFail(const std::string& message) {
    fprintf(stderr, "disctool: %s\n", message.c_str());
    return 1;
}

// The level and floor of a map material's name: "fx_map" + a level's name, then "_top" for
// the upper floor of a level whose radar switches maps by height.
static bool ParseMapName(const std::string& map, int* level, bool* top, std::string* error) {
    const std::string prefix = "fx_map";
    std::string rest = map.size() > prefix.size() && map.compare(0, prefix.size(), prefix) == 0
                           ? map.substr(prefix.size())
                           : "";
    *top = rest.size() > 4 && rest.compare(rest.size() - 4, 4, "_top") == 0;
    if (*top) rest.resize(rest.size() - 4);
    for (int i = 0; i < kGameLevels; i++)
        if (strcasecmp(rest.c_str(), gLevelNames[i]) == 0) *level = i;
    if (*level < 0) {
        *error = map + " names no level's map (fx_mapNAME or fx_mapNAME_top)";
        return false;
    }
    // The radar maps v from A.z down to B.z in every positional map; the boss levels' records
    // map nothing: those levels show the shared general map whole.
    const MapDimensions& d = gLevelMapDimensions[*level];
    if (d.cornerB.z - d.cornerA.z >= 0.0f) {
        *error = std::string("level ") + gLevelNames[*level] +
                 " has no positional map: its radar shows fx_map_general whole";
        return false;
    }
    // Only a level whose radar takes the upper map somewhere has one.
    if (*top && FrontEnd_Radar_MapEntry(*level, 1e9f) != 1) {
        *error = std::string("level ") + gLevelNames[*level] + " has no upper floor's map";
        return false;
    }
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
    int level = -1;
    bool top = false;
    std::string error;
    if (!ParseMapName(map, &level, &top, &error)) return MapFail(error);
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
    const MapDimensions& d = gLevelMapDimensions[level];
    const mapdraw::Bounds bounds{d.cornerA.x, d.cornerA.z, d.cornerB.x, d.cornerB.z};
    // The floors the radar shows with this map: those whose height picks it.
    const int entry = top ? 1 : 0;
    auto keep = [level, entry](float y) { return FrontEnd_Radar_MapEntry(level, y) == entry; };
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
           out.c_str(), top ? "upper floor's map" : "map", gLevelNames[level], size, size,
           double(bounds.ax), double(bounds.bx), double(bounds.az), double(bounds.bz),
           stats.floorTriangles, stats.floorTexels, double(stats.lowest), double(stats.highest));
    return 0;
}
