// links: classlib_visual
#include "fuzz/FuzzSupport.h"

// Looked up once per process, on the first input, and reused for every later one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzBody body = RegisteredFuzzBodies().at("update_mark");
    body({data, size});
    return 0;
}
