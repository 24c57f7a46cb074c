// MakeMove's body for one colour, inline for the callers that make moves by the million: the
// board's own MakeMove and the search's make step.
#pragma once

#include <cstddef>
#include <cstring>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/material.h"
#include "board/tables.h"

namespace zuva::board {

namespace make_detail {

constexpr std::uint8_t kPassedPushMargin = 32;

inline bool IsPawnOrKing(PieceCode c) {
    return TypeOf(c) == kPawn || TypeOf(c) == kKing;
}

// The relations of MoveRelation in which a man checks a king (pawns apart: they need two).
constexpr std::uint8_t kCheckRelation[14] = {0,
                                             0,
                                             0,
                                             0,
                                             kRelKnight,
                                             kRelKnight,
                                             kRelDiagonal,
                                             kRelDiagonal,
                                             kRelStraight,
                                             kRelStraight,
                                             kRelDiagonal | kRelStraight,
                                             kRelDiagonal | kRelStraight,
                                             kRelAdjacent,
                                             kRelAdjacent};

// The men of `us` that check the enemy king after an ordinary move from -> to: the piece
// now on to, and a slider behind from. Castling and en passant move more than one man and
// take the full test instead. The answer is exactly ComputeCheckInfo's.
inline __attribute__((always_inline)) Bitboard CheckersAfter(const Position& c, Square from,
                                                             Square to, PieceCode piece, int us) {
    const Square k = c.king_square[us ^ 1];
    const std::uint8_t rel = MoveRelation[to][k];
    const std::uint8_t pawn_check = kRelDiagonal | (us == kWhite ? kRelWhiteStep : kRelBlackStep);
    // Knights, pawns and kings have no squares between them and the king they check.
    const bool direct = TypeOf(piece) == kPawn ? (rel & pawn_check) == pawn_check
                                               : (rel & kCheckRelation[piece]) != 0;
    Bitboard checkers = direct && !(Between[to][k] & c.occupied) ? SquareBit[to] : 0;
    const std::uint8_t d = DirectionIndex[from][k];
    if (d != kNotAligned) checkers |= LineSliders(c, k, d, us);
    return checkers;
}

// Two occupancy boards in one vector register (SSE2 on x86): occupied with occupied_ranks, and
// the two diagonal boards.
static_assert(offsetof(Position, occupied_ranks) == offsetof(Position, occupied) + 8 &&
              offsetof(Position, occupied_diag_b) == offsetof(Position, occupied_diag_a) + 8);
using BoardPair = std::uint64_t __attribute__((vector_size(16)));
inline BoardPair LoadPair(const void* at) {
    BoardPair v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
inline void StorePair(void* at, BoardPair v) {
    std::memcpy(at, &v, sizeof v);
}

// The child's occupancy: the parent's with the origin toggled, and the target as well when
// it was empty.
inline void DeriveOccupancy(const Position& p, Position& c, Square from, Square to, bool capture) {
    BoardPair low = LoadPair(&OccupancyBits[from][0]), high = LoadPair(&OccupancyBits[from][2]);
    if (!capture) {
        low ^= LoadPair(&OccupancyBits[to][0]);
        high ^= LoadPair(&OccupancyBits[to][2]);
    }
    StorePair(&c.occupied, LoadPair(&p.occupied) ^ low);
    StorePair(&c.occupied_diag_a, LoadPair(&p.occupied_diag_a) ^ high);
}

inline void ToggleOccupancy(Position& c, Square s, Square t) {
    c.occupied ^= OccupancyBits[s][0] ^ OccupancyBits[t][0];
    c.occupied_ranks ^= OccupancyBits[s][1] ^ OccupancyBits[t][1];
    c.occupied_diag_a ^= OccupancyBits[s][2] ^ OccupancyBits[t][2];
    c.occupied_diag_b ^= OccupancyBits[s][3] ^ OccupancyBits[t][3];
}

// A capture's updates, made on the child's fields in place (captures are the rarer case).
template <int Them>
inline void Take(Position& c, PieceCode victim, Square at) {
    const Bitboard bit = SquareBit[at];
    c.bitboards[victim] ^= bit;
    c.bitboards[Them] ^= bit;
    ++c.margin_index;
    c.halfmove_clock = 0;
    const std::uint64_t signature = RemoveContribution(c.signature, victim);
    c.signature = signature;
    std::uint8_t state = c.state & ~kTablebaseMiss;
    if (PhaseOf(signature) < kEndgamePhaseLimit) state |= kEndgamePhase;
    c.state = state;
    c.base_key ^= PieceKeys[victim][at];
    if (IsPawnOrKing(victim)) c.pawn_king_key ^= std::uint32_t(PieceKeys[victim][at]);
    c.material_score += PieceValue[victim] + PieceSquareTable[victim][at];
}

// One colour's MakeMove, the mover's colour a constant. The man's own move is worked out and
// stored first; captures, en passant and castling then change the stored fields in place.
template <int Us>
inline __attribute__((always_inline)) MoveFacts MakeMoveFor(const Position& p, Position& c,
                                                            Move m) {
    constexpr int Them = Us ^ 1;
    MoveFacts facts{};
    const Square from = FromOf(m), to = ToOf(m);
    const std::uint32_t kind = KindOf(m);
    const PieceCode piece = p.board[from];

    std::memcpy(c.board, p.board, sizeof c.board);
    std::memcpy(c.bitboards, p.bitboards, sizeof c.bitboards);
    c.king_square[0] = p.king_square[0];
    c.king_square[1] = p.king_square[1];
    c.halfmove_clock = std::uint8_t(p.halfmove_clock + 1);
    c.margin_index = std::uint8_t(p.margin_index + 1);
    c.side = p.side ^ 1;
    // The to-square mask as well: a rook captured on its corner loses its castling right.
    std::uint8_t state = p.state & CastleKeepMask[from] & CastleKeepMask[to];
    Move last_move = m;
    PieceCode placed = piece;
    // The parent's tempo turns with the view, and the child takes its own off.
    std::int32_t s = -(p.material_score + PieceSquareTable[piece][from]) - 2 * kTempo;
    std::uint64_t signature = p.signature;
    std::uint32_t pawn_king_key = p.pawn_king_key;
    const PieceCode captured = p.board[to];
    Bitboard* bb = c.bitboards;

    if (TypeOf(piece) == kPawn) {
        c.halfmove_clock = 0;
        pawn_king_key ^= std::uint32_t(PieceKeys[piece][from]);
        const std::uint8_t edge = SquareEdgeFlags[to];
        if (edge & (kEdgeRank78 | kEdgeRank12)) ++c.margin_index;
        if (edge & (kEdgeRank8 | kEdgeRank1)) {
            ++c.margin_index;
            facts.promotion = true;
            last_move |= kPromotionBit;
            placed = PieceCode(piece + 8 - 2 * (KindOf(last_move) - kPromoteQueen));
            s += PieceValue[placed] - PieceValue[kPawn];
            signature = AddBytewise(signature, PromotionDelta[placed]);
            state &= ~kTablebaseMiss;
            if (PhaseOf(signature) >= kEndgamePhaseLimit) state &= ~kEndgamePhase;
        } else {
            pawn_king_key ^= std::uint32_t(PieceKeys[piece][to]);
            if ((state & kEndgamePhase) && !(PassedPushMask[Us][to] & bb[kPawn | Them])) {
                last_move |= kPassedPawnPush;
                c.margin_index = kPassedPushMargin;
            }
        }
    } else if (TypeOf(piece) == kKing) {
        pawn_king_key ^= std::uint32_t(PieceKeys[piece][from] ^ PieceKeys[piece][to]);
        c.king_square[Us] = std::uint8_t(to);
    }
    c.board[from] = kEmpty;
    c.board[to] = placed;
    const Bitboard from_bit = SquareBit[from], to_bit = SquareBit[to];
    bb[piece] ^= from_bit;
    bb[placed] ^= to_bit;
    bb[Us] ^= from_bit | to_bit;
    c.base_key = p.base_key ^ PieceKeys[piece][from] ^ PieceKeys[placed][to];
    c.material_score = s + PieceSquareTable[placed][to];
    c.signature = signature;
    c.pawn_king_key = pawn_king_key;
    c.state = state;
    c.last_move = last_move;

    DeriveOccupancy(p, c, from, to, captured != kEmpty);
    if (captured != kEmpty) {
        Take<Them>(c, captured, to);
        facts.equal_trade = PieceClass[placed] == PieceClass[captured];
    } else {
        switch (kind) {
            case kDoublePush: {
                const PieceCode their_pawn = PieceCode(kPawn | Them);
                if ((FileOf(to) < 7 && c.board[to + 8] == their_pawn) ||
                    (FileOf(to) > 0 && c.board[to - 8] == their_pawn))
                    c.state |= kEnPassantPossible;
                break;
            }
            case kEnPassant: {
                Square v = MakeSquare(FileOf(to), RankOf(from));
                PieceCode victim = c.board[v];
                c.board[v] = kEmpty;
                ToggleOccupancy(c, v);
                Take<Them>(c, victim, v);
                break;
            }
            case kCastling: {
                bool short_side = to > from;
                Square rook_from = short_side ? to + 8 : to - 16;
                Square rook_to = short_side ? to - 8 : to + 8;
                PieceCode rook = c.board[rook_from];
                c.board[rook_from] = kEmpty;
                c.board[rook_to] = rook;
                Bitboard rook_bits = SquareBit[rook_from] | SquareBit[rook_to];
                bb[rook] ^= rook_bits;
                bb[Us] ^= rook_bits;
                ToggleOccupancy(c, rook_from, rook_to);
                c.base_key ^= PieceKeys[rook][rook_from] ^ PieceKeys[rook][rook_to];
                c.material_score +=
                    PieceSquareTable[rook][rook_to] - PieceSquareTable[rook][rook_from];
                break;
            }
            default:
                break;
        }
    }

    c.key = c.base_key ^ StateKeys[c.state & kKeyedState];
    if (kind == kEnPassant || kind == kCastling) {
        ComputeCheckInfo(c);
    } else {
        Bitboard checkers = CheckersAfter(c, from, to, placed, Us);
        c.checker = checkers == 0                 ? kNoChecker
                    : (checkers & (checkers - 1)) ? kDoubleCheck
                                                  : std::uint8_t(LowestSquare(checkers));
    }
#ifdef ZUVA_CHECKS
    CheckPositionConsistency(p, c, m);
#endif
    return facts;
}

}  // namespace make_detail

// MakeMove with the mover's colour known.
template <int Us>
inline __attribute__((always_inline)) MoveFacts MakeMoveAs(const Position& parent, Position& child,
                                                           Move m) {
    return make_detail::MakeMoveFor<Us>(parent, child, m);
}

}  // namespace zuva::board
