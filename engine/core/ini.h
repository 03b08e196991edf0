// The ini text format: a parsed file is one block holding a line array (child blocks
// nested through sub-line indices), a table of data-item string ids and a pool of strings
// stored once each. Readers walk it with a cursor and read typed values from its lines.
#pragma once
#include "console/types.h"
#include "engine/core/math/vector.h"

class OrnIni;

enum {
    kIniNoId = 0xFFFF,
    kIniFlagNoEmptyLines = 1, // drop empty and comment-only lines
    kIniFlagNoComma = 4,      // only spaces separate items
    kIniFileNameMax = 32,
};

class OrnIniLine {
  public:
    s16 dataCount; // -1: the terminator at the end of every block
    u16 sectionId;
    u16 fieldId;
    u16 firstData;
    s16 subLineIndex; // first line of the child block, -1 for none
    u16 maskId;
    OrnIni* owner;

    const char* GetSectionName() const;
    const char* GetFieldName() const;
    const char* GetMaskName() const;
    bool IsField(const char* name) const;

    const char* GetString(int i) const;
    int GetInt(int i) const;
    float GetFloat(int i) const;
    int GetFlag(int i) const;
    bool GetBool(int i) const { return GetFlag(i) != 0; }
    OrnVector3 GetVector3(int i) const;

    bool AsString(int i, const char** out) const;
    bool AsInt(int i, int* out) const;
    bool AsFloat(int i, float* out) const;
    bool AsFlag(int i, int* out) const;
    bool AsBool(int i, bool* out) const;
    bool AsVector3(int i, OrnVector3* out) const;
    bool AsVector4(int i, OrnVector4* out) const;

    bool LoadBool(const char* name, bool* out, int i = 0) const;
    bool LoadInt(const char* name, int* out, int i = 0) const;
    bool LoadFloat(const char* name, float* out, int i = 0) const;
    bool LoadString(const char* name, const char** out, int i = 0) const;
    bool LoadVector3(const char* name, OrnVector3* out, int i = 0) const;
    bool LoadVector4(const char* name, OrnVector4* out, int i = 0) const;

    int GetNmbrOfSubLines();

  private:
    bool HasItem(int i) const { return i >= 0 && i < dataCount; }
};

class OrnIni {
  public:
    u8* strings;
    u16* dataIndices;
    OrnIniLine* lines; // the parse result: one block starting here
    char fileName[kIniFileNameMax];
    int lineCount;
    int size;
    OrnIniLine* currentLine;
    const char* mask;
    bool binary;   // the loaded file is not text (FileSys_IsText); its lines are what parsed
    bool unclosed; // the text ended inside a block ("{" without its "}"): a file cut off

    // Loads and parses a file through the archives; false (and no lines) when it is missing.
    bool Init(const char* name, int flags = 0, const char* maskName = nullptr);
    // Parses text already in memory (length bytes, or up to a NUL).
    void ParseData(const char* text, int length, int flags);
    void Deinit();
    static void Warning(const char* text);
    // Whether a file read as sections has any to read: false, with the one warning for an
    // unusable file ("NAME is unusable: WHAT; RESULT"), when it is not text or has no section.
    bool HasSections(const char* result);

    OrnIniLine* GetLine() { return currentLine; }
    OrnIniLine* GetLine(OrnIniLine* line) { return currentLine = line; }
    OrnIniLine* GetFirstLine();
    OrnIniLine* GetNextLine();
    OrnIniLine* GetNextLine(OrnIniLine* line);
    OrnIniLine* PeekNextLine();
    OrnIniLine* PeekNextLine(OrnIniLine* line);
    OrnIniLine* GetSubLine();
    OrnIniLine* GetSubLine(OrnIniLine* line);
    OrnIniLine* GotoLine(const char* section, const char* field);

    // The pool string of an id, or null for kIniNoId.
    const char* String(u16 id) const {
        return id == kIniNoId ? nullptr : reinterpret_cast<const char*>(strings) + size_t(id) * 4;
    }
    // Whether the cursor operations pass over the line (its mask differs from the ini's).
    bool IsMaskedOut(const OrnIniLine* line) const;
};
