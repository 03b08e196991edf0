// The development command line: at most 16 named parameters parsed from one joined line.
#pragma once

struct OrnCommandLineParam {
    char* name; // null: free
    char* value;
};

// The parameters point into the instance's own copy of the line, so the caller's line is left
// as it was and a line parsed twice gives the same parameters.

class OrnCommandLine {
  public:
    enum { kMaxParams = 16, kMaxLine = 256 };
    void InitFromString(const char* line);
    void ParseArgument(char* text);
    const char* GetParameter(const char* name, bool defaultOn) const;
    // The first parameter from index *from on with a name that is in neither list (both end with a
    // null), or null; *from is left just past it.
    const char* NextUnknown(const char* const* known, const char* const* known2, int* from) const;

    int count;
    OrnCommandLineParam params[kMaxParams];
    char text[kMaxLine]; // the parsed copy, cut at kMaxLine - 1 characters
};

extern OrnCommandLine gCommandLine;

// Parses the joined line into the global command line (a copy of it: the line is not changed).
void System_InitCommandLineArgs(const char* line);
// A parameter's value: null for off, "+" for on, or its text; a parameter that is not
// given answers "+" when defaultOn is set and null otherwise.
const char* System_GetCommandLineParameter(const char* name, bool defaultOn);
// Says, in one line for each, which parameters are switches neither the engine nor the caller's
// list (ending with a null) knows, naming the known ones; the run goes on. Returns how many.
int System_ReportUnknownParameters(const char* const* known);
