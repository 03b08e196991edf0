// Sound banks (".gsb"): a header, 96-byte sound records and one block of sample data that
// is copied into audio memory. Banks form a stack: unloading one unloads those after it.
#include <cstring>

#include "console/ar/ar.h"
#include "console/os/os.h"
#include "engine/core/endian.h"
#include "engine/core/filesys.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"
#include "engine/sound/soundinternal.h"

enum { kBankHeaderSize = 32, kBankRecordSize = 96 };

// Checks that a record's samples lie inside the bank's sample data: a record reaching out
// of it would have a voice read audio memory the bank does not own.
static bool RecordIsInside(u32 offset, u8 format, u32 length, u32 samples, u32 sampleSize) {
    if (offset > sampleSize) return false;
    u64 last; // the last byte the voice reads, relative to the sample data
    switch (format) {
    case kSoundFormatPcm8:
    case kSoundFormatPcm16:
        if (length == 0) return true; // nothing to read; refused as unplayable
        last = u64(offset) + length - 1;
        break;
    case kSoundFormatAdpcm:
        if (samples == 0) return true;
        last = u64(offset) + (samples - 1) / 14 * 8 + 1 + ((samples - 1) % 14) / 2;
        break;
    default:
        return true; // never played
    }
    return last < sampleSize;
}

// Checks that a record inside its bank can play.
static bool RecordIsPlayable(const SoundInfo& info, u32 offset) {
    if (info.rate == 0) return false;
    switch (info.format) {
    case kSoundFormatPcm8:
        return info.length != 0;
    case kSoundFormatPcm16:
        return info.length >= 2 && !(offset & 1);
    case kSoundFormatAdpcm:
        return info.samples != 0;
    default:
        return false;
    }
}

static void ReadAdpcm(const u8* p, SoundInfo& info) {
    for (int i = 0; i < 8; i++) {
        info.adpcm.a[i][0] = ReadBE16(p + i * 4);
        info.adpcm.a[i][1] = ReadBE16(p + i * 4 + 2);
    }
    info.adpcm.gain = ReadBE16(p + 32);
    info.adpcm.pred_scale = ReadBE16(p + 34);
    info.adpcm.yn1 = ReadBE16(p + 36);
    info.adpcm.yn2 = ReadBE16(p + 38);
    info.adpcmLoop.loop_pred_scale = ReadBE16(p + 40);
    info.adpcmLoop.loop_yn1 = ReadBE16(p + 42);
    info.adpcmLoop.loop_yn2 = ReadBE16(p + 44);
}

int Sound_LoadBankFromMemory(const void* bank, int, u32 size) {
    const u8* b = static_cast<const u8*>(bank);
    if (!b || size < kBankHeaderSize) {
        OSReport("Sound: bank too short for its header\n");
        return 0;
    }
    u32 count = ReadBE32(b + 4);
    u32 sampleSize = ReadBE32(b + 8);
    u64 needed = kBankHeaderSize + u64(count) * kBankRecordSize + sampleSize;
    if (needed > size) {
        OSReport("Sound: bank of %u sounds and %u sample bytes is longer than its %u bytes\n",
                 count, sampleSize, size);
        return 0;
    }
    if (count > u32(kSoundMaxSounds - numSoundsLoaded)) {
        OSReport("Sound: bank of %u sounds does not fit the table (%d loaded of %d)\n", count,
                 numSoundsLoaded, kSoundMaxSounds);
        return 0;
    }
    u32 limit = soundMemoryBase + kSoundAramEnd;
    if (sampleSize > limit - soundMemoryCurrentAddress) {
        OSReport("Sound: bank's %u sample bytes do not fit audio memory\n", sampleSize);
        return 0;
    }

    // Samples without sounds could never be unloaded (no sound id names the bank).
    if (count == 0 && sampleSize != 0) {
        OSReport("Sound: bank of %u sample bytes and no sounds refused\n", sampleSize);
        return 0;
    }
    // A record whose samples leave the bank refuses the whole bank before anything changes.
    for (u32 i = 0; i < count; i++) {
        const u8* r = b + kBankHeaderSize + i * kBankRecordSize;
        if (!RecordIsInside(ReadBE32(r + 32), r[48], ReadBE32(r + 40), ReadBE32(r + 36),
                            sampleSize)) {
            char name[32];
            memcpy(name, r, 31);
            name[31] = '\0';
            OSReport("Sound: sound \"%s\" lies outside its bank's samples; bank refused\n", name);
            return 0;
        }
    }

    int bankId = numSoundsLoaded + 1;
    u32 bankStart = soundMemoryCurrentAddress;
    const u8* samples = b + kBankHeaderSize + count * kBankRecordSize;
    for (u32 i = 0; i < count; i++) {
        const u8* r = b + kBankHeaderSize + i * kBankRecordSize;
        SoundInfo& info = soundList[++numSoundsLoaded];
        memset(&info, 0, sizeof(info));
        memcpy(info.name, r, 31); // at most 31 characters, always terminated
        info.name[31] = '\0';
        u32 offset = ReadBE32(r + 32);
        info.samples = ReadBE32(r + 36);
        info.length = ReadBE32(r + 40);
        info.rate = ReadBE16(r + 44);
        info.format = r[48];
        info.loop = r[49];
        ReadAdpcm(r + 50, info);
        info.aramAddress = bankStart + offset;
        info.bankStart = bankStart;
        info.playing = 0;
        if (!RecordIsPlayable(info, offset)) {
            OSReport("Sound: sound \"%s\" has no playable samples inside its bank\n", info.name);
            info.format = 0;
        }
    }

    // Copy the samples into audio memory, polling the transfer to its end.
    while (ARGetDMAStatus()) {
    }
    ARCallback old = ARRegisterDMACallback(nullptr);
    DCFlushRange(const_cast<u8*>(samples), sampleSize);
    ARStartDMA(ARAM_DIR_MRAM_TO_ARAM, uintptr_t(samples), soundMemoryCurrentAddress, sampleSize);
    while (ARGetDMAStatus()) {
    }
    ARRegisterDMACallback(old);
    soundMemoryCurrentAddress += sampleSize;
    return bankId;
}

int Sound_UnloadBank(int bank) {
    if (bank < 1 || bank > numSoundsLoaded) return 0;
    for (int id = 1; id <= numSoundsLoaded; id++) {
        // Back to where the bank's samples began, never to an address taken from the file.
        if (id == bank) soundMemoryCurrentAddress = soundList[id].bankStart;
        if (id < bank) continue;
        for (SoundVoice& s : voiceList)
            if (s.voice && s.soundId == id) Sound_Stop(s.handle);
    }
    for (int id = bank; id <= numSoundsLoaded; id++)
        soundList[id].name[0] = '\0';
    numSoundsLoaded = bank - 1;
    return 0;
}

int Sound_GetID(const char* name) {
    if (!name || !*name) return -1;
    for (int id = 1; id <= numSoundsLoaded; id++)
        if (Str_CompareIgnoreCase(soundList[id].name, name) == 0) return id;
    return -1;
}

int Sound_NumSoundsLoaded() {
    return numSoundsLoaded;
}

int Sound_LoadBank(const char* name, int unused) {
    if (!name) return 0;
    int size = 0;
    void* bank = FileSys_Load(Str_Printf("%s.gsb", name), &size, nullptr, 0);
    if (!bank) {
        OSReport("Sound: no sound bank \"%s.gsb\"\n", name);
        return 0;
    }
    int id = Sound_LoadBankFromMemory(bank, unused, u32(size));
    Orn_TempFree(bank);
    return id;
}
