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
    std::uint8_t state = f.state & kKeyedState;  // the phase is derived again below
    if (b[kE1] != kWhiteKing) state &= ~(kWhiteShort | kWhiteLong);
    if (b[kH1] != kWhiteRook) state &= ~kWhiteShort;
    if (b[kA1] != kWhiteRook) state &= ~kWhiteLong;
    if (b[kE8] != kBlackKing) state &= ~(kBlackShort | kBlackLong);
    if (b[kH8] != kBlackRook) state &= ~kBlackShort;
    if (b[kA8] != kBlackRook) state &= ~kBlackLong;
    f.state = state;
    DeriveFromBoard(f);
    root.material = f.material_score;
    if (PhaseOf(f.signature) < kEndgamePhaseLimit) f.state |= kEndgamePhase;
    f.margin_index = 0;
}

void SetupRoot(RootState& root, const PositionRecord& record) {
    BuildStaticTables();
    Position& f = root.position;
    // Bytes that are no piece code would index past the key and square tables: empty squares.
    for (Square s = 0; s < 64; ++s)
        f.board[s] = record.board[s] == 1 || record.board[s] > kBlackKing ? PieceCode(kEmpty)
                                                                          : record.board[s];
    f.state = record.castling & kCastlingRights;
    f.side = record.side & 1;
    f.last_move = 0;
    Square t = record.en_passant;
    int us = f.side;
    if (t > 0 && t < 64 && (RankOf(t) == 2 || RankOf(t) == 5)) {
        bool white_pushed = RankOf(t) == 2;
        Square from = white_pushed ? t - 1 : t + 1, to = white_pushed ? t + 1 : t - 1;
        // Only a pawn of the side that just moved, with the two squares it crossed empty,
        // can have made the double push; any other target is ignored.
        PieceCode pushed = white_pushed ? kWhitePawn : kBlackPawn;
        if (ColourOf(pushed) != us && f.board[to] == pushed && f.board[t] == kEmpty &&
            f.board[from] == kEmpty) {
            f.last_move = EncodeMove(from, to, kDoublePush);
            PieceCode our_pawn = PieceCode(kPawn | us);
            if ((FileOf(to) > 0 && f.board[to - 8] == our_pawn) ||
                (FileOf(to) < 7 && f.board[to + 8] == our_pawn))
                f.state |= kEnPassantPossible;
        }
    }
    root.record = record;
    RefreshRoot(root);
    // No game history yet: keys of an earlier position must not count as repetitions.
    std::fill(root.keys, root.keys + kGameKeyCount, 0);
    root.keys[kGameKeyCount] = f.key;
    f.halfmove_clock = 0;
    root.game_move_count = 0;
}

void ExportRoot(RootState& root) {
    const Position& f = root.position;
    std::memcpy(root.record.board, f.board, 64);
    root.record.side = f.side;
    root.record.castling = f.state & kCastlingRights;
    root.record.en_passant = KindOf(f.last_move) == kDoublePush
                                 ? std::uint8_t((FromOf(f.last_move) + ToOf(f.last_move)) / 2)
                                 : 0;
    root.record.spare = 0;
}

bool ApplyGameMove(RootState& root, Move m) {
    RefreshRoot(root);
    Position& r = root.position;
    Square from = FromOf(m), to = ToOf(m);
    if (from >= 64 || to >= 64) return false;
    std::uint32_t promotion = 0;
    if (TypeOf(r.board[from]) == kPawn && (RankOf(to) == 0 || RankOf(to) == 7))
        promotion = m & kKindMask;
    Move valid = ValidateMove(r, ShortOf(m));
    if (!valid) return false;
    Position child;
    MakeMove(r, child, valid | promotion);
    if (LeftKingInCheck(child)) return false;
    r = child;
    ++root.game_move_count;
    std::memmove(root.keys, root.keys + 1, kGameKeyCount * sizeof root.keys[0]);
    root.keys[kGameKeyCount] = r.key;
    ExportRoot(root);
    return true;
}

}  // namespace zuva::board
