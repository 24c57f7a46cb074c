// The UCI front end's view of the module: the descriptor, the host messages it sends and the
// reports it reads back. The real link drives the module through hostlink; tests use a fake.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/wire/vocabulary.h"

namespace zuva::uci {

// One option of the descriptor. Only spin options carry numbers; the rest keep their kind.
struct OptionInfo {
    int typeCode = host::OPTION_SPIN;  // host::OPTION_*
    std::string name;                  // the descriptor's own (possibly localised) name
    int defaultValue = 0;
    int value = 0;
    int minimum = 0;
    int maximum = 0;
};

struct EngineInfo {
    std::string author;
    std::string name;
    std::string title;
    int processors = 1;
    std::vector<OptionInfo> options;  // in registration order
};

// Everything one `go` sends: the position block and the time control block.
struct SearchOrder {
    bool setUp = false;  // false: base position is the initial position
    int sideToMove = 0;  // 0 White, 1 Black
    int castling = 0;    // host::CASTLE_* bits
    int epSquare = 0;
    int halfmoveClock = 0;                 // of the base position
    std::array<std::uint8_t, 64> board{};  // host piece codes
    std::vector<host::WireMove> gameMoves;

    int remaining = 0;  // centiseconds, side to move
    int increment = 0;  // centiseconds
    int movesToGo = host::MOVES_TO_GO_NONE;
    int lines = 1;
    int fixedDepth = 0;
    int ponder = 0;
    int mode = 0;                             // host::MODE_* bits
    std::int64_t nodeLimit = 0;               // 0 none
    std::vector<host::WireMove> searchMoves;  // the root moves to search; empty: all
};

// One line of analysis as reported (principal variation, list entry or current line).
struct ReportLine {
    std::vector<host::WireMove> moves;
    int scoreValue = 0;
    int scoreKind = 0;   // host::SCORE_CENTIPAWNS, or SCORE_MATE (moves; negative: mated)
    int scoreBound = 0;  // host::SCORE_EXACT, SCORE_LOWER_BOUND (failed high) or UPPER (low)
    int milliseconds = 0;
    int depth = 0;
    int selectiveDepth = 0;
    std::int64_t nodes = 0;
    std::int64_t tablebaseHits = 0;
};

struct Report {
    enum class Kind {
        Status,  // a = host::STATUS_* code, b = host::ORIGIN_*
        InitDone,
        ShutdownDone,
        MemoryDone,
        SearchStarted,
        SearchFinished,
        Depth,        // a = depth, b = selective depth
        CurrentMove,  // a = move number (1-based), b = move count, move
        Count,        // nodes, TablebaseHits
        Score,        // a = value, b = kind
        Time,         // a = milliseconds
        CurrentLine,  // line
        Pv,           // line
        MultiPv,      // lines, best first
        Other
    };
    Kind kind = Kind::Other;
    int a = 0;
    int b = 0;
    std::int64_t nodes = 0;
    std::int64_t tablebaseHits = 0;
    host::WireMove move;
    ReportLine line;
    std::vector<ReportLine> lines;
};

using ReportBatch = std::vector<Report>;

class EngineLink {
  public:
    virtual ~EngineLink() = default;
    // Calls Engine and decodes the descriptor.
    virtual EngineInfo Describe() = 0;
    virtual void Init(std::int64_t hashKilobytes) = 0;  // host::MSG_INIT
    // Tablebase folders and cache for the next initialisation.
    virtual void SetTablebases(const std::string& /*folders*/, int /*cacheMegabytes*/) {}
    // Why tablebase settings cannot reach the module; empty when they can.
    virtual std::string TablebaseProblem() const { return {}; }
    virtual void Shutdown() = 0;                                          // host::MSG_EXIT
    virtual void Memory(std::int64_t hashKilobytes) = 0;                  // host::MSG_MEMORY
    virtual void Search(const SearchOrder& order) = 0;                    // host::MSG_SEARCH
    virtual void Stop() = 0;                                              // host::MSG_STOP
    virtual void PonderHit() = 0;                                         // host::MSG_PONDER_HIT
    virtual void NewGame() = 0;                                           // host::MSG_NEW_GAME
    virtual void SetOptions(const std::vector<OptionInfo>& options) = 0;  // host::MSG_OPTIONS
    // host::MSG_PROGRESS: a count report now, while a search runs (the module's periodic
    // reports come two seconds apart).
    virtual void Progress() {}
    // Next report batch, waiting at most timeoutMs; false when none arrived in time.
    virtual bool NextBatch(ReportBatch& out, int timeoutMs) = 0;
};

}  // namespace zuva::uci
