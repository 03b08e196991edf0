/*
 * Splits the joined command line into named parameters and answers queries about them without
 * regard to case. InitFromString copies and cuts the line in place, ParseArgument fills the first
 * free slot for each piece, and lookups scan the slots in order. Names and values point into that
 * copy, so parsing again replaces the text behind pointers returned earlier.
 */
#include "engine/core/cmdline.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/str.h"

OrnCommandLine gCommandLine;

// Writable arrays rather than literals, because a parameter's value is a char pointer without
// const.
static char sOn[] = "+";
static char sOff[] = "-";

void OrnCommandLine::InitFromString(const char* source) {
    count = 0;
    for (auto& p : params)
        p = OrnCommandLineParam{nullptr, nullptr};
    text[0] = '\0';
    if (!source) return;
    // Split a copy: the joined line is as long as main's buffer at most.
    strncpy(text, source, kMaxLine - 1);
    text[kMaxLine - 1] = '\0';
    char* line = text;
    char* slash = strchr(line, '/');
    // When the first slash on the line starts a double slash, everything from there on is dropped.
    if (slash && slash[1] == '/') *slash = '\0';
    char* p = line;
    while (*p) {
        char* space = strchr(p, ' ');
        if (space) *space = '\0';
        ParseArgument(p);
        if (!space) break;
        // Two spaces in a row give an empty argument, which still takes a slot; NextUnknown passes
        // over it.
        p = space + 1;
    }
}

void OrnCommandLine::ParseArgument(char* text) {
    OrnCommandLineParam* slot = nullptr;
    for (auto& p : params) {
        if (!p.name) {
            slot = &p;
            break;
        }
    }
    if (!slot) return; // a seventeenth parameter is dropped
    // The first separator decides: "a=5" gives a the value 5, "a-" turns it off, and "a-b=3" gives
    // a the value "b=3".
    char* sep = strpbrk(text, "-+= ");
    if (!sep) {
        // A bare name is its own value, which GetParameter recognises and answers with "+".
        slot->value = text;
    } else if ((sep[0] == '+' || sep[0] == '-') && sep[1] == '\0') {
        slot->value = sep[0] == '+' ? sOn : sOff;
        *sep = '\0';
    } else {
        slot->value = sep + 1;
        *sep = '\0';
    }
    slot->name = text;
    count++;
}

const char* OrnCommandLine::GetParameter(const char* name, bool defaultOn) const {
    for (const auto& p : params) {
        // When a name is given twice, the first one wins.
        if (!p.name || Str_CompareIgnoreCase(p.name, name) != 0) continue;
        if (Str_CompareIgnoreCase(p.value, "-") == 0) return nullptr;
        if (Str_CompareIgnoreCase(p.value, p.name) == 0) return sOn;
        return p.value;
    }
    return defaultOn ? sOn : nullptr;
}

static bool InList(const char* name, const char* const* list) {
    // A null list counts as empty.
    for (; list && *list; list++)
        if (Str_CompareIgnoreCase(*list, name) == 0) return true;
    return false;
}

const char* OrnCommandLine::NextUnknown(const char* const* known, const char* const* known2,
                                        int* from) const {
    for (; *from < kMaxParams; (*from)++) {
        const char* name = params[*from].name;
        if (name && *name && !InList(name, known) && !InList(name, known2))
            return params[(*from)++].name;
    }
    return nullptr;
}

// The engine's own development switches.
static const char* const kEngineSwitches[] = {
    "Water", "Grass", "disablePackages", "outputOrder", "outputPackages", "languageOrder", nullptr};

static void ReportList(const char* const* list) {
    for (; *list; list++)
        OSReport(" %s", *list);
}

int System_ReportUnknownParameters(const char* const* known) {
    int from = 0, count = 0;
    // NextUnknown moves from past each name it returns, so every unknown parameter is reported
    // once and the loop ends.
    while (const char* name = gCommandLine.NextUnknown(known, kEngineSwitches, &from)) {
        OSReport("unknown switch \"%s\" ignored; the known ones:", name);
        ReportList(known);
        ReportList(kEngineSwitches);
        OSReport("\n");
        count++;
    }
    return count;
}

void System_InitCommandLineArgs(const char* line) {
    gCommandLine.InitFromString(line);
}

const char* System_GetCommandLineParameter(const char* name, bool defaultOn) {
    return gCommandLine.GetParameter(name, defaultOn);
}
