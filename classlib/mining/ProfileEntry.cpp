/*
 * Builds a fresh profile entry with zeroed cross-product and correlation arrays.
 */
#include "classlib/mining/ProfileEntry.h"

// A zero or negative entryCount leaves both arrays empty.
ProfileEntry::ProfileEntry(int entryCount)
    : CrossProducts(entryCount > 0 ? std::size_t(entryCount) : 0, 0.0),
      Correlations(entryCount > 0 ? std::size_t(entryCount) : 0, 0.0) {}
