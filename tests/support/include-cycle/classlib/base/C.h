#pragma once
#include "classlib/base/A.h"
