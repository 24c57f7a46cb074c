#include "board/position.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/material.h"
#include "board/tables.h"

namespace zuva::board {

void ThreadBoard::Init(std::uint8_t thread_index, void* block) {
    std::memset(static_cast<void*>(frames), 0, sizeof frames);
    for (int k = 0; k < kFrameCount; ++k) {
        frames[k].thread_index = thread_index;
        frames[k].frame_index = std::uint8_t(k);
        frames[k].checker = kNoChecker;
    }
    frames[0].thread_block = block;
    frames[0].move_list_end = moves;
    std::memset(key_history, 0, sizeof key_history);
    for (auto& entry : current_line) entry.store(0, std::memory_order_relaxed);
    current_line[0].store(kLineEndMarker, std::memory_order_relaxed);
}

PositionRecord StartPositionRecord() {
    PositionRecord r{};
    constexpr PieceCode kBackRank[8] = {kRook, kKnight, kBishop, kQueen,
                                        kKing, kBishop, kKnight, kRook};
    for (int file = 0; file < 8; ++file) {
        r.board[MakeSquare(file, 0)] = kBackRank[file];
        r.board[MakeSquare(file, 1)] = kWhitePawn;
        r.board[MakeSquare(file, 6)] = kBlackPawn;
        r.board[MakeSquare(file, 7)] = PieceCode(kBackRank[file] + 1);
    }
    r.castling = 15;
    return r;
}

void DeriveFromBoard(Position& f) {
    std::memset(f.bitboards, 0, sizeof f.bitboards);
    f.occupied = f.occupied_ranks = f.occupied_diag_a = f.occupied_diag_b = 0;
    f.base_key = 0;
    f.pawn_king_key = 0;
    f.signature = 0;
    std::int32_t s = 0;
    for (Square sq = 0; sq < 64; ++sq) {
        PieceCode c = f.board[sq];
        if (c == kEmpty) continue;
        f.bitboards[c] |= SquareBit[sq];
        f.bitboards[ColourOf(c)] |= SquareBit[sq];
        ToggleOccupancy(f, sq);
        if (TypeOf(c) == kKing) f.king_square[ColourOf(c)] = std::uint8_t(sq);
        f.base_key ^= PieceKeys[c][sq];
        if (TypeOf(c) == kPawn || TypeOf(c) == kKing)
            f.pawn_king_key ^= std::uint32_t(PieceKeys[c][sq]);
        f.signature += SignatureContribution[c];
        std::int32_t v = PieceValue[c] + PieceSquareTable[c][sq];
        s += ColourOf(c) == kWhite ? v : -v;
    }
    ComputeCheckInfo(f);
    f.key = f.base_key ^ StateKeys[f.state & 31];
    f.material_score = (f.side == kBlack ? s : -s) - kTempo;
}

void RefreshRoot(RootState& root) {
    Position& f = root.position;
    const PieceCode* b = f.board;
    std::uint8_t state = f.state & 0x1F;
    if (b[32] != kWhiteKing) state &= ~(kWhiteShort | kWhiteLong);
    if (b[56] != kWhiteRook) state &= ~kWhiteShort;
    if (b[0] != kWhiteRook) state &= ~kWhiteLong;
    if (b[39] != kBlackKing) state &= ~(kBlackShort | kBlackLong);
    if (b[63] != kBlackRook) state &= ~kBlackShort;
    if (b[7] != kBlackRook) state &= ~kBlackLong;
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

const char* CheckRecord(const PositionRecord& r) {
    int kings[2] = {0, 0};
    for (Square s = 0; s < 64; ++s) {
        PieceCode c = r.board[s];
        if (c == 1 || c > kBlackKing) return "unknown piece code";
        if (TypeOf(c) == kKing) ++kings[ColourOf(c)];
        if (TypeOf(c) == kPawn && (RankOf(s) == 0 || RankOf(s) == 7))
            return "pawn on the first or last rank";
    }
    if (kings[0] != 1 || kings[1] != 1) return "each side needs exactly one king";
    if (r.side > 1) return "side to move must be 0 or 1";
    // The side that just moved must not be in check.
    Position probe{};
    std::memcpy(probe.board, r.board, 64);
    probe.side = r.side;
    BuildStaticTables();
    DeriveFromBoard(probe);
    if (LeftKingInCheck(probe)) return "the side not to move is in check";
    return nullptr;
}

}  // namespace zuva::board
