// The option block: read from the bytes; a block that is taken must write back byte for byte,
// and the table must stay usable for the explorer's "KohSel" options.
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Options.h"
#include "fuzz/FuzzSupport.h"

namespace {

void FuzzOptionBlock(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        Options options;
        ByteReader reader(data);
        if (options.ReadOptions(reader) != 0)
            return;
        ByteWriter writer;
        options.WriteOptions(writer);
        // The written block must be exactly BLOCK_BYTES long and match the first BLOCK_BYTES input
        // bytes; any input bytes after the block are not compared.
        FuzzCheck(
            writer.Buffer().size() == Options::BLOCK_BYTES &&
                writer.Buffer().compare(0, Options::BLOCK_BYTES,
                                        std::string(AsText(data.first(Options::BLOCK_BYTES)))) == 0,
            "option block: not written back as read");

        // Looks up keys 0 to 3 as the input left them, before anything is removed or stored.
        for (int key = 0; key < 4; ++key)
            options.GetOption("KohSel", key);
        // Removing "KohSel" first means the sets below start with no entry of that name.
        options.RemoveOption("KohSel");
        for (int key = 0; key < 4; ++key) {
            // A set that returns non-zero is refused and goes unchecked; only an accepted value
            // must read back unchanged.
            if (options.SetOption("KohSel", key, "Var" + std::to_string(key)) == 0)
                FuzzCheck(options.GetOption("KohSel", key) == "Var" + std::to_string(key),
                          "option block: a stored option does not read back");
        }
        // The table after the edits must still write a block that a fresh Options reads back.
        Options again;
        ByteWriter changed;
        options.WriteOptions(changed);
        ByteReader back(changed.Bytes());
        FuzzCheck(again.ReadOptions(back) == 0, "option block: a written block is refused");
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("option_block", FuzzOptionBlock);

}  // namespace
