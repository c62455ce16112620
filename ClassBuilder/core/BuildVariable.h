#pragma once
#include <cstdint>
#include <string>

// Type codes of a layout variable: the positions of "Integer", "Character", "Decimal" and
// "Skip" in the builder's type list.
constexpr int TYPE_INTEGER = 0;
constexpr int TYPE_CHARACTER = 1;
constexpr int TYPE_DECIMAL = 2;
constexpr int TYPE_SKIP = 3;

// Size of the layout table; lines with more words or fields are refused.
constexpr int MAX_BUILD_VARIABLES = 1000;
// Widest field the type detection and the splits work on.
constexpr int MAX_TOK_LENGTH = 5000;
constexpr std::size_t MAX_VARIABLE_NAME = 99;
constexpr std::size_t MAX_VARIABLE_DESCRIPTION = 199;

// One variable of the layout: a range of character columns of the (rendered) raw lines.
struct BuildVariable {
    std::int32_t Type = TYPE_INTEGER;
    // Implied decimal places of a Decimal whose text has no point; only description files set it.
    std::int32_t Decimals = 0;
    // Delimited input: the longest field text seen for this variable; 0 in fixed mode.
    std::int32_t FieldLength = 0;
    std::int32_t BeginOffset = 0;
    // The column just after the variable's last character.
    std::int32_t EndOffset = 0;
    std::string Name;         // at most MAX_VARIABLE_NAME characters
    std::string Description;  // at most MAX_VARIABLE_DESCRIPTION characters
    // Delimited input: every sample field of the column was blank, so its Skip is no choice and
    // the whole file types it. Choosing a type in the dialog clears it.
    bool Untyped = false;

    bool operator==(const BuildVariable&) const = default;
};
