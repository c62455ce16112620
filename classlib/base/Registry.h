#pragma once
#include <optional>
#include <string>

// The suite's machine-wide settings, kept as keys below one root the way the original kept
// them in the system registry; see SettingsStore for where and how they are stored.

enum class RegistryRoot { ClassesRoot, CurrentUser };

// Directory ids: 1 input data, 2 output data, 3 base directory, 4 browser path, 5 log dir.
// 0 with out filled, or -1 with out empty. Values are cut to min(capacity, 300) - 1 characters.
int GetDirectory(int id, std::string& out, int capacity);
int SetDirectory(int id, const std::string& directory);
// Creates root\subkey (and sets its default value when one is given). 0 or -1.
int RegistrySet(RegistryRoot root, const std::string& subkey,
                const std::optional<std::string>& value);
// Deletes the key `name` below root\subkey (subkey empty: below root). -1 when the parent or
// the key is missing, or the key still has subkeys.
int RegistryDelete(RegistryRoot root, const std::string& subkey, const std::string& name);
// Reads the default value of root\subkey: 0 with out (empty when the key has no default
// value), or -1 when the key is missing.
int RegistryGet(RegistryRoot root, const std::string& subkey, std::string& out);
// Sets the open-with program of mining files for the current user.
void SetExecutable();
