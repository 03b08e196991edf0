// The game's factory table: keys, factories and its end row.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/str.h"
#include "game/framework/creationtable.h"

TEST(CreationTable, RowsAreClassKeysWithBothFactoriesAndAnEnd) {
    std::set<std::string> keys;
    int rows = 0;
    // The null key is the only stop, so a table without its end row would be read past its end.
    for (const OrnPropCreationTable* row = gCreationTable; row->key; row++, rows++) {
        EXPECT_EQ(strnicmp(row->key, "CLS_", 4), 0) << row->key;
        EXPECT_NE(row->createDescriptor, nullptr) << row->key;
        EXPECT_NE(row->createProp, nullptr) << row->key;
        EXPECT_TRUE(keys.insert(row->key).second) << "duplicate " << row->key;
    }
    // An empty table would pass the loop unchecked, so at least one row is required.
    EXPECT_GE(rows, 1);
    EXPECT_TRUE(keys.count("CLS_OrnProp"));
}
