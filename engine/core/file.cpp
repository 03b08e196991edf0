/*
 * Gives out small integer handles for files on the disc or, on development hardware, on the host.
 * A handle is an index into gcFiles, and a position of -1 marks a free record. Disc files opened
 * for asynchronous reading go through three stages: File_Read starts the transfer,
 * File_ReadCallback marks it done, and File_IsBusy delivers the data and releases any bounce
 * buffer. Callers therefore have to poll File_IsBusy before using what they read.
 */
#include "engine/core/file.h"

#include <cstdint>
#include <cstring>

#include "console/hio/hio.h"
#include "console/os/os.h"
#include "console/vi/vi.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"

// Zeroed storage would read as position 0, which means in use, so File_InitModule has to run
// before the first open.
OrnFileRecord gcFiles[kFileMaxOpen];

// Turns a handle into its record, or null when it is out of range or not open; the functions
// taking a handle rely on it to reject stale ones.
static OrnFileRecord* Record(int handle) {
    if (handle < 0 || handle >= kFileMaxOpen || gcFiles[handle].position == -1) return nullptr;
    return &gcFiles[handle];
}

static bool CommandFinished(const OrnFileRecord& r) {
    s32 status = DVDGetCommandBlockStatus(&r.fileInfo.cb);
    return status == DVD_STATE_END || status == DVD_STATE_FATAL_ERROR ||
           status == DVD_STATE_CANCELED;
}

// bounceSize tells who owns readBuffer: above 0 it is a temporary block to free, at 0 it is the
// caller's own memory or null and is only forgotten.
static void FreeBounce(OrnFileRecord& r) {
    if (r.bounceSize > 0) Orn_TempFree(r.readBuffer);
    r.bounceSize = 0;
    r.readBuffer = nullptr;
    r.copyTarget = nullptr;
}

void File_InitModule() {
    for (OrnFileRecord& r : gcFiles) {
        memset(&r, 0, sizeof(r));
        r.fileInfo.slot = -1;
        r.position = -1;
    }
}

int File_Open(const char* path, int mode) {
    if (!path) return -1;
    int handle = 0;
    while (handle < kFileMaxOpen && gcFiles[handle].position != -1)
        handle++;
    if (handle == kFileMaxOpen) {
        OSReport("File_Open: no free file record for %s\n", path);
        return -1;
    }
    OrnFileRecord& r = gcFiles[handle];
    if (OSGetConsoleType() == OS_CONSOLE_DEVHW && (mode == kFileWrite || mode == kFileWriteFlag)) {
        r.hostFile = HIO_Open(path, "wb");
        if (!r.hostFile) return -1;
        r.position = 0;
        // Host files transfer at once; without a callback, File_IsBusy and File_Sync answer false
        // immediately.
        r.readCallback = nullptr;
        r.state = kFileOpen;
        return handle;
    }
    char name[kFilePathMax];
    size_t length = strlen(path);
    if (length >= sizeof(name)) {
        OSReport("File_Open: path too long: %.64s...\n", path);
        return -1;
    }
    // The bound includes the final NUL. Only this copy gets forward slashes; the host fallback
    // below uses the path as given.
    for (size_t i = 0; i <= length; i++)
        name[i] = path[i] == '\\' ? '/' : path[i];
    if (DVDOpen(name, &r.fileInfo)) {
        r.hostFile = nullptr;
        r.position = 0;
        // Bit 0 of the mode selects asynchronous reads; without it File_Read blocks until the data
        // are there.
        r.readCallback = (mode & 1) ? File_ReadCallback : nullptr;
        r.state = kFileOpen;
        r.readFailed = false;
        // The callback receives only the file info, so the handle travels in its user data.
        r.fileInfo.cb.userData = reinterpret_cast<void*>(intptr_t(handle));
        return handle;
    }
    if (OSGetConsoleType() == OS_CONSOLE_DEVHW) {
        r.hostFile = HIO_Open(path, "rb");
        if (r.hostFile) {
            r.position = 0;
            r.readCallback = nullptr;
            r.state = kFileOpen;
            return handle;
        }
    }
    return -1;
}

void File_Close(int handle) {
    OrnFileRecord* r = Record(handle);
    if (!r) return;
    if (r->hostFile) {
        HIO_Close(r->hostFile);
        r->hostFile = nullptr;
    } else {
        // Closing drops a read that has not run yet; its bounce buffer goes with it.
        DVDClose(&r->fileInfo);
        FreeBounce(*r);
    }
    r->position = -1;
    r->state = kFileClosed;
    r->readCallback = nullptr;
}

int File_Read(int handle, void* buffer, int size, int copySize) {
    OrnFileRecord* r = Record(handle);
    if (!r || !buffer || size < 0) return -1;
    // A negative copySize means the whole of size.
    if (copySize < 0) copySize = size;
    if (r->hostFile) {
        // Never more than the caller's buffer takes.
        int want = copySize < size ? copySize : size;
        return int(HIO_Read(buffer, size_t(want), 1, r->hostFile));
    }
    // A finished transfer still refuses a new read, because its data may be waiting in the bounce
    // buffer until File_IsBusy hands them over.
    if (r->state == kFileReading || r->state == kFileTransferDone) {
        OSReport("File_Read: record %d is still reading\n", handle);
        return -1;
    }
    // Rounds up to a multiple of 32: 100 becomes 128. With a 100-byte buffer the transfer would
    // overrun it, so that read goes through a bounce buffer and 100 bytes are copied.
    int transfer = (size + 31) & ~31;
    // A direct read must be aligned, in whole units and fit the caller's buffer; anything
    // else goes through a bounce buffer and only copySize bytes reach the caller.
    bool direct = (uintptr_t(buffer) & 31) == 0 && (copySize & 31) == 0 && transfer <= copySize;
    u8* bounce = nullptr;
    if (!direct) {
        bounce = static_cast<u8*>(Orn_TempAlloc(transfer + 32));
        if (!bounce) {
            OSReport("File_Read: no memory for a bounce buffer of %d bytes\n", transfer + 32);
            return -1;
        }
    }
    int copyBytes = copySize < transfer ? copySize : transfer;
    u8* target = bounce ? bounce : static_cast<u8*>(buffer);

    if (!r->readCallback) {
        s32 n = DVDReadPrio(&r->fileInfo, target, transfer, r->position, 2);
        if (n >= 0) {
            // Moves by the count the read returned, not by the bytes copied to the caller.
            r->position += n;
            if (bounce) memcpy(buffer, bounce, size_t(copyBytes));
        }
        if (bounce) Orn_TempFree(bounce);
        return n < 0 ? -1 : int(n);
    }

    // The whole record is set up before the read starts, since the callback may run before the
    // call below returns; setting the state afterwards could overwrite kFileTransferDone and leave
    // the file busy for ever.
    r->pendingSize = copyBytes;
    r->copyTarget = bounce ? static_cast<u8*>(buffer) : nullptr;
    r->readBuffer = target;
    r->bounceSize = bounce ? transfer + 32 : 0;
    r->readFailed = false;
    r->state = kFileReading;
    if (!DVDReadAsyncPrio(&r->fileInfo, target, transfer, r->position, File_ReadCallback, 2)) {
        // Not started: the record is left idle rather than busy for ever.
        FreeBounce(*r);
        r->state = kFileOpen;
        return -1;
    }
    // Zero means started, not zero bytes read.
    return 0;
}

void File_ReadCallback(s32 result, DVDFileInfo* fileInfo) {
    if (!fileInfo) return;
    intptr_t handle = reinterpret_cast<intptr_t>(fileInfo->cb.userData);
    OrnFileRecord* r = Record(int(handle));
    // Ignores a completion whose record has been closed or whose handle leads to another file
    // info.
    if (!r || &r->fileInfo != fileInfo) return;
    // A failed read still finishes the transfer, so that nobody waits for it for ever; its
    // data are not used and the position stays.
    if (result < 0) {
        r->readFailed = true;
    } else {
        r->position += int(fileInfo->cb.transferredSize);
    }
    // Only the state changes here; copying and freeing are left to File_IsBusy, outside the
    // callback.
    r->state = kFileTransferDone;
}

int File_Seek(int handle, int offset, int origin) {
    OrnFileRecord* r = Record(handle);
    if (!r) return -1;
    if (r->hostFile) {
        HIO_Seek(r->hostFile, offset, origin);
        return int(HIO_Tell(r->hostFile));
    }
    switch (origin) {
    case 0:
        // For a disc file a seek only changes the stored position, which the next read uses; an
        // unknown origin leaves it alone.
        r->position = offset;
        break;
    case 1:
        r->position += offset;
        break;
    case 2:
        r->position = int(DVDGetLength(&r->fileInfo)) + offset;
        break;
    default:
        break;
    }
    return r->position;
}

int File_Length(const char* path) {
    // Borrows a record for the duration of the call, so it also fails with -1 when all records are
    // taken.
    int handle = File_Open(path, kFileRead);
    if (handle < 0) return -1;
    OrnFileRecord& r = gcFiles[handle];
    int length = r.hostFile ? int(HIO_Length(r.hostFile)) : int(DVDGetLength(&r.fileInfo));
    File_Close(handle);
    return length;
}

bool File_IsBusy(int handle) {
    OrnFileRecord* r = Record(handle);
    if (!r || !r->readCallback) return false;
    // Depends on the order of the state values: those below kFileReading count as idle.
    if (r->state < kFileReading) return false;
    if (r->state == kFileReading) return true;
    // The callback may have run while the command block is not yet in a final state, so both have
    // to agree before the buffer is touched.
    if (!CommandFinished(*r)) return true;
    if (!r->readFailed) {
        if (r->copyTarget) {
            memcpy(r->copyTarget, r->readBuffer, size_t(r->pendingSize));
            // Writes the copied bytes back from the data cache, so that hardware reading main
            // memory sees them.
            DCFlushRange(r->copyTarget, u32(r->pendingSize));
        } else {
            DCFlushRange(r->readBuffer, u32(r->pendingSize));
        }
    }
    // Reached after a failed read as well: false here means finished, and File_ReadFailed tells
    // whether the data are good.
    FreeBounce(*r);
    r->state = kFileReadDone;
    return false;
}

// Waits up to ms milliseconds, or without limit when ms is negative, and returns true only if the
// read is still going on at the timeout. A wait that ends normally does not copy bounced data; a
// later File_IsBusy call does.
bool File_Sync(int handle, int ms) {
    OrnFileRecord* r = Record(handle);
    if (!r || !r->readCallback) return false;
    OSTick start = OSGetTick();
    while (r->state == kFileReading || !CommandFinished(*r)) {
        u32 elapsedMs = (OSGetTick() - start) / (OS_TIMER_CLOCK / 1000);
        // Asking File_IsBusy at the timeout can itself complete a transfer that has just ended.
        if (ms >= 0 && elapsedMs > u32(ms)) return File_IsBusy(handle);
        // While the drive reports a fault nothing moves until the disc is back: let time
        // pass a retrace at a time instead of spinning.
        s32 drive = DVDGetDriveStatus();
        if (drive == DVD_STATE_NO_DISK || drive == DVD_STATE_COVER_OPEN ||
            drive == DVD_STATE_WRONG_DISK || drive == DVD_STATE_RETRY)
            VIWaitForRetrace();
        else
            OSYieldThread();
        if (r->position == -1) return false; // closed while waiting
    }
    return false;
}

bool File_IsAnyBusy() {
    bool busy = false;
    // Does not stop at the first busy file, because each File_IsBusy call may also complete that
    // file's transfer.
    for (int i = 0; i < kFileMaxOpen; i++)
        if (gcFiles[i].position != -1 && File_IsBusy(i)) busy = true;
    return busy;
}

bool File_ReadFailed(int handle) {
    OrnFileRecord* r = Record(handle);
    // The flag stays set until the next asynchronous read or disc open on this record clears it.
    return r && r->readFailed;
}

int File_Write(int handle, const void* data, int size) {
    OrnFileRecord* r = Record(handle);
    // Disc files cannot be written: they have no host file and answer 0.
    if (!r || !r->hostFile || size < 0) return 0;
    return int(HIO_Write(data, size_t(size), 1, r->hostFile));
}

// Returns the caller's own pointer, so the result lives only as long as path does.
const char* File_FileServerFilename(const char* path) {
    return path;
}

const char* File_FileServerOutputFilename(const char* name) {
    return Str_Printf("home\\%s", name);
}
