#include "board/root.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/material.h"
#include "board/movegen.h"
#include "board/tables.h"

namespace zuva::board {

void RefreshRoot(RootState& root) {
    Position& f = root.position;
    const PieceCode* b = f.board;
    std::uint8_t state = f.state & KEYED_STATE;  // the phase is derived again below
    if (b[E1] != WHITE_KING) state &= ~(WHITE_SHORT | WHITE_LONG);
    if (b[H1] != WHITE_ROOK) state &= ~WHITE_SHORT;
    if (b[A1] != WHITE_ROOK) state &= ~WHITE_LONG;
    if (b[E8] != BLACK_KING) state &= ~(BLACK_SHORT | BLACK_LONG);
    if (b[H8] != BLACK_ROOK) state &= ~BLACK_SHORT;
    if (b[A8] != BLACK_ROOK) state &= ~BLACK_LONG;
    f.state = state;
    DeriveFromBoard(f);
    root.material = f.materialScore;
    if (PhaseOf(f.signature) < ENDGAME_PHASE_LIMIT) f.state |= ENDGAME_PHASE;
    f.marginIndex = 0;
}

void SetupRoot(RootState& root, const PositionRecord& record) {
    BuildStaticTables();
    Position& f = root.position;
    // Bytes that are no piece code would index past the key and square tables: empty squares.
    for (Square s = 0; s < 64; ++s)
        f.board[s] = record.board[s] == 1 || record.board[s] > BLACK_KING ? PieceCode(EMPTY)
                                                                          : record.board[s];
    f.state = record.castling & CASTLING_RIGHTS;
    f.side = record.side & 1;
    f.lastMove = 0;
    Square t = record.enPassant;
    int us = f.side;
    if (t > 0 && t < 64 && (RankOf(t) == 2 || RankOf(t) == 5)) {
        bool whitePushed = RankOf(t) == 2;
        Square from = whitePushed ? t - 1 : t + 1, to = whitePushed ? t + 1 : t - 1;
        // Only a pawn of the side that just moved, with the two squares it crossed empty,
        // can have made the double push; any other target is ignored.
        PieceCode pushed = whitePushed ? WHITE_PAWN : BLACK_PAWN;
        if (ColourOf(pushed) != us && f.board[to] == pushed && f.board[t] == EMPTY &&
            f.board[from] == EMPTY) {
            f.lastMove = EncodeMove(from, to, DOUBLE_PUSH);
            PieceCode ourPawn = PieceCode(PAWN | us);
            if ((FileOf(to) > 0 && f.board[to - 8] == ourPawn) ||
                (FileOf(to) < 7 && f.board[to + 8] == ourPawn))
                f.state |= EN_PASSANT_POSSIBLE;
        }
    }
    root.record = record;
    RefreshRoot(root);
    // No game history yet: keys of an earlier position must not count as repetitions.
    std::fill(root.keys, root.keys + GAME_KEY_COUNT, 0);
    root.keys[GAME_KEY_COUNT] = f.key;
    f.halfmoveClock = 0;
    root.gameMoveCount = 0;
}

void ExportRoot(RootState& root) {
    const Position& f = root.position;
    std::memcpy(root.record.board, f.board, 64);
    root.record.side = f.side;
    root.record.castling = f.state & CASTLING_RIGHTS;
    root.record.enPassant = KindOf(f.lastMove) == DOUBLE_PUSH
                                ? std::uint8_t((FromOf(f.lastMove) + ToOf(f.lastMove)) / 2)
                                : 0;
    root.record.spare = 0;
}

bool ApplyGameMove(RootState& root, Move m) {
    RefreshRoot(root);
    Position& r = root.position;
    Square from = FromOf(m), to = ToOf(m);
    if (from >= 64 || to >= 64) return false;
    std::uint32_t promotion = 0;
    if (TypeOf(r.board[from]) == PAWN && (RankOf(to) == 0 || RankOf(to) == 7))
        promotion = m & KIND_MASK;
    Move valid = ValidateMove(r, ShortOf(m));
    if (!valid) return false;
    Position child;
    MakeMove(r, child, valid | promotion);
    if (LeftKingInCheck(child)) return false;
    r = child;
    ++root.gameMoveCount;
    std::memmove(root.keys, root.keys + 1, GAME_KEY_COUNT * sizeof root.keys[0]);
    root.keys[GAME_KEY_COUNT] = r.key;
    ExportRoot(root);
    return true;
}

}  // namespace zuva::board
