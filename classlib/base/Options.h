#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "classlib/base/ByteReader.h"

// The fixed table of 100 named, numbered text options that travels in every mining file
// between the records and the profile. A slot is identified by (name, key); several slots may
// share a name with different keys. Names compare exactly (case-sensitive).
//
// Option block: int32 slot count (always 100), then 100 slots of 56 bytes each:
// int32 key, 20-byte name (zero-terminated; an empty name marks a free slot), 32-byte value
// (zero-terminated). Slots are kept as the bytes read, so a block read and written back
// unchanged is identical byte for byte.
class Options {
  public:
    static constexpr int OPTION_SLOTS = 100;
    static constexpr std::size_t NAME_WIDTH = 20;
    static constexpr std::size_t VALUE_WIDTH = 32;
    static constexpr std::size_t SLOT_BYTES = 4 + NAME_WIDTH + VALUE_WIDTH;    // 56
    static constexpr std::size_t BLOCK_BYTES = 4 + OPTION_SLOTS * SLOT_BYTES;  // 5604
    static constexpr std::size_t MAX_NAME_LENGTH = NAME_WIDTH - 1;             // 19
    static constexpr std::size_t MAX_VALUE_LENGTH = VALUE_WIDTH - 1;           // 31

    // 100 free slots; keys and values zero.
    Options();

    // Reads an option block. -1 with the table unchanged when the count is not 100 (logged;
    // the reader stands after the count) or when fewer than 5600 bytes of slots remain.
    int ReadOptions(ByteReader& reader);
    // Writes the count 100 and the 100 slots.
    void WriteOptions(ByteWriter& writer) const;

    // Replaces the value of the slot (name, key) or takes the lowest free slot. -1 (logged)
    // when the table is full, or when the name is empty or over 19 characters or the value
    // over 31 (a cut name would silently stop matching its variable); the table is unchanged.
    int SetOption(const std::string& name, std::int32_t key, const std::string& value);
    // The value of the first slot with this name and key; none when there is no such slot.
    std::optional<std::string> GetOption(const std::string& name, std::int32_t key) const;
    // Frees every slot of that name, whatever its key. Key and value stay in the slot (and in
    // the file) but are no longer found.
    void RemoveOption(const std::string& name);

  private:
    struct Slot {
        std::int32_t Key = 0;
        std::array<char, NAME_WIDTH> Name{};
        std::array<char, VALUE_WIDTH> Value{};

        bool IsFree() const { return Name[0] == '\0'; }
        bool Matches(const std::string& name) const;
    };
    using Table = std::array<Slot, OPTION_SLOTS>;

    Table Slots_;
};
