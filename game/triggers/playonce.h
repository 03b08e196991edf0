// Play-once controllers: a level event that must happen only once per saved game embeds one.
// It names one flag of the save block's play-once field and tests and sets it there, so the
// flag outlives the level, a restart and a save and load.
#pragma once

class OrnIniLine;

class PlayOnceController {
  public:
    // Automatic ids restart with every level: level number x 100 + 100 + the count so far.
    static void PrepareForLevelLoad();
    static int AllocatePlayOnceID();

    void Init() { playOnceId = -1; }
    // "PlayOnce" (LoadLine) or "PlayOnce2" (LoadLine2) with a non-zero value takes an
    // automatic id; "PlayOnceID" sets the id directly. True when the line was one of these.
    bool LoadLine(const OrnIniLine& line);
    bool LoadLine2(const OrnIniLine& line);

    bool HasPlayed() const;
    void Play();
    // True the first time, and then never again for the same flag.
    bool TestAndPlay();

    int playOnceId; // flag number, -1: not limited

    static int nextID;

  private:
    bool Load(const OrnIniLine& line, const char* autoName);
};
