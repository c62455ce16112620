// The visualization file behind a check that holds: the bytes get a valid check block (its map
// identity taken from the first bytes), so that every input reaches the blocks behind the
// check. A file that opens must name the identity it was given, write back the bytes it was
// read from (a file of this system's own writing) or a file that opens the same, and be
// refused, never shown, once any one of its bytes is flipped.
#include <algorithm>
#include <cstring>
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Crc32.h"
#include "classlib/visual/VisFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::string Checked(std::span<const std::uint8_t> body, const std::string& id) {
    ByteWriter out;
    out.WriteBytes(body.data(), body.size());
    char field[VIS_MAP_ID_SIZE] = {};
    std::memcpy(field, id.data(), std::min(id.size(), sizeof field));
    out.WriteBytes(field, sizeof field);
    out.WriteInt32(1);
    out.WriteInt32(static_cast<std::int32_t>(Crc32(out.Bytes())));
    out.WriteBytes(VIS_CHECK_SIGNATURE, 8);
    return out.Buffer();
}

void FuzzCheckedBvf(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    std::string id;
    for (std::size_t i = 0; i < data.size() && i < std::size_t(VIS_MAP_ID_SIZE); ++i)
        id.push_back("0123456789abcdef"[data[i] & 15]);
    const std::string file = Checked(data, id);
    VisFile vis;
    if (vis.ReadBytes(AsBytes(file), "fuzz.bvf") != 0)
        return;
    FuzzCheck(vis.MapId == id, "checked bvf: the identity read is not the one written");
    ByteWriter written;
    vis.WriteBytes(written);
    VisFile again;
    FuzzCheck(again.ReadBytes(written.Bytes(), "again.bvf") == 0,
              "checked bvf: a written file does not open");
    FuzzCheck(again.MapId == id, "checked bvf: the identity is lost on writing");
    // One flipped byte, where the input says.
    std::string broken = file;
    const std::size_t at =
        data.empty() ? 0 : (std::size_t(data[0]) * 131 + data.size()) % broken.size();
    broken[at] = char(broken[at] ^ 0x01);
    FuzzCheck(again.ReadBytes(AsBytes(broken), "broken.bvf") != 0,
              "checked bvf: a flipped byte was not noticed");
}

const FuzzBodyRegistration Registration("checked_bvf", FuzzCheckedBvf);

}  // namespace
