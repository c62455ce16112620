/*
 * Keeps the option table as fixed byte fields, so reading and writing move raw slot bytes and
 * lookups compare names up to their first zero byte. ReadOptions fills a fresh table and commits
 * it only after every read succeeded, SetOption checks both lengths before touching any slot, and
 * RemoveOption frees slots by blanking the name alone.
 */
#include "classlib/base/Options.h"

#include <algorithm>
#include <cstring>

#include "classlib/base/DiagnosticLog.h"

namespace {

// The text of a fixed field: up to its first zero byte, or the whole field when it has none.
template <std::size_t N>
std::string FieldText(const std::array<char, N>& field) {
    // A name read from a file may fill all N bytes with no terminator; memchr stays inside the
    // field, and the whole field is then taken.
    const char* end = static_cast<const char*>(std::memchr(field.data(), '\0', N));
    return std::string(field.data(), end ? std::size_t(end - field.data()) : N);
}

// Fits a field with its terminator, and reads back as itself (no zero byte inside).
bool Fits(const std::string& text, std::size_t maxLength) {
    // Example: a 19-character name passes for the 20-byte name field, while a 20-character one
    // fails, as does one with a zero byte inside that would read back shorter.
    return text.size() <= maxLength && text.find('\0') == std::string::npos;
}

template <std::size_t N>
void StoreField(std::array<char, N>& field, const std::string& text) {
    // Zeroing first clears what an older, longer text left behind, and copying at most N-1 bytes
    // keeps the terminator.
    field.fill('\0');
    std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

}  // namespace

bool Options::Slot::Matches(const std::string& name) const {
    return !IsFree() && FieldText(Name) == name;
}

Options::Options() = default;

int Options::ReadOptions(ByteReader& reader) {
    std::int32_t count = 0;
    if (!reader.ReadInt32(count)) {
        WriteLog("Options::ReadOptions() - Option block truncated\n");
        return -1;
    }
    if (count != OPTION_SLOTS) {
        LogF("Options::ReadOptions() - Count does not match: %d\n", count);
        return -1;
    }
    if (reader.Remaining() < OPTION_SLOTS * SLOT_BYTES) {
        reader.SetFailed();
        WriteLog("Options::ReadOptions() - Option block truncated\n");
        return -1;
    }
    // Slots are read into a local table, so any failure leaves Slots_ as it was.
    Table fresh;
    for (Slot& slot : fresh) {
        reader.ReadInt32(slot.Key);
        reader.ReadBytes(slot.Name.data(), NAME_WIDTH);
        reader.ReadBytes(slot.Value.data(), VALUE_WIDTH);
    }
    if (reader.Failed()) {
        WriteLog("Options::ReadOptions() - Option block truncated\n");
        return -1;
    }
    Slots_ = fresh;
    return 0;
}

void Options::WriteOptions(ByteWriter& writer) const {
    writer.WriteInt32(OPTION_SLOTS);
    for (const Slot& slot : Slots_) {
        writer.WriteInt32(slot.Key);
        writer.WriteBytes(slot.Name.data(), NAME_WIDTH);
        writer.WriteBytes(slot.Value.data(), VALUE_WIDTH);
    }
}

int Options::SetOption(const std::string& name, std::int32_t key, const std::string& value) {
    if (name.empty() || !Fits(name, MAX_NAME_LENGTH)) {
        LogF("Options::SetOption() - Option name must have 1 to 19 characters: %.40s\n",
             name.c_str());
        return -1;
    }
    if (!Fits(value, MAX_VALUE_LENGTH)) {
        LogF("Options::SetOption() - Option value over 31 characters for %s: %.40s\n", name.c_str(),
             value.c_str());
        return -1;
    }
    // A slot already holding this name and key is replaced before a free one is taken, so
    // SetOption adds no second slot for a pair already present.
    for (Slot& slot : Slots_) {
        if (slot.Key == key && slot.Matches(name)) {
            StoreField(slot.Value, value);
            return 0;
        }
    }
    // A free slot may still hold the key and value of a removed option; both are overwritten here.
    for (Slot& slot : Slots_) {
        if (slot.IsFree()) {
            slot.Key = key;
            StoreField(slot.Name, name);
            StoreField(slot.Value, value);
            return 0;
        }
    }
    WriteLog("Options::SetOption() - Unable to store option\n");
    return -1;
}

std::optional<std::string> Options::GetOption(const std::string& name, std::int32_t key) const {
    for (const Slot& slot : Slots_) {
        if (slot.Key == key && slot.Matches(name))
            return FieldText(slot.Value);
    }
    return std::nullopt;
}

void Options::RemoveOption(const std::string& name) {
    for (Slot& slot : Slots_) {
        // The whole name goes, so no trace of it is written; key and value stay.
        if (slot.Matches(name))
            slot.Name.fill('\0');
    }
}
