/*
 * Builds a tree of elements from layout text, then updates, draws, messages and frees it through
 * its containers. Load parses a file and hands its lines to LoadLine, where a container turns type
 * names into children by way of the registry and passes other keys to the base and its attributes.
 * Names may refer to elements not yet created, so Resolve belongs after loading. Drawing composes
 * a context from the parent's on the way down. Strings are counted in the shared menuStrings pool,
 * so an Add has to be matched by a Remove, which Deinit does before FreeMemory.
 */
#include "ui/framework/uiobject.h"

#include <cstring>

#include "console/os/os.h"
#include "engine/core/filesys.h"
#include "engine/core/heap.h"
#include "engine/core/ini.h"
#include "engine/core/str.h"

// ---- alignment ----

int UI_HorizontalPart(int alignment) {
    int h = alignment & kUIAlignHorizontalMask;
    if (h == 0) return 0;
    // Bit 0 is tested first, so the value 3 reads as centre here, although ScreenAnchor puts it at
    // 0.
    return (h & 1) ? 1 : 2;
}

int UI_VerticalPart(int alignment) {
    int v = alignment & kUIAlignVerticalMask;
    if (v == 0) return 0;
    return (v & 4) ? 1 : 2;
}

// ---- Attributes ----

void Attributes::SetIdentity() {
    *this = Attributes();
}

// One alignment word applied to its own part; false for a word that is none of the six.
static bool ApplyAlignmentWord(const char* word, s32* value) {
    static const struct {
        const char* word;
        s32 mask;
        s32 bits;
    } words[] = {
        {"top", kUIAlignVerticalMask, kUIAlignTop},
        {"middle", kUIAlignVerticalMask, kUIAlignMiddle},
        {"bottom", kUIAlignVerticalMask, kUIAlignBottom},
        {"left", kUIAlignHorizontalMask, kUIAlignLeft},
        {"centre", kUIAlignHorizontalMask, kUIAlignCentre},
        {"right", kUIAlignHorizontalMask, kUIAlignRight},
    };
    if (!word) return false;
    for (const auto& w : words) {
        if (Str_CompareIgnoreCase(word, w.word) == 0) {
            *value = (*value & ~w.mask) | w.bits;
            return true;
        }
    }
    return false;
}

// Up to two words in any order, or an integer when the first item is no word.
static void LoadAlignment(UIDataLine* line, s32* value) {
    if (ApplyAlignmentWord(line->GetString(0), value)) {
        // "bottom right" starting from 0 goes to 8 and then to 10; an unknown second word changes
        // nothing.
        if (line->dataCount > 1) ApplyAlignmentWord(line->GetString(1), value);
        return;
    }
    *value = line->GetInt(0);
}

bool Attributes::LoadLine(UIDataLine* line) {
    if (line->IsField("colour")) {
        colour =
            OrnVector4(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2), line->GetFloat(3));
        // The given bits decide what AddState composes; a value stored without its bit would have
        // no effect on the context.
        given |= kUIGivenColour;
    } else if (line->IsField("position")) {
        position = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
        given |= kUIGivenPosition;
    } else if (line->IsField("rotation")) {
        rotation = OrnVector3(line->GetFloat(0), line->GetFloat(1), line->GetFloat(2));
        given |= kUIGivenRotation;
    } else if (line->IsField("scale")) {
        scale = line->GetFloat(0);
        given |= kUIGivenScale;
    } else if (line->IsField("width")) {
        width = line->GetFloat(0);
        given |= kUIGivenSize;
    } else if (line->IsField("height")) {
        height = line->GetFloat(0);
        given |= kUIGivenSize;
    } else if (line->IsField("alignment")) {
        LoadAlignment(line, &alignment);
        given |= kUIGivenAlignment;
    } else if (line->IsField("screenAlignment")) {
        LoadAlignment(line, &screenAlignment);
        given |= kUIGivenScreenAlignment;
    } else {
        return false;
    }
    return true;
}

// ---- RenderContext ----

RenderContext::RenderContext() : colour(1, 1, 1, 1) {
    matrix.SetIdentity();
}

RenderContext::RenderContext(const RenderContext* parent, const Attributes* a) {
    AddState(parent, a);
}

// The copy also takes widescreen from the parent, so anchors deep in the tree still follow the
// flag set on the root context. The parent must not be null.
void RenderContext::AddState(const RenderContext* parent, const Attributes* a) {
    *this = *parent;
    AddState(a);
}

// The screen anchor of a screen alignment: a horizontal part of 3 (and a vertical one of 12)
// anchors at 0. The vertical anchor is 480, the bottom of the 4:3 picture, not 512. In
// widescreen the horizontal anchors at the edges move out to -107 and 747.
static OrnVector3 ScreenAnchor(int alignment, bool widescreen) {
    const float widen = widescreen ? 107.0f : 0.0f;
    float x = -widen, y = 0.0f;
    switch (alignment & kUIAlignHorizontalMask) {
    case kUIAlignCentre:
        x = 320.0f;
        break;
    case kUIAlignRight:
        x = 640.0f + widen;
        break;
    default:
        break;
    }
    switch (alignment & kUIAlignVerticalMask) {
    case kUIAlignMiddle:
        y = 240.0f;
        break;
    case kUIAlignBottom:
        y = 480.0f;
        break;
    default:
        break;
    }
    return OrnVector3(x, y, 0.0f);
}

void RenderContext::AddState(const Attributes* a) {
    // The steps are multiplied in front of the matrix in this order, so a point is scaled first,
    // then rotated, then moved. With position x 100 and scale 2, a point at x 10 lands at 120 in
    // the parent's frame; another order would scale the position too.
    if (a->given & kUIGivenPosition) {
        Matrix m = Matrix::identity;
        OrnVector3 p = a->position;
        // The anchor is added to a given position and has no effect without one. Right alignment
        // in widescreen with x -20 gives 640 + 107 - 20 = 727.
        if (a->given & kUIGivenScreenAlignment)
            p = p + ScreenAnchor(a->screenAlignment, widescreen != 0);
        m.SetTranslation(p);
        matrix.Multiply(&m, &matrix);
    }
    if (a->given & kUIGivenRotation) {
        Matrix r = Matrix::identity;
        r.RotateRoll(&r, a->rotation.z);
        r.RotateYaw(&r, a->rotation.y);
        r.RotatePitch(&r, a->rotation.x);
        matrix.Multiply(&r, &matrix);
    }
    if (a->given & kUIGivenScale) {
        Matrix s = Matrix::identity;
        s.Scale4x3(&s, a->scale);
        matrix.Multiply(&s, &matrix);
    }
    if (a->given & kUIGivenColour) {
        // Colours multiply down the tree: an alpha of 0.5 under a parent at 0.5 draws at 0.25.
        colour.x *= a->colour.x;
        colour.y *= a->colour.y;
        colour.z *= a->colour.z;
        colour.w *= a->colour.w;
    }
}

// ---- type registry ----

UIObjectDescriptor* UIObjectDescriptor::list = nullptr;

void UIObjectDescriptor::Register(UIObjectDescriptor* d) {
    if (!d) return;
    UIObjectDescriptor** link = &list;
    for (; *link; link = &(*link)->next)
        if (*link == d) return;
    // Reached just for a record not yet in the list; clearing next on a listed one would cut off
    // the types after it.
    d->next = nullptr;
    *link = d;
}

void UIObjectDescriptor::RegisterAll(UIObjectDescriptor* const* types, int count) {
    for (int i = 0; types && i < count; i++)
        Register(types[i]);
}

UIObjectDescriptor* UIObjectDescriptor::Find(const char* name) {
    if (!name) return nullptr;
    for (UIObjectDescriptor* d = list; d; d = d->next)
        if (Str_CompareIgnoreCase(d->name, name) == 0) return d;
    return nullptr;
}

UIObject* UIObjectDescriptor::Create() {
    OrnHeap* heap = OrnHeap::Current();
    void* memory = heap ? heap->Alloc(size, nullptr, 0) : Orn_SysAlloc(size_t(size));
    if (!memory) {
        OrnIni::Warning("UI: no memory for an element");
        return nullptr;
    }
    // The descriptor's size is that of the concrete type, so the block fits whatever construct
    // builds in it.
    UIObject* object = construct(memory);
    object->type = this;
    return object;
}

// No destructor runs here, so whatever the element holds must already have been released by its
// Deinit.
void UIObject::FreeMemory(UIObject* object) {
    if (!object) return;
    if (OrnHeap::Current() || OrnHeap::Main())
        OrnHeap::FreeFromAnyHeap(object, nullptr, 0);
    else
        Orn_SysFree(object);
}

// ---- string table ----

StringTable menuStrings = {0, StringTable::kCapacity, nullptr};

namespace {
// The pool's block: the cache header and capacity x 20 bytes of strings.
alignas(16) u8
    gPoolBlock[sizeof(OrnStringCache) + StringTable::kCapacity * StringTable::kBytesPerString];
} // namespace

static OrnStringCache* CreatePool(int capacity) {
    OrnStringCache* cache = reinterpret_cast<OrnStringCache*>(gPoolBlock);
    int bytes = capacity * StringTable::kBytesPerString;
    const int room = int(sizeof(gPoolBlock) - sizeof(OrnStringCache));
    // A capacity above 256 is cut to the block: 300 would ask for 6000 bytes and gets 5120. The
    // same static block serves again after the pool was dropped, so no pointer into an earlier
    // pool may still be in use.
    cache->Init(bytes < room ? bytes : room);
    return cache;
}

const char* StringTable::Add(const char* s) {
    if (!s) return nullptr;
    if (!pool) pool = CreatePool(capacity);
    const char* pooled = pool->Add(s);
    if (!pooled) {
        OrnIni::Warning("UI string table full");
        // With no use held, the pool was created for this very string; dropping it again keeps the
        // rule that pool is null at a count of 0.
        if (useCount == 0) pool = nullptr;
        return nullptr;
    }
    useCount++;
    return pooled;
}

bool StringTable::Remove(const char* s) {
    if (!pool || !s || !pool->Find(s)) return false;
    // Uses are counted for the table as a whole, not for a single string: two elements with the
    // same id hold two uses. A string no longer wanted keeps its room until the last use goes and
    // the pool is dropped.
    if (--useCount <= 0) {
        useCount = 0;
        pool = nullptr;
    }
    return true;
}

void StringTable::AddUse() {
    if (!pool) pool = CreatePool(capacity);
    useCount++;
}

void StringTable::ReleaseUse() {
    if (useCount > 0 && --useCount == 0) pool = nullptr;
}

// ---- UIObject ----

void UIObject::Deinit() {
    // A virtual call, so it reaches the derived type's resources while the element is still whole;
    // derived Deinits release their own names first and then come here.
    FreeResources();
    if (id) menuStrings.Remove(id);
    id = nullptr;
}

bool UIObject::LoadLine(UIDataLine* line) {
    if (line->IsField("id")) {
        if (id) menuStrings.Remove(id);
        id = menuStrings.Add(line->GetString(0));
    } else if (line->IsField("bVisible")) {
        bVisible = line->GetBool(0) ? 1 : 0;
    } else if (line->IsField("bEnabled")) {
        bEnabled = line->GetBool(0) ? 1 : 0;
    } else {
        return attributes.LoadLine(line);
    }
    return true;
}

int UIObject::Message(UIMessage* message) {
    switch (message->id) {
    case kUIMessageShow:
        bVisible = 1;
        break;
    case kUIMessageHide:
        bVisible = 0;
        break;
    case kUIMessageEnable:
        bEnabled = 1;
        break;
    case kUIMessageDisable:
        bEnabled = 0;
        break;
    default:
        break;
    }
    return 0;
}

static bool NameIs(const char* a, const char* b) {
    return a && b && Str_CompareIgnoreCase(a, b) == 0;
}

UIObject* UIObject::Find(const char* name) {
    if (!name) return nullptr;
    // The three reserved words are tested before ids, so an element with such an id cannot be
    // reached by it.
    if (NameIs(name, "system")) return GetRoot();
    if (NameIs(name, "this")) return this;
    if (NameIs(name, "parent")) return parent;
    // Siblings come before the element's own children, so an id used in both places gives the
    // sibling.
    UIObject* hit = parent ? parent->FindChild(name) : nullptr;
    if (!hit && IsContainer()) hit = static_cast<UIContainer*>(this)->FindChild(name);
    if (!hit) {
        UIObject* root = GetRoot();
        // Each step looks at direct children alone; an element deep in another branch is not found
        // by its id.
        if (root && root->IsContainer()) hit = static_cast<UIContainer*>(root)->FindChild(name);
    }
    return hit;
}

UIObject* UIObject::GetRoot() const {
    const UIObject* o = this;
    while (o->parent)
        o = o->parent;
    return const_cast<UIObject*>(o);
}

// Files being read, outermost first: an include of one of them is refused, and the chain
// is bounded.
static const char* gLoadChain[kUIMaxIncludeDepth];
static int gLoadChainDepth = 0;
// Element blocks open while a layout is read.
static int gLoadNesting = 0;

bool UIObject::Load(const char* file, const char* mask) {
    if (!file) return false;
    // If a includes b and b includes a, the second a is found in the chain and refused. Names are
    // compared as text, so one file spelled in two ways is stopped by the depth bound instead.
    for (int i = 0; i < gLoadChainDepth; i++) {
        if (Str_CompareIgnoreCase(gLoadChain[i], file) == 0) {
            OrnIni::Warning(Str_Printf("UI: \"%s\" includes itself", file));
            return false;
        }
    }
    // Eight files can be open at once: the layout itself and includes seven deep.
    if (gLoadChainDepth >= kUIMaxIncludeDepth) {
        OrnIni::Warning(Str_Printf("UI: includes too deep at \"%s\"", file));
        return false;
    }
    OrnIni ini{};
    // The override covers the parse alone; it is lifted before LoadParsed, so the elements created
    // there are not allocated under it.
    OrnHeap::ActivateTempMemOverride();
    bool ok = ini.Init(file, kIniFlagNoEmptyLines, mask);
    OrnHeap::DeactivateTempMemOverride();
    // An included file that gives nothing is named here (the layout's own file is named by
    // the layout's loader, which knows what its screens lose).
    const bool included = gLoadChainDepth > 0;
    if (!ok || (included && ini.binary)) {
        if (included)
            FileSys_WarnUnusable(file,
                                 ok                              ? "it is not text"
                                 : FileSys_Exists(file, nullptr) ? "it could not be read"
                                                                 : "it is missing",
                                 "the layout goes on without it");
        ini.Deinit();
        return false;
    }
    // The pointer is kept, not copied, so the name has to stay valid until LoadParsed returns.
    gLoadChain[gLoadChainDepth++] = file;
    LoadParsed(&ini);
    gLoadChainDepth--;
    ini.Deinit();
    return true;
}

void UIObject::LoadParsed(OrnIni* ini) {
    if (!ini) return;
    OrnIniLine* first = ini->GetFirstLine();
    if (!first) return;
    // The result of LoadLine is dropped, so an unknown key is passed over without a warning.
    for (OrnIniLine* l = ini->GetSubLine(first); l; l = ini->GetNextLine(l))
        LoadLine(l);
}

// ---- UIContainer ----

UI_DESCRIPTOR_DEFINE(UIContainer, nullptr);

void UIContainer::Deinit() {
    while (firstChild) {
        UIObject* child = firstChild;
        firstChild = child->next;
        // The child is unlinked before its Deinit, so the list never holds an element being torn
        // down, and the base Deinit below finds no children left to free resources for.
        child->parent = nullptr;
        child->next = nullptr;
        childCount--;
        child->Deinit();
        FreeMemory(child);
    }
    UIObject::Deinit();
}

bool UIContainer::LoadLine(UIDataLine* line) {
    const char* key = line->GetFieldName();
    if (!key) return false;
    if (Str_CompareIgnoreCase(key, "include") == 0) {
        // The file is read into this container: its elements become children here and its plain
        // keys set this container's own fields. The line counts as handled even if the file is
        // refused.
        Load(line->GetString(0), nullptr);
        return true;
    }
    // Type names are tried before attribute keys, so a type registered under the name of a key
    // would hide that key in containers.
    if (UIObjectDescriptor* d = UIObjectDescriptor::Find(key)) {
        CreateChild(d, line);
        return true;
    }
    return UIObject::LoadLine(line);
}

UIObject* UIContainer::CreateChild(UIObjectDescriptor* d, UIDataLine* line) {
    // The counter is shared by the whole load, so blocks opened around an include count towards
    // the 32 as well.
    if (gLoadNesting >= kUIMaxNesting) {
        OrnIni::Warning("UI: element blocks nested too deep");
        return nullptr;
    }
    UIObject* child = d->Create();
    if (!child) return nullptr;
    // Comes before the block is read, so that values from the layout win over those set by Init.
    child->Init();
    gLoadNesting++;
    OrnIni* ini = line->owner;
    for (OrnIniLine* l = ini->GetSubLine(line); l; l = ini->GetNextLine(l))
        child->LoadLine(l);
    gLoadNesting--;
    // The child joins the tree after its block is read: while its lines load it has no parent and
    // cannot look up siblings. LoadDone already sees the parent, and inner elements get theirs
    // before outer ones.
    AddItemLast(child);
    child->LoadDone();
    return child;
}

void UIContainer::Update() {
    // Hidden children are updated too; bVisible matters for drawing alone.
    for (UIObject* c = firstChild; c; c = c->next)
        c->Update();
}

void UIContainer::Draw(RenderContext* context) {
    RenderContext own(context, &attributes);
    // Children are drawn in list order, and skipping a hidden container skips everything below it.
    for (UIObject* c = firstChild; c; c = c->next)
        if (c->bVisible) c->Draw(&own);
}

void UIContainer::LoadResources() {
    for (UIObject* c = firstChild; c; c = c->next)
        c->LoadResources();
}

void UIContainer::FreeResources() {
    for (UIObject* c = firstChild; c; c = c->next)
        c->FreeResources();
}

void UIContainer::Resolve() {
    for (UIObject* c = firstChild; c; c = c->next)
        c->Resolve();
}

int UIContainer::Message(UIMessage* message) {
    // Reset reaches the children before the container itself. Other messages stop here: Hide
    // clears the container's own flag, and the children keep theirs for a later Show.
    if (message->id == kUIMessageReset)
        for (UIObject* c = firstChild; c; c = c->next)
            c->Message(message);
    return UIObject::Message(message);
}

UIObject* UIContainer::FindChild(const char* name) const {
    if (!name) return nullptr;
    for (UIObject* c = firstChild; c; c = c->next)
        if (c->id && Str_CompareIgnoreCase(c->id, name) == 0) return c;
    return nullptr;
}

UIObject* UIContainer::GetChildItem(int i) const {
    if (i < 0) return nullptr;
    UIObject* c = firstChild;
    // An index past the end runs the list out and gives null.
    for (; c && i > 0; i--)
        c = c->next;
    return c;
}

int UIContainer::GetChildItemIndex(const UIObject* child) const {
    int i = 0;
    for (UIObject* c = firstChild; c; c = c->next, i++)
        if (c == child) return i;
    return -1;
}

void UIContainer::AddItem(UIObject* child) {
    if (!child) return;
    child->parent = this;
    // Putting a child in front moves the index of the others up by one. The child must not be in
    // another list, as its next is overwritten.
    child->next = firstChild;
    firstChild = child;
    childCount++;
}

void UIContainer::AddItemLast(UIObject* child) {
    if (!child) return;
    child->parent = this;
    child->next = nullptr;
    // Walking the links rather than the elements lets an empty list need no case of its own.
    // Appending keeps children in the order of the layout, which is also the order of drawing and
    // of GetChildItem.
    UIObject** link = &firstChild;
    while (*link)
        link = &(*link)->next;
    *link = child;
    childCount++;
}
