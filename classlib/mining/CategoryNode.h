#pragma once
#include <cstdint>
#include <string>

// One distinct value of a character variable. In the profile block a node takes 320 bytes:
// two link words (written as zero, ignored when read), number, count, a reserved word and the
// text in a 300-byte field.
struct CategoryNode {
    std::int32_t Number = 0;  // 0 for the first value seen, then 1, 2, ...
    std::int32_t Count = 0;   // records holding this value
    std::int32_t Reserved16 = 0;
    std::string Text;  // at most CATEGORY_TEXT_SIZE - 1 characters
};

constexpr int CATEGORY_TEXT_SIZE = 300;
constexpr int CATEGORY_RECORD_SIZE = 320;
