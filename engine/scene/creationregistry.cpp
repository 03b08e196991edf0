/*
 * Keeps the class rows in one contiguous array closed by a null row, so a lookup can walk it
 * without a count. New rows overwrite the end row and a fresh one follows.
 */
#include "engine/scene/creationregistry.h"

#include <utility>

#include "engine/core/str.h"

OrnPropCreationRegistry::OrnPropCreationRegistry() {
    rows.push_back({nullptr, nullptr, nullptr});
}

const OrnPropCreationTable* OrnPropCreationRegistry::Find(const char* key) const {
    if (!key) return nullptr;
    for (const OrnPropCreationTable* row = rows.data(); row->key; row++)
        if (Str_CompareIgnoreCase(row->key, key) == 0) return row;
    return nullptr;
}

int OrnPropCreationRegistry::AddRows(const OrnPropCreationTable* added) {
    size_t unknown = 0;
    for (const OrnPropCreationTable* row = added; row && row->key; row++)
        unknown += Find(row->key) == nullptr;
    if (rows.size() + unknown > rows.capacity()) {
        // A larger table takes the rows; the old one stays where it is for the pointers into it.
        std::vector<OrnPropCreationTable> grown;
        // The unknown rows are counted first, so the pushes below never move the table. With
        // capacity 1 and 10 unknown rows, 12 are reserved.
        grown.reserve(2 * rows.capacity() + unknown);
        grown.insert(grown.end(), rows.begin(), rows.end());
        outgrown.push_back(std::move(rows));
        rows = std::move(grown);
    }
    int fresh = 0;
    for (const OrnPropCreationTable* row = added; row && row->key; row++) {
        if (Find(row->key)) continue;
        // Each row is searched for again here, so a key repeated within the added rows goes in
        // once.
        rows.back() = *row;
        rows.push_back({nullptr, nullptr, nullptr});
        fresh++;
    }
    return fresh;
}

OrnPropCreationRegistry& OrnPropCreation_Registry() {
    static OrnPropCreationRegistry registry;
    return registry;
}
