// The receivers of the scene's area messages: the dynamic and global props in the order a
// message reaches them (the dynamic list, then the global list, each in list order) and, for
// each class mask a message has been sent with, those whose type's class mask shares a bit with
// it, so that such a message visits only the props that can take it. The table is made from
// the lists when a message finds it out of date: a prop entered a list or the lists were
// cleared (the lists' version moved on), or a listed type's class mask changed. Groups and
// places are not kept here: props and the game change them by writing their fields, so a
// message reads them from the prop.
#pragma once
#include "console/types.h"

class OrnProp;
class OrnPropDescriptor;
struct OrnPropList;

enum {
    kMessageReceiversMax = 4096,   // dynamic and global props
    kMessageTypesMax = 1024,       // the receivers' distinct types
    kMessageMaskListsMax = 16,     // class masks with a list of their own
    kMessageMaskEntriesMax = 8192, // the entries of those lists together
};

// The receivers of one class mask: entries[start .. start + count), the first dynamicCount of
// them from the dynamic list.
struct OrnMessageMaskList {
    u32 classMask;
    int start;
    int dynamicCount;
    int count;
};

struct OrnMessageReceivers {
    OrnProp* props[kMessageReceiversMax];
    u32 classMasks[kMessageReceiversMax]; // each receiver's type's class mask
    int count;
    int dynamicCount; // props[0 .. dynamicCount) come from the dynamic list
    OrnMessageMaskList maskLists[kMessageMaskListsMax];
    int maskListCount;
    OrnProp* entries[kMessageMaskEntriesMax];
    int entryCount;
    // Each distinct type of the receivers and its class mask when the table was made.
    OrnPropDescriptor* types[kMessageTypesMax];
    u32 typeMasks[kMessageTypesMax];
    int typeCount;
    u32 listsVersion; // the lists' version the table was made from
    // Moves on whenever the table or its mask lists are made again, so that a sender going
    // through them can tell that they changed under it.
    u32 builds;
    bool built;
    bool usable; // false when the lists outgrow the table: messages then walk the lists
};

// Whether the table still describes the lists of version `listsVersion` and their types.
bool MessageReceivers_Current(const OrnMessageReceivers& r, u32 listsVersion);
// Makes the table from the two lists.
void MessageReceivers_Build(OrnMessageReceivers* r, const OrnPropList& dynamicList,
                            const OrnPropList& globalList, u32 listsVersion);
// The list of a non-zero class mask, made on first use (the lists made so far are dropped when
// there is no room for it); none when it alone outgrows the room.
const OrnMessageMaskList* MessageReceivers_ForMask(OrnMessageReceivers* r, u32 classMask);
