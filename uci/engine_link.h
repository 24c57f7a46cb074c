// The UCI front end's view of the module: the descriptor, the host messages it sends and the
// reports it reads back. The real link drives the module through hostlink; tests use a fake.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zuva::uci {

// A move as the wire carries it: squares file * 8 + rank, flags and promotion piece (host code).
struct HostMove {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t flags = 0;
    std::uint8_t promotion = 0;
    bool operator==(const HostMove&) const = default;
};

// Wire flag bits of a HostMove.
constexpr std::uint8_t kCastleFlag = 0x01;
constexpr std::uint8_t kEnPassantFlag = 0x10;
constexpr std::uint8_t kDoublePushFlag = 0x20;
constexpr std::uint8_t kPromotionFlag = 0x40;

// Host piece codes: white 1..6, black the same plus 8.
enum HostPiece : std::uint8_t {
    kHostEmpty = 0,
    kHostKing = 1,
    kHostQueen = 2,
    kHostKnight = 3,
    kHostBishop = 4,
    kHostRook = 5,
    kHostPawn = 6,
    kHostBlack = 8
};

// One option of the descriptor. Only spin options carry numbers; the rest keep their kind.
struct OptionInfo {
    int typeCode = 2;  // 1 check, 2 spin, 3 text, 4 choice
    std::string name;  // the descriptor's own (possibly localised) name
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

// Search modes of the time control block.
constexpr int kModeClock = 0x01;
constexpr int kModeDepth = 0x02;
constexpr int kModeInfinite = 0x04;

// Everything one `go` sends: the position block and the time control block.
struct SearchOrder {
    bool setUp = false;  // false: base position is the initial position
    int sideToMove = 0;  // 0 White, 1 Black
    int castling = 0;    // bit 0 White long, 1 White short, 2 Black long, 3 Black short
    int epSquare = 0;
    int halfmoveClock = 0;  // of the base position
    std::array<std::uint8_t, 64> board{};
    std::vector<HostMove> gameMoves;

    int remaining = 0;  // centiseconds, side to move
    int increment = 0;  // centiseconds
    int movesToGo = 32767;
    int lines = 1;
    int fixedDepth = 0;
    int ponder = 0;
    int mode = 0;
    std::int64_t nodeLimit = 0;         // 0 none
    std::vector<HostMove> searchMoves;  // the root moves to search; empty: all
};

// One line of analysis as reported (principal variation, list entry or current line).
struct ReportLine {
    std::vector<HostMove> moves;
    int scoreValue = 0;
    int scoreKind = 0;   // 1 centipawns, 2 mate in moves (negative: mated)
    int scoreBound = 0;  // 0 exact, 1 lower bound (failed high), 2 upper bound (failed low)
    int milliseconds = 0;
    int depth = 0;
    int selectiveDepth = 0;
    std::int64_t nodes = 0;
    std::int64_t tablebaseHits = 0;
};

struct Report {
    enum class Kind {
        Status,          // a = code, b = origin
        InitDone,        // signal 2
        ShutdownDone,    // signal 3
        MemoryDone,      // signal 4
        SearchStarted,   // signal 5
        SearchFinished,  // signal 6
        Depth,           // a = depth, b = selective depth
        CurrentMove,     // a = move number (1-based), b = move count, move
        Count,           // nodes, tablebaseHits
        Score,           // a = value, b = kind
        Time,            // a = milliseconds
        CurrentLine,     // line
        Pv,              // line
        MultiPv,         // lines, best first
        Other
    };
    Kind kind = Kind::Other;
    int a = 0;
    int b = 0;
    std::int64_t nodes = 0;
    std::int64_t tablebaseHits = 0;
    HostMove move;
    ReportLine line;
    std::vector<ReportLine> lines;
};

using ReportBatch = std::vector<Report>;

class EngineLink {
  public:
    virtual ~EngineLink() = default;
    // Calls Engine and decodes the descriptor.
    virtual EngineInfo describe() = 0;
    virtual void init(std::int64_t hashKilobytes) = 0;  // tag 1
    // Tablebase folders and cache for the next initialisation.
    virtual void setTablebases(const std::string& /*folders*/, int /*cacheMegabytes*/) {}
    // Why tablebase settings cannot reach the module; empty when they can.
    virtual std::string tablebaseProblem() const { return {}; }
    virtual void shutdown() = 0;                                          // tag 2
    virtual void memory(std::int64_t hashKilobytes) = 0;                  // tag 3
    virtual void search(const SearchOrder& order) = 0;                    // tag 4
    virtual void stop() = 0;                                              // tag 6
    virtual void ponderHit() = 0;                                         // tag 7
    virtual void newGame() = 0;                                           // tag 10
    virtual void setOptions(const std::vector<OptionInfo>& options) = 0;  // tag 11
    // Tag 13: a count report now, while a search runs (the module's periodic reports come
    // two seconds apart).
    virtual void progress() {}
    // Next report batch, waiting at most timeoutMs; false when none arrived in time.
    virtual bool nextBatch(ReportBatch& out, int timeoutMs) = 0;
};

}  // namespace zuva::uci
