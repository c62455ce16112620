#pragma once
#include <cstdint>
#include <string_view>

// The numbers of the import's fields: an integer or decimal field's text as the mining file's
// value and status. Every record passes each of its numeric fields through here, so the usual
// texts (an optional sign, digits, at most one full stop) take a path that reads each
// character once and builds nothing; every other text reads as it always has.

enum class IntegerText { Valid, Invalid, OutOfRange };

// text without its blanks at both ends.
std::string_view TrimBlanks(std::string_view text);

// Valid with value when text, blanks removed at both ends, is an optional sign and nothing but
// decimal digits (a lone sign reads as 0) within the 32-bit range; OutOfRange for such a text
// beyond it; Invalid for anything else, an empty text included. value changes only when Valid.
IntegerText ParseInteger(std::string_view text, std::int32_t& value);

// 0 when text, blanks removed at both ends, is an optional sign and nothing but decimal digits
// (a lone sign included), else -1.
int IsIntegerText(std::string_view text);

// 0 with value for a decimal number: blanks at both ends removed, an optional sign, then digits,
// signs and at most one full stop (the value is the longest number at the start, so "1-2"
// reads as 1); without a full stop the value is divided by 10 once per implied decimal place.
// -1 for an empty text, a lone sign or full stop, any other character, or a value beyond the
// range of a double; value changes only on 0.
int ParseRealText(std::string_view text, double& value, int decimals);

// A field's status and value as a record stores them: 'M' (value 0) when text holds nothing but
// blanks, 'I' (value 0) when ParseInteger finds it invalid or out of range, else 'G'.
char IntegerFieldValue(std::string_view text, std::int32_t& value);
// The same for a decimal field: 'M', 'I' when ParseRealText refuses the text, else 'G'.
char RealFieldValue(std::string_view text, double& value, int decimals);

// IntegerFieldValue and RealFieldValue for a text whose bytes may be read on up to readableEnd
// (the end of the buffer it lies in): the usual short number is then read with one load, and
// the same status and value come out.
char IntegerFieldValue(std::string_view text, std::int32_t& value, const char* readableEnd);
char RealFieldValue(std::string_view text, double& value, int decimals, const char* readableEnd);
