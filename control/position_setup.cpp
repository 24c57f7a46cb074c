/*
 * Builds the root position for a search: a given board becomes a record, is checked, set up and
 * advanced by the game moves; without one the start position is used. The last given base is
 * remembered across calls, so clearing is asked for only when the base changes, not when a game
 * merely grows by more moves.
 */
#include "control/position_setup.h"

#include <algorithm>
#include <cstring>

#include "board/make_move.h"

namespace zuva::control {

using namespace board;

namespace {

bool SameBase(const BasePosition& last, const RequestPosition& p) {
    return last.valid && last.side == p.side && last.castling == p.castling &&
           last.epSquare == p.epSquare && last.board == p.board;
}

}  // namespace

PositionRecord RecordFromPosition(const RequestPosition& position) {
    PositionRecord r{};
    for (int sq = 0; sq < 64; ++sq) r.board[sq] = position.board[sq];
    r.side = static_cast<std::uint8_t>(position.side);

    const auto at = [&r](Square sq, PieceCode piece) { return r.board[sq] == piece; };
    const std::uint8_t c = position.castling;
    const bool whiteKingHome = at(E1, WHITE_KING), blackKingHome = at(E8, BLACK_KING);
    if ((c & WHITE_SHORT) && whiteKingHome && at(H1, WHITE_ROOK)) r.castling |= WHITE_SHORT;
    if ((c & BLACK_SHORT) && blackKingHome && at(H8, BLACK_ROOK)) r.castling |= BLACK_SHORT;
    if ((c & WHITE_LONG) && whiteKingHome && at(A1, WHITE_ROOK)) r.castling |= WHITE_LONG;
    if ((c & BLACK_LONG) && blackKingHome && at(A8, BLACK_ROOK)) r.castling |= BLACK_LONG;

    // Only a square a pawn of the side to move can capture onto; squares off the board are
    // dropped before they can index it.
    const std::int32_t e = position.epSquare;
    if (e > 0 && e < 64) {
        const bool white = r.side == WHITE;
        const PieceCode pawn = white ? WHITE_PAWN : BLACK_PAWN;
        // Adjacent numbers are adjacent ranks of one file: White captures onto 29 from 20 or 36,
        // Black from 22 or 38. The tests against 8 and 55 below keep both indexes inside the
        // board.
        const int below = white ? e - 9 : e - 7, above = white ? e + 7 : e + 9;
        if ((e > 8 && r.board[below] == pawn) || (e < 55 && r.board[above] == pawn))
            r.enPassant = std::uint8_t(e);
    }
    return r;
}

void ReplayNullMove(RootState& root) {
    RefreshRoot(root);
    Position& f = root.position;
    const Square king = f.kingSquare[f.side];
    f.lastMove = EncodeMove(king, king);
    f.side ^= 1;
    f.checker = NO_CHECKER;
    f.state &= CASTLING_AND_PHASE;
    // Drops the oldest key and moves the others down, which frees the last place for the newest.
    std::memmove(root.keys, root.keys + 1, GAME_KEY_COUNT * sizeof root.keys[0]);
    root.keys[GAME_KEY_COUNT] = f.key;
    ++root.gameMoveCount;
    ExportRoot(root);
}

SetupResult SetupPosition(const RequestPosition& position, BasePosition& last, bool tablesClean,
                          RootState& root) {
    SetupResult result;
    if (!position.given) {
        SetupRoot(root, StartPositionRecord());
        // Leaving a given base for the start position counts as a change; going from start
        // position to start position does not.
        result.tablesNeedClearing = last.valid && !tablesClean;
        last.valid = false;
    } else {
        const PositionRecord record = RecordFromPosition(position);
        // A board the engine cannot work with (no king, the side not to move in check, ...)
        // is not set up: the search then has no root move.
        if (CheckRecord(record) != nullptr) {
            // This return leaves both the root and the remembered base untouched, so a later
            // request is still compared with the last base that was usable.
            result.usable = false;
            return result;
        }
        SetupRoot(root, record);
        // Beyond 100 the fifty-move rule has nothing more to count.
        root.position.halfmoveClock = std::uint8_t(std::clamp(position.halfmoveClock, 0, 100));
        if (!SameBase(last, position)) {
            last.valid = true;
            last.side = position.side;
            last.castling = position.castling;
            last.epSquare = position.epSquare;
            last.board = position.board;
            result.tablesNeedClearing = !tablesClean;
        }
    }
    for (const Move m : position.gameMoves) {
        if (FromOf(m) == ToOf(m)) {
            ReplayNullMove(root);
            // A move that ApplyGameMove returns false for is not counted, and the loop goes on
            // with the next one.
            ++result.replayed;
        } else if (ApplyGameMove(root, m)) {
            ++result.replayed;
        }
    }
    return result;
}

}  // namespace zuva::control
