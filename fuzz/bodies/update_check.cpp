// The update-check response scanner: the bytes as the server's answer, received once in the
// pieces of at most 200 bytes the control center reads and once cut where the first byte says.
// The marker and the value may straddle pieces, so both cuttings must find the same value.
// The same bytes also go through the server setting's parser.
#include <algorithm>
#include <string>

#include "classlib/base/Fatal.h"
#include "classlib/base/UpdateCheck.h"
#include "fuzz/FuzzSupport.h"

namespace {

UpdateScanner Scan(std::string_view answer, std::size_t pieceSize) {
    UpdateScanner scanner;
    while (!answer.empty()) {
        const std::size_t n = std::min(pieceSize, answer.size());
        if (ScanUpdatePiece(scanner, answer.substr(0, n)))
            break;
        answer.remove_prefix(n);
    }
    return scanner;
}

void FuzzUpdateCheck(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    if (data.empty())
        return;
    try {
        const std::string_view answer = AsText(data.subspan(1));
        const UpdateScanner whole = Scan(answer, UPDATE_PIECE_SIZE);
        const UpdateScanner cut = Scan(answer, 1 + data[0] % UPDATE_PIECE_SIZE);
        FuzzCheck(whole.Found == cut.Found && whole.Ended == cut.Ended && whole.Value == cut.Value,
                  "update check: the value depends on how the answer was cut");
        FuzzCheck(whole.Value.size() <= UPDATE_VALUE_CAPACITY &&
                      whole.Value.find_first_of(" \r\n") == std::string::npos,
                  "update check: value too long or not ended at a blank or line end");
        UpdateServer server;
        if (ParseUpdateServer(answer, server))
            FuzzCheck(!server.Host.empty() && server.Port >= 1 && server.Port <= 65535,
                      "update check: a server setting accepted with no host or a bad port");
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("update_check", FuzzUpdateCheck);

}  // namespace
