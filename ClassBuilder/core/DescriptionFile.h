#pragma once
#include <string>

class BuildLayout;

// Description files (".mdf"): a layout kept as text so that the same raw file, or another with
// the same columns, can be cut the same way later. First line the variable count, then one
// line per variable, "%s %d %d %d %d \"%s\"": name, type, implied decimals, begin and end
// column, and the description between the line's first and last double quote (so it may hold
// double quotes itself). Settings, field lengths and the raw file's
// name are not stored.

// Writes the layout's first VariableCount records to path. 0 saved ("Description File
// Saved"); -1 when a name or description would not read back (LayoutNameProblem: nothing is
// written) or the file could not be opened or written (the message names the fault).
int SaveDescription(const BuildLayout& layout, const std::string& path);
// Reads path into the layout: VariableCount and the records it names (name, type, decimals,
// columns, description); every other record and every FieldLength stay. The file is checked
// whole before anything changes: a count outside 0..1000, a missing line or token, a number
// that is not one or lies out of range, a line of 1000 characters or more, a name over 99 or
// a description over 199 characters refuse it with a message naming the line, and so do names
// and descriptions SaveDescription would refuse (LayoutNameProblem); -1 leaves the layout as it
// was. -1 also when the file cannot be opened.
int LoadDescription(BuildLayout& layout, const std::string& path);

// The same with the file chosen through the installed FileChooser, starting in the output
// directory (save) or the input directory (load), which then remember the chosen file's
// directory. 0 done, 1 the user cancelled, -1 as above. Save goes through SelectSaveFile:
// ".mdf" appended as WithExtension does, and the user asked before an existing file is replaced.
int SaveDescription(const BuildLayout& layout);
int LoadDescription(BuildLayout& layout);

// name with extension appended when name is longer than 4 characters and does not already
// end in extension (compared exactly, case included).
std::string WithExtension(const std::string& name, const std::string& extension);
