#pragma once
#include <string>
#include <string_view>

class BuildLayout;

// The one rule for the names (and descriptions) of a layout's variables, shared by the
// description file, which must read back every layout it writes, and the mining-file creation,
// whose profile names the variables: a name is not empty, holds no blank, no double quote and
// no control character, is at most MAX_VARIABLE_NAME characters long and is used once.

// What is wrong with name alone ("holds a blank", ...), or empty when nothing is.
std::string NameFault(std::string_view name);

// The first fault among the names and descriptions of the first VariableCount variables
// (keptOnly: the Skip variables, which reach no file, left out) as a sentence for the user,
// or empty when there is none.
std::string LayoutNameProblem(const BuildLayout& layout, bool keptOnly);

// Names taken from a names line, made to pass the rule without asking: blanks become
// underscores, double quotes and control characters are dropped, a name is cut to
// MAX_VARIABLE_NAME characters, an empty one becomes "VAR%d" with its index, and a repeat gets
// the smallest number from 2 on appended that makes it unique. A name that passes stays.
void RepairColumnNames(BuildLayout& layout);
