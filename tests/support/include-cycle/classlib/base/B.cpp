#include "classlib/base/B.h"

#include "classlib/base/A.h"
