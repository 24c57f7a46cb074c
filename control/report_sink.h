// What search control tells the host, and what it asks of it. The host side implements this
// with its report records; search control knows nothing of the wire.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace zuva::control {

inline constexpr int MAX_LINE_MOVES = 25;

// The end of a command, and a search's start and end.
enum class Signal {
    InitialisationFinished,
    ShutdownFinished,
    MemoryFinished,
    SearchStarted,
    SearchFinished,
};

// What went wrong, or that an initialisation found the engine initialised already.
enum class StatusCode { Exception, NoHashMemory, AlreadyInitialised };
// Where an exception came from: no command, a search or another command.
enum class StatusOrigin { None, Search, Command };

// An exact score, or the bound that a search outside its window gave.
enum class ScoreBound { Exact, Lower, Upper };

enum class ScoreKind { None, Centipawns, Mate };

struct ScoreValue {
    std::int32_t value = 0;  // centipawns, or the moves to the mate (negative: mated)
    ScoreKind kind = ScoreKind::None;
    ScoreBound bound = ScoreBound::Exact;
};

struct Counts {
    std::uint64_t nodes = 0;
    std::uint64_t tablebaseHits = 0;
};

// One line as search control builds it.
struct LineData {
    board::Move moves[MAX_LINE_MOVES];
    int moveCount = 0;
    ScoreValue score;
    std::int32_t timeMs = 0;
    std::int32_t depth = 0;
    std::int32_t selectiveDepth = 0;
    Counts counts;
    std::int32_t rawScore = 0;   // internal score; orders the multi-line list
    std::int32_t lineDepth = 0;  // iteration that produced it
};

// Engine settings taken from the host's options when a search starts.
struct EngineSettings {
    std::int32_t threads = 1;
    std::int32_t contempt = 0;  // score units
    std::int32_t tablebaseDepth = 3;
    std::int32_t mateThreatMode = 2;
    std::int32_t compValues[5] = {};  // queen, rook, bishop, knight, pawn
    std::int32_t oppValues[5] = {};
};

class ReportSink {
  public:
    virtual ~ReportSink() = default;

    virtual void Signal(Signal s) = 0;
    virtual void Status(StatusCode code, StatusOrigin origin) = 0;

    // Copies the option values the host changed since the last search into settings
    // (threads limited to 1..threadSlots).
    virtual void ApplyPendingOptions(EngineSettings& settings, int threadSlots) = 0;

    // Resets the report objects a search fills.
    virtual void ResetForSearch(bool rootMoveList) = 0;

    virtual void Depth(std::int32_t depth, std::int32_t selectiveDepth) = 0;
    virtual void Count(const Counts& counts) = 0;
    virtual void CurrentMove(std::int32_t number, std::int32_t moveCount, board::Move move) = 0;

    // The principal-variation report object: fill, send, test.
    virtual void SetPrincipalVariation(const LineData& line) = 0;
    virtual void SendPrincipalVariation() = 0;
    virtual bool PrincipalVariationHasMoves() const = 0;

    // The multi-line list: add a line (keeping one per first move, ordered), cut it to
    // `lines` entries, and give back the raw scores of its first and last entries.
    virtual void AddMultiLine(const LineData& line, int lines, std::int32_t& bestKept,
                              std::int32_t& worstKept) = 0;
    virtual void SendMultiLineList() = 0;
    virtual bool MultiLineListHasEntries() const = 0;

    // The root-move list.
    virtual void AddRootMoveLine(const LineData& line) = 0;
    virtual void SendRootMoveList() = 0;
    virtual bool RootMoveListHasEntries() const = 0;

    // The periodic reports (the reporting thread's own objects).
    virtual void CurrentLine(const board::Move* moves, int moveCount, const Counts& counts) = 0;
    virtual void Statistics(const std::uint16_t* table, std::size_t entries) = 0;
    // The node count a host asked for between the periodic reports, and the time since the
    // search began.
    virtual void Progress(const Counts& counts, std::int32_t milliseconds) = 0;
};

}  // namespace zuva::control
