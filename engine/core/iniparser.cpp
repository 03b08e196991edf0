// The ini parser: text to one compact OrnIni block. Work happens in temporary stores sized
// by the text length; every store is bounded, and text that would overflow one ends the
// parse with a warning (what was read so far is kept).
#include <cstring>

#include "console/os/os.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"
#include "engine/core/tempmem.h"

namespace {

// The limits follow the widths of the fields they protect: item counts and sub-line indices end up
// as s16, string ids as u16.
enum {
    kLinesPerBlock = 2048,
    kMaxLines = 32767, // sub-line indices are signed 16-bit
    kMaxItemsPerLine = 32767,
    kMaxStringId = 0xFFFE,
};

// The signed cast makes bytes from 0x80 up negative, so they count as blank along with space, tab,
// line breaks and the other control characters.
inline bool IsBlank(char c) {
    return s8(c) <= 32;
}

// ---- StringCache: the de-duplicated string pool ----
class StringCache {
  public:
    // bucketCount must be a power of two, because Add picks a bucket by masking the hash with
    // buckets - 1. After a false return some of the three stores may still be held, so Deinit has
    // to run either way.
    bool Init(int poolBytes, int bucketCount, int nodeCount) {
        poolSize = poolBytes;
        buckets = bucketCount;
        nodes = nodeCount;
        pool = static_cast<u8*>(Orn_TempAlloc(poolBytes));
        heads = static_cast<int*>(Orn_TempAlloc(bucketCount * int(sizeof(int))));
        links = static_cast<Node*>(Orn_TempAlloc(nodeCount * int(sizeof(Node))));
        end = 0;
        used = 0;
        if (!pool || !heads || !links) return false;
        for (int i = 0; i < buckets; i++)
            heads[i] = -1;
        return true;
    }
    // The id of the text [start, stop), or -1 when the pool is full.
    int Add(const char* start, const char* stop) {
        int length = int(stop - start);
        if (end + length + 1 > poolSize) return -1;
        // The text is copied to the free end of the pool before the lookup because the source is
        // not zero-terminated and the comparison needs a terminated string. On a match end stays
        // where it was, so the next Add overwrites this copy.
        char* copy = reinterpret_cast<char*>(pool + end);
        memcpy(copy, start, size_t(length));
        copy[length] = 0;
        u32 h = 0;
        for (int i = 0; i < length; i++)
            h = (h + u32(s32(s8(copy[i])))) * 777u;
        int bucket = int(h & u32(buckets - 1));
        // Each chain runs from the newest node to the oldest and ends at -1, the value Init puts
        // in every head.
        for (int n = heads[bucket]; n >= 0; n = links[n].next) {
            if (Str_CompareIgnoreCase(reinterpret_cast<const char*>(pool + links[n].offset),
                                      copy) == 0)
                return links[n].offset / 4;
        }
        // This check comes after the search, so a string already in the pool is still found when
        // no new one can be added.
        if (used >= nodes || end / 4 > kMaxStringId) return -1;
        int id = end / 4;
        links[used] = Node{heads[bucket], end};
        heads[bucket] = used++;
        // Moves past the text and its zero, rounded up to a multiple of 4, so that an id can be
        // the offset divided by 4. From end 0, a 3-letter text moves end to 4 and a 4-letter text
        // moves it to 8. The pool sizes are multiples of 4, so rounding cannot pass the end of the
        // pool.
        end = (end + length + 4) & ~3;
        return id;
    }
    void Deinit() {
        Orn_TempFree(links);
        Orn_TempFree(heads);
        Orn_TempFree(pool);
        pool = nullptr;
        heads = nullptr;
        links = nullptr;
    }

    u8* pool = nullptr;
    int end = 0;

  private:
    struct Node {
        int next;
        int offset;
    };
    int poolSize = 0, buckets = 0, nodes = 0, used = 0;
    int* heads = nullptr;
    Node* links = nullptr;
};

// ---- DataEntriesCache: the item table ----
class DataEntriesCache {
  public:
    bool Init(int bytes) {
        // The size comes in bytes and is kept in u16 entries: 16384 bytes hold 8192 items.
        capacity = bytes / 2;
        used = 0;
        entries = static_cast<u16*>(Orn_TempAlloc(bytes));
        return entries != nullptr;
    }
    // Reserves n entries; -1 when they do not fit.
    int Alloc(int n) {
        // A request for 0 entries succeeds even when the table is full and then returns used, an
        // index one past the last entry.
        if (n < 0 || used + n > capacity) return -1;
        int first = used;
        used += n;
        return first;
    }
    void Set(int i, u16 id) { entries[i] = id; }
    void Deinit() {
        Orn_TempFree(entries);
        entries = nullptr;
    }

    u16* entries = nullptr;
    int used = 0;

  private:
    int capacity = 0;
};

// ---- Built lines ----
struct BuiltLine {
    BuiltLine* next;
    BuiltLine* child; // the placeholder that starts the child block
    // Null for top-level lines; the lines of a block and its placeholder all point to the line
    // that the block hangs from.
    BuiltLine* parent;
    int siblingIndex;
    s16 dataCount;
    u16 sectionId, fieldId, firstData, maskId;
    bool placeholder;
};

// Hands out line records from chunks that are never moved or resized, so the pointers between
// lines stay valid until Deinit frees all chunks together.
class LineAllocator {
  public:
    void Init() { newest = nullptr; }
    BuiltLine* NewLine() {
        if (!newest || newest->used == kLinesPerBlock) {
            Block* b = static_cast<Block*>(Orn_TempAlloc(int(sizeof(Block))));
            if (!b) return nullptr;
            b->previous = newest;
            b->used = 0;
            newest = b;
        }
        BuiltLine* line = &newest->lines[newest->used++];
        memset(line, 0, sizeof(*line));
        // Zeroing gives null links and a dataCount of 0, but 0 is a valid string id (the first
        // string in the pool), so the ids need their own "none" value.
        line->sectionId = line->fieldId = line->maskId = kIniNoId;
        return line;
    }
    void Deinit() {
        while (newest) {
            Block* previous = newest->previous;
            Orn_TempFree(newest);
            newest = previous;
        }
    }

  private:
    struct Block {
        Block* previous;
        int used;
        BuiltLine lines[kLinesPerBlock];
    };
    Block* newest = nullptr;
};

class BuildOrnIni {
  public:
    void Init() {
        allocator.Init();
        first = current = nullptr;
        lines = 0;
        blocks = 0;
        warnedOpen = warnedClose = false;
    }
    // Whether another line (and the terminator of another block) still fits.
    bool Room() const { return lines + blocks + 2 < kMaxLines; }
    // Appends a line after current and makes it current. When current is a block's placeholder,
    // the new line becomes the first real line of that block and takes its parent from the
    // placeholder.
    BuiltLine* NewLine() {
        BuiltLine* line = allocator.NewLine();
        if (!line) return nullptr;
        lines++;
        // Remembered for DropLast, which can take back one line only and must run before current
        // changes again.
        previous = current;
        if (!current) {
            first = line;
        } else {
            line->parent = current->parent;
            line->siblingIndex = current->siblingIndex + 1;
            current->next = line;
        }
        current = line;
        return line;
    }
    // Opens a block under the current line by making an empty placeholder current, so that NewLine
    // needs no special case for a block's first line. False means only that memory ran out; a
    // brace with no line before it is skipped and still returns true.
    bool NewChild() {
        if (!current) {
            if (!warnedOpen) OrnIni::Warning("a block opens before any line; the brace is ignored");
            warnedOpen = true;
            return true;
        }
        BuiltLine* placeholder = allocator.NewLine();
        if (!placeholder) return false;
        placeholder->placeholder = true;
        placeholder->parent = current;
        current->child = placeholder;
        current = placeholder;
        blocks++;
        return true;
    }
    void GotoParent() {
        if (!current || !current->parent) {
            if (!warnedClose)
                OrnIni::Warning("a block closes that was not opened; the brace is ignored");
            warnedClose = true;
            return;
        }
        // An empty block ("{" then "}") leaves no child behind.
        if (current->placeholder) current->parent->child = nullptr;
        // The line that owned the block is current again, so the next line becomes its sibling.
        // blocks is not lowered for an empty block, which makes it an upper bound.
        current = current->parent;
    }
    // Takes back the line just added (its record stays unused in the allocator).
    void DropLast() {
        if (previous)
            previous->next = nullptr;
        else
            first = nullptr;
        current = previous;
        lines--;
    }
    void Deinit() { allocator.Deinit(); }

    BuiltLine* first;
    BuiltLine* current;
    int lines;
    // Counts opened blocks. Room reserves one terminator for each, and ParseData sizes the
    // conversion stack from it.
    int blocks;

  private:
    LineAllocator allocator;
    BuiltLine* previous = nullptr;
    bool warnedOpen, warnedClose;
};

// ---- Parser: lines, sections, fields and items of the text ----
class Parser {
  public:
    void Init(const char* text, int length, int flags) {
        // The text ends at its first zero byte or at length, whichever comes first.
        const char* nul = static_cast<const char*>(memchr(text, 0, size_t(length)));
        textEnd = nul ? nul : text + length;
        lineEnd = text;
        firstLine = true;
        // -1 equals no byte value, so with this flag only blanks separate items and "1,2 3" reads
        // as "1,2" and "3".
        separator = (flags & kIniFlagNoComma) ? -1 : ',';
    }

    // The next line's content in [pos, end), mask name in [maskStart, maskStop).
    bool GetLine() {
        for (;;) {
            const char* p = lineEnd;
            // lineEnd stands on the break that ended the previous line. The first line has no
            // break before it, so skipping one there would lose an empty first line.
            if (!firstLine) {
                while (p < textEnd && *p != '\r' && *p != '\n')
                    p++;
                if (p < textEnd) {
                    char c = *p++;
                    // A pair of different break characters, such as "\r\n", is one break, while
                    // "\n\n" is two and gives an empty line between them.
                    if (p < textEnd && (*p == '\r' || *p == '\n') && *p != c) p++;
                }
            }
            firstLine = false;
            // A break at the very end of the text does not start another, empty line.
            if (p >= textEnd) {
                lineEnd = textEnd;
                return false;
            }
            while (p < textEnd && *p != '\r' && *p != '\n' && IsBlank(*p))
                p++;
            pos = p;
            bool quoted = false;
            const char* cut = nullptr;
            while (p < textEnd && *p != '\r' && *p != '\n') {
                // Quotes are tracked so that "//" inside them stays text: in a "b//c" // note,
                // only the second "//" starts the comment. The scan still goes on to the break,
                // because lineEnd must land there.
                if (*p == '"')
                    quoted = !quoted;
                else if (!cut && !quoted && *p == '/' && p + 1 < textEnd && p[1] == '/')
                    cut = p;
                p++;
            }
            lineEnd = p;
            end = cut ? cut : p;
            maskStart = maskStop = nullptr;
            if (pos < end && *pos == '<' && !ReadMask()) continue; // another platform's line
            return true;
        }
    }

    // Reads the mask list; false when the line belongs to another platform.
    bool ReadMask() {
        // Splits the list at ':' and sorts its entries into platform tags and mask names.
        // "<GC:hard>" keeps the line with the mask "hard", "<PC:hard>" drops it, and "<hard>"
        // keeps it on every platform. Of several names the last one stays.
        const char* p = pos + 1;
        // A line tagged with platforms is kept only when one of its tags is this build's.
        bool platformTagged = false, thisPlatform = false;
        while (p < end && *p != '>') {
            const char* start = p;
            while (p < end && *p != ':' && *p != '>')
                p++;
            int n = int(p - start);
            static const char* const kPlatformTags[] = {"P2", "XB", "GC", "PC"};
            static const char* const kBuildPlatformTag = "GC";
            bool tag = false;
            for (const char* t : kPlatformTags) {
                // The length test comes first so that a longer name starting with a tag's letters
                // is not taken for the tag.
                if (n == 2 && strnicmp(start, t, 2) == 0) {
                    tag = true;
                    if (strcmp(t, kBuildPlatformTag) == 0) thisPlatform = true;
                }
            }
            if (tag)
                platformTagged = true;
            else if (n > 0) {
                maskStart = start;
                maskStop = p;
            }
            if (p < end && *p == ':') p++;
        }
        // Leaves pos right behind the closing bracket, or at end when there is none, in which case
        // the line counts as empty.
        while (p < end && *p == '>')
            p++;
        pos = p;
        return !platformTagged || thisPlatform;
    }

    // Accepts "[menu]" or "name menu" and leaves pos behind the name, so a field may follow on the
    // same line: "[menu] title=1" gives section "menu", field "title" and the item "1". On false
    // pos has not moved.
    bool ParseSection(const char** nameStart, const char** nameStop) {
        const char* p = pos;
        if (end - p >= 3 && *p == '[') {
            p++;
            *nameStart = p;
            while (p < end && !IsBlank(*p) && *p != ']')
                p++;
            *nameStop = p;
            if (p < end && *p == ']') p++;
            pos = p;
            return true;
        }
        if (end - p > 5 && strnicmp(p, "name ", 5) == 0) {
            p += 5;
            while (p < end && (*p == ' ' || *p == '\t'))
                p++;
            *nameStart = p;
            while (p < end && !IsBlank(*p))
                p++;
            *nameStop = p;
            pos = p;
            return true;
        }
        return false;
    }

    // Reads up to the first blank or '=' outside quotes; a comma does not end the name. pos stops
    // on that character, which CountData and ParseData skip before the first item. False means an
    // empty name, and the caller then reads no items.
    bool ParseField(const char** nameStart, const char** nameStop) {
        const char* p = pos;
        while (p < end && IsBlank(*p))
            p++;
        const char* start = p;
        bool quoted = false;
        while (p < end) {
            if (*p == '"')
                quoted = !quoted;
            else if (!quoted && (IsBlank(*p) || *p == '='))
                break;
            p++;
        }
        pos = p;
        const char* stop = p;
        if (start < stop && *start == '"') {
            start++;
            if (stop > start) stop--;
        }
        *nameStart = start;
        *nameStop = stop;
        return stop > start;
    }

    // Walks the items without moving pos, so that the caller can reserve one consecutive run of
    // entries before it reads them.
    int CountData() const {
        int count = 0;
        const char* p = pos;
        while (p < end) {
            const char* before = p;
            count++;
            while (p < end && (IsBlank(*p) || *p == '='))
                p++;
            bool quoted = false;
            while (p < end) {
                u8 c = u8(*p);
                if (c < 32 || c >= 0x80) break;
                if (c == '"')
                    quoted = !quoted;
                else if (!quoted && (c == ' ' || int(c) == separator))
                    break;
                p++;
            }
            while (p < end && s8(*p) < 32)
                p++;
            if (p < end && int(u8(*p)) == separator) {
                p++;
                // A separator at the end announces one more, empty item: "a=1," counts 2.
                if (p >= end) count++;
            }
            if (p == before) p++; // never stand still on odd bytes
        }
        return count;
    }

    // The next item in [start, stop) (empty at the end of the content).
    void ParseData(const char** start, const char** stop) {
        const char* p = pos;
        // Any '=' before an item is skipped, but one inside it is kept: "k=a=b" has the single
        // item "a=b".
        while (p < end && (IsBlank(*p) || *p == '='))
            p++;
        const char* s = p;
        bool quoted = false;
        while (p < end) {
            u8 c = u8(*p);
            if (c < 32) break;
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == ' ' || int(c) == separator))
                break;
            p++;
        }
        const char* e = p;
        while (p < end && IsBlank(*p))
            p++;
        // Takes one separator only, so "1,,2" gives "1", an empty item and "2".
        if (p < end && int(u8(*p)) == separator) p++;
        pos = p;
        // Quotes come off only as a pair around the whole item. The length test keeps a lone quote
        // from matching itself as both ends.
        if (e - s >= 2 && *s == '"' && e[-1] == '"') {
            s++;
            e--;
        }
        *start = s;
        *stop = e;
    }

    void Deinit() {}

    const char* pos = nullptr;
    const char* end = nullptr;
    const char* maskStart = nullptr;
    const char* maskStop = nullptr;

  private:
    const char* textEnd = nullptr;
    const char* lineEnd = nullptr;
    bool firstLine = true;
    int separator = ',';
};

// Writes (out not null) or counts the lines of the built tree in their final order: each
// block followed by its terminator, child blocks after the block holding their parent, in
// parent order, depth first. Iterative, so that deep nesting cannot exhaust the stack.
struct Frame {
    // The next line of the chain to check for a child block; outIndex is that line's place in the
    // output and must advance together with it.
    BuiltLine* cursor;
    int outIndex;
};

// Returns the index after the terminator. With out null nothing is written but the numbering is
// the same, so one function serves both the counting and the writing pass.
int WriteChain(BuiltLine* chain, OrnIniLine* out, int next, OrnIni* owner) {
    for (BuiltLine* l = chain; l; l = l->next, next++) {
        if (!out) continue;
        OrnIniLine& o = out[next];
        o.dataCount = l->dataCount;
        o.sectionId = l->sectionId;
        o.fieldId = l->fieldId;
        o.firstData = l->firstData;
        o.subLineIndex = -1;
        o.maskId = l->maskId;
        o.owner = owner;
    }
    if (out) {
        OrnIniLine& t = out[next];
        memset(&t, 0, sizeof(t));
        // A dataCount of -1 marks the end of a block; real lines have 0 or more.
        t.dataCount = -1;
        t.sectionId = t.fieldId = t.maskId = kIniNoId;
        t.subLineIndex = -1;
        t.owner = owner;
    }
    return next + 1;
}

// child points to the placeholder, so a block has lines only if something follows it. A block left
// open at the end of the text may hold the placeholder alone; it gets no terminator and its parent
// no sub-line index.
bool HasChildLines(const BuiltLine* l) {
    return l->child && l->child->next;
}

// For lines A and D, with B in a block under A and C in a block under B, the top chain takes 0 and
// 1 with its terminator at 2. B goes to 3 (terminator 4) and C to 5 (terminator 6), so A points to
// 3, B points to 5, and the result is 7. A null first still yields one terminator.
int ConvertLines(BuiltLine* first, Frame* stack, OrnIniLine* out, OrnIni* owner) {
    int next = WriteChain(first, out, 0, owner);
    int depth = 0;
    stack[depth++] = Frame{first, 0};
    while (depth > 0) {
        Frame& f = stack[depth - 1];
        while (f.cursor && !HasChildLines(f.cursor)) {
            f.cursor = f.cursor->next;
            f.outIndex++;
        }
        if (!f.cursor) {
            depth--;
            continue;
        }
        BuiltLine* parent = f.cursor;
        if (out) out[f.outIndex].subLineIndex = s16(next);
        // The frame moves on before the child's frame is pushed, so that after the child is done
        // the walk resumes at the next sibling.
        f.cursor = parent->next;
        f.outIndex++;
        BuiltLine* chain = parent->child->next;
        int start = next;
        next = WriteChain(chain, out, next, owner);
        stack[depth++] = Frame{chain, start};
    }
    return next;
}

} // namespace

void OrnIni::Warning(const char* text) {
    OSReport("OrnIni: %s\n", text ? text : "");
}

// Resets the object, parses into temporary stores, then packs the result into one heap block. The
// old pointers are overwritten without being freed. If memory runs out, lines stays null and
// lineCount 0; empty text gives a single terminator line.
void OrnIni::ParseData(const char* text, int length, int flags) {
    binary = false;
    unclosed = false;
    strings = nullptr;
    dataIndices = nullptr;
    lines = nullptr;
    lineCount = 0;
    size = 0;
    currentLine = nullptr;
    if (!text || length < 0) length = 0;

    int poolBytes, bucketCount, nodeCount, itemBytes;
    // Each string takes at least 4 bytes of the pool, so the pool fills before the nodes do: 32768
    // bytes hold at most 8192 strings, against 16384 nodes. The largest pool gives ids up to
    // 32767, which fit in u16.
    if (length <= 0x10000)
        poolBytes = 32768, bucketCount = 1024, nodeCount = 16384, itemBytes = 16384;
    else if (length <= 0x20000)
        poolBytes = 65536, bucketCount = 2048, nodeCount = 32768, itemBytes = 65536;
    else
        poolBytes = 131072, bucketCount = 4096, nodeCount = 65536, itemBytes = 131072;

    StringCache pool;
    DataEntriesCache items;
    BuildOrnIni build;
    Parser parser;
    build.Init();
    bool stores = pool.Init(poolBytes, bucketCount, nodeCount) && items.Init(itemBytes);
    if (!stores) Warning("no memory for the parser's working stores");
    // Both the stop signal and the reason shown in the warning; null while everything has fitted.
    const char* full = nullptr;
    if (stores && length > 0) parser.Init(text, length, flags);
    while (stores && length > 0 && !full && parser.GetLine()) {
        const char* p = parser.pos;
        const char* e = parser.end;
        if (p == e) {
            if (flags & kIniFlagNoEmptyLines) continue;
            if (!build.Room() || !build.NewLine()) full = "too many lines";
            continue;
        }
        // An opening brace counts only when it is the whole content of the line, while a closing
        // brace needs only to come first and the rest of its line is ignored.
        if (e - p == 1 && *p == '{') {
            if (!build.Room() || !build.NewChild()) full = "too many lines";
            continue;
        }
        if (*p == '}') {
            build.GotoParent();
            continue;
        }
        BuiltLine* line = build.Room() ? build.NewLine() : nullptr;
        if (!line) {
            full = "too many lines";
            break;
        }
        if (parser.maskStart) {
            int id = pool.Add(parser.maskStart, parser.maskStop);
            if (id < 0)
                full = "the string pool is full";
            else
                line->maskId = u16(id);
        }
        const char *s, *t;
        if (!full && parser.ParseSection(&s, &t)) {
            int id = pool.Add(s, t);
            if (id < 0)
                full = "the string pool is full";
            else
                line->sectionId = u16(id);
        }
        if (!full && parser.ParseField(&s, &t)) {
            int id = pool.Add(s, t);
            if (id < 0)
                full = "the string pool is full";
            else
                line->fieldId = u16(id);
            int count = full ? 0 : parser.CountData();
            int firstItem = count <= kMaxItemsPerLine ? items.Alloc(count) : -1;
            if (!full && firstItem < 0) full = "the item table is full";
            // Matters for a line without items when all 65536 entries are taken: Alloc(0) then
            // returns 65536, which u16 firstData cannot hold.
            if (!full && firstItem > 0xFFFF) full = "the item table is full";
            for (int i = 0; !full && i < count; i++) {
                parser.ParseData(&s, &t);
                int itemId = pool.Add(s, t);
                if (itemId < 0)
                    full = "the string pool is full";
                else
                    items.Set(firstItem + i, u16(itemId));
            }
            // The line gets its count and first index only once every item is stored, so it never
            // refers to entries that were not filled.
            if (!full) {
                line->dataCount = s16(count);
                line->firstData = u16(firstItem);
            }
        }
        // Strings and entries already stored for the dropped line stay in their stores and are
        // copied along, but no line refers to them.
        if (full) build.DropLast(); // a line is kept whole or not at all
    }
    if (full) Warning(Str_Printf("%.31s: %s; the rest of the text is ignored", fileName, full));
    // A current line with a parent means that a block is still open. When the parse stopped early
    // this says nothing about the text, so the flag stays false.
    unclosed = !full && build.current && build.current->parent;

    // One frame per block at most.
    Frame* stack = stores
                       ? static_cast<Frame*>(Orn_TempAlloc((build.blocks + 1) * int(sizeof(Frame))))
                       : nullptr;
    if (stack) {
        // The first pass only counts, to size the block; the second walks the same unchanged tree
        // and so gives every line the same index.
        int count = ConvertLines(build.first, stack, nullptr, this);
        int lineBytes = count * int(sizeof(OrnIniLine));
        // Rounded up to 4 bytes to keep the strings behind the items aligned: 3 items take 6 bytes
        // and reserve 8.
        int itemBytesUsed = (items.used * 2 + 3) & ~3;
        int total = lineBytes + itemBytesUsed + pool.end;
        u8* block = static_cast<u8*>(Orn_HeapAlloc(total));
        if (block) {
            // One allocation holds lines, items and strings in that order, and lines is its start
            // address.
            lines = reinterpret_cast<OrnIniLine*>(block);
            dataIndices = reinterpret_cast<u16*>(block + lineBytes);
            strings = block + lineBytes + itemBytesUsed;
            if (items.used) memcpy(dataIndices, items.entries, size_t(items.used) * 2);
            if (pool.end) memcpy(strings, pool.pool, size_t(pool.end));
            // Each line stores this as its owner, so an OrnIni that is copied or moved would leave
            // its lines pointing to the old object.
            ConvertLines(build.first, stack, lines, this);
            lineCount = count;
            size = total;
            currentLine = lines;
        } else {
            Warning("no memory for the parsed ini");
        }
        Orn_TempFree(stack);
    }
    // The stores are released in the reverse order of their allocation, on failure as well as on
    // success.
    build.Deinit();
    items.Deinit();
    pool.Deinit();
}
