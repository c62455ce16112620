#include "classlib/base/A.h"

#include "classlib/base/B.h"
