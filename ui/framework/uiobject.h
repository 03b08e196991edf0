// The UI element tree: the element base UIObject, the container UIContainer, the layout
// attributes of one element, the transform and colour passed down the tree while drawing,
// the registry of element types by name and the pooled string table of the UI. Layout files
// (".ui", ini text) create the elements by type name and set their keys.
//
// Elements are allocated from the current heap when their layout is loaded and own no
// memory outside it, so the heap mark of the owning game state releases a tree whole.
#pragma once
#include "console/types.h"
#include "engine/core/ini.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/vector.h"
#include "ui/framework/uimessage.h"

class OrnIni;
class OrnStringCache;
class UIObject;
class UIContainer;

// A layout line is an ini line.
typedef OrnIniLine UIDataLine;

// Bits of both alignment fields: bits 0-1 horizontal, bits 2-3 vertical.
enum {
    kUIAlignLeft = 0,
    kUIAlignCentre = 1,
    kUIAlignRight = 2,
    kUIAlignTop = 0,
    kUIAlignMiddle = 4,
    kUIAlignBottom = 8,
    kUIAlignHorizontalMask = 3,
    kUIAlignVerticalMask = 12,
};

// Which attributes a layout supplied.
enum {
    kUIGivenColour = 1,
    kUIGivenPosition = 2,
    kUIGivenRotation = 4,
    kUIGivenScale = 8,
    kUIGivenSize = 16, // width or height
    kUIGivenAlignment = 32,
    kUIGivenScreenAlignment = 64,
};

// How drawing elements read an alignment's parts: 0 left/top, 1 centre/middle, 2 right/bottom.
int UI_HorizontalPart(int alignment);
int UI_VerticalPart(int alignment);

class Attributes {
  public:
    OrnVector4 colour = OrnVector4(1, 1, 1, 1);
    OrnVector3 position = OrnVector3(0, 0, 0);
    OrnVector3 rotation = OrnVector3(0, 0, 0); // x pitch, y yaw, z roll (radians)
    float scale = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    s32 alignment = 0;
    s32 screenAlignment = 0;
    u16 given = 0;

    void SetIdentity();
    // Reads one attribute key; true when the line's key was one.
    bool LoadLine(UIDataLine* line);
};

// A matrix (rows X, Y, Z axes and translation) and a colour, composed down the tree while it
// is drawn. Built on the stack; nothing keeps one. The owner of a tree sets widescreen on the
// root context in widescreen mode: the left and right screen anchors then lie 107 units
// further out, on the edges of the widened picture.
class RenderContext {
  public:
    Matrix matrix;
    OrnVector4 colour;
    u8 widescreen = 0;

    RenderContext();
    RenderContext(const RenderContext* parent, const Attributes* a);
    void AddState(const RenderContext* parent, const Attributes* a);
    // Composes a into this context: each step's matrix acts first, in the element's frame.
    void AddState(const Attributes* a);
};

// One element type: the name layout files use, its base type's record, the instance size
// and the function that builds an instance in given memory.
struct UIObjectDescriptor {
    const char* name;
    UIObjectDescriptor* parent;
    int size;
    UIObject* (*construct)(void* memory);
    UIObjectDescriptor* next;

    // The registry, in registration order.
    static UIObjectDescriptor* list;
    // Appends the type unless it is already registered.
    static void Register(UIObjectDescriptor* d);
    // Registers each type of a table, in its order.
    static void RegisterAll(UIObjectDescriptor* const* types, int count);
    template <int N> static void RegisterAll(UIObjectDescriptor* const (&types)[N]) {
        RegisterAll(types, N);
    }
    // The first registered type of that name (without regard to case), or null.
    static UIObjectDescriptor* Find(const char* name);
    // Allocates an instance from the current heap and constructs it with its type set (no
    // Init); null when there is no memory.
    UIObject* Create();
};

// Builds a T in the memory, value-initialised (every field zero unless the class gives it a
// default), so that a heap block and a host block start alike.
template <typename T> struct Constructor {
    static UIObject* Construct(void* memory) { return new (memory) T(); }
};

#define UI_DESCRIPTOR_DEFINE(T, PARENT)                                                            \
    UIObjectDescriptor T::descriptor = {#T, PARENT, int(sizeof(T)), &Constructor<T>::Construct,    \
                                        nullptr}

class UIObject {
  public:
    const char* id = nullptr; // pooled in the string table
    UIObjectDescriptor* type = nullptr;
    UIContainer* parent = nullptr;
    UIObject* next = nullptr;
    u8 bVisible = 1;
    u8 bEnabled = 1;
    u8 selected = 0;
    Attributes attributes;

    virtual void Init() {}
    virtual void Deinit();
    virtual bool LoadLine(UIDataLine* line);
    virtual void LoadDone() {}
    virtual void Update() {}
    virtual void Draw(RenderContext* context) = 0;
    virtual void LoadResources() = 0;
    virtual void FreeResources() = 0;
    virtual void Resolve() {}
    virtual int Message(UIMessage* message);
    virtual UIObject* Find(const char* name);
    virtual bool IsContainer() const { return false; }

    // Reads a layout file into this element: each sub-line of the file's first line goes to
    // LoadLine. False for a null name, an unreadable file, or an include refused because it
    // is already being read or the include chain is too deep.
    bool Load(const char* file, const char* mask);
    // The same for a file already parsed (tests, the fuzz target).
    void LoadParsed(OrnIni* ini);
    UIObject* GetRoot() const;
    // Frees an element's memory to the heap that holds it (after its Deinit).
    static void FreeMemory(UIObject* object);
};

class UIContainer : public UIObject {
  public:
    UIObject* firstChild = nullptr;
    int childCount = 0;

    static UIObjectDescriptor descriptor;

    void Deinit() override;
    bool LoadLine(UIDataLine* line) override;
    void Update() override;
    void Draw(RenderContext* context) override;
    void LoadResources() override;
    void FreeResources() override;
    void Resolve() override;
    int Message(UIMessage* message) override;
    bool IsContainer() const override { return true; }

    UIObject* FindChild(const char* name) const;
    UIObject* GetChildItem(int i) const;
    int GetChildItemIndex(const UIObject* child) const;
    void AddItem(UIObject* child);
    void AddItemLast(UIObject* child);
    // Creates, loads and appends a child of type d from a line's block (a type word).
    UIObject* CreateChild(UIObjectDescriptor* d, UIDataLine* line);
};

// The downcast with a test: null for null or when T is not on the element's type chain.
template <typename T> T* ui_cast(UIObject* object) {
    if (!object) return nullptr;
    for (const UIObjectDescriptor* d = object->type; d; d = d->parent)
        if (d == &T::descriptor) return static_cast<T*>(object);
    return nullptr;
}
template <typename T> bool ui_cast_ptr(UIObject* object, T** out) {
    *out = ui_cast<T>(object);
    return *out != nullptr;
}

// The pool of every UI string (ids, target names, texts, fonts, textures, models, movies):
// 256 x 20 bytes in a static block, so that no game state's heap mark can release it. A use
// count keeps it: the pool is created by the first use and freed (cleared) at the last.
class StringTable {
  public:
    enum { kCapacity = 256, kBytesPerString = 20 };
    int useCount;
    int capacity;
    OrnStringCache* pool; // null while no use is held

    // The pooled copy (one more use), or null for null or when the pool is full.
    const char* Add(const char* s);
    // False when s is not pooled; otherwise one use less.
    bool Remove(const char* s);
    // A use without a string (a UI system holds one while it exists).
    void AddUse();
    void ReleaseUse();
};
extern StringTable menuStrings;

// Nesting bounds of layout files: include chains and element blocks.
enum { kUIMaxIncludeDepth = 8, kUIMaxNesting = 32 };
