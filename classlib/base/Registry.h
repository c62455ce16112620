#pragma once
#include <optional>
#include <string>

// The suite's machine-wide settings, kept as keys below one root the way the original kept
// them in the system registry; see SettingsStore for where and how they are stored.

enum class RegistryRoot { ClassesRoot, CurrentUser };

// Directory ids: 1 input data, 2 output data, 3 base directory, 4 browser path, 5 log dir.
// Ids 1, 2, 3, 5: -1 with out empty when the key is missing or the id unknown; otherwise 0
// with the key's default value. A value that does not fit min(capacity, 300) characters with
// its terminator reads as empty (0 and an empty text): a cut path would name another
// directory. The same holds for a key without a default value.
// Id 4: the browser registered for .htm pages; when none is usable, $BROWSER (its first
// entry), else "xdg-open". Always 0.
int GetDirectory(int id, std::string& out, int capacity);
// Ids 1, 2, 3, 5: 0 when stored; -1 (logged) for another id or when the store could not be
// written.
int SetDirectory(int id, const std::string& directory);
// Creates root\subkey (and sets its default value when one is given). 0, or -1 when the path
// is not usable or the store could not be written.
int RegistrySet(RegistryRoot root, const std::string& subkey,
                const std::optional<std::string>& value);
// Deletes the key `name` below root\subkey (subkey empty: below root). -1 when the parent or
// the key is missing, the key still has subkeys, or the store could not be written.
int RegistryDelete(RegistryRoot root, const std::string& subkey, const std::string& name);
// Reads the default value of root\subkey, whole: 0 with out (empty when the key has no
// default value), or -1 when the key is missing.
int RegistryGet(RegistryRoot root, const std::string& subkey, std::string& out);
// Sets the open-with program of mining files for the current user.
void SetExecutable();
