// The registry of class rows that the scene manager makes descriptors and props from: the
// modules that own classes add their rows at start-up, and the table grows with them. A row
// once added stays readable where it is (descriptors keep a pointer to their row): a table
// that grows copies its rows to a larger block and keeps the old block until it goes.
#pragma once
#include <vector>

#include "engine/scene/creationtable.h"

class OrnPropCreationRegistry {
  public:
    OrnPropCreationRegistry();

    // Adds rows (ended by a null row) before the end row. A key the table has already, in any
    // case, is left as it is, so a second registration changes nothing. The rows added.
    int AddRows(const OrnPropCreationTable* rows);
    // The rows, ended by a row whose fields are null.
    const OrnPropCreationTable* Rows() const { return rows.data(); }
    // The rows before the end row.
    int Count() const { return int(rows.size()) - 1; }
    // The row of a key, compared ignoring case; null for none.
    const OrnPropCreationTable* Find(const char* key) const;

  private:
    std::vector<OrnPropCreationTable> rows;                  // ends with the end row
    std::vector<std::vector<OrnPropCreationTable>> outgrown; // earlier tables, kept in place
};

// The process-wide registry, which the game's folders fill when the game starts.
OrnPropCreationRegistry& OrnPropCreation_Registry();
