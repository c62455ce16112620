/*
 * Counts live FatalThrows scopes per thread; Fatal throws while the count is above zero.
 */
#include "classlib/base/FatalThrows.h"

namespace {

thread_local int Scopes = 0;

}  // namespace

FatalThrows::FatalThrows() {
    ++Scopes;
}

FatalThrows::~FatalThrows() {
    --Scopes;
}

bool FatalThrows::Active() {
    return Scopes > 0;
}
