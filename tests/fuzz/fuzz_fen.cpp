// FEN and perft-suite lines from arbitrary bytes: a clear error or a position that the board
// can play on, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/epd.h"
#include "board/fen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/root.h"

using namespace zuva::board;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto root = std::make_unique<RootState>();
    static HistoryTable history;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    PerftCase line;
    ParsePerftLine(text, line, error);
    if (!SetupFromFen(*root, text, error)) {
        if (error.rfind("FEN ", 0) != 0) std::abort();  // every error names its field
        return 0;
    }
    // Counting the last ply from the pins and making every leaf agree on any position taken.
    const Position& p = root->position;
    if (Perft(p, 2, history) != Perft(p, 2, history, PerftLeaves::Made)) std::abort();
    std::string fen = ToFen(p);
    FenPosition again;
    if (!ParseFen(fen, again, error)) std::abort();
    return 0;
}
