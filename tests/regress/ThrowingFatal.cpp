// Fatal as the fuzz build has it: the conditions the suite declares fatal throw FatalError, so
// that a replayed input which reaches one ends its reader, not the test. This definition is
// linked before the layer libraries and takes the place of theirs.
#define KOLVANE_FATAL_THROWS 1
#include "classlib/base/Fatal.cpp"
