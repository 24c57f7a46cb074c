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

constexpr std::uint8_t PASSED_PUSH_MARGIN = 32;

inline bool IsPawnOrKing(PieceCode c) {
    return TypeOf(c) == PAWN || TypeOf(c) == KING;
}

// The relations of MoveRelation in which a man checks a king (pawns apart: they need two).
constexpr std::uint8_t CHECK_RELATION[14] = {0,
                                             0,
                                             0,
                                             0,
                                             REL_KNIGHT,
                                             REL_KNIGHT,
                                             REL_DIAGONAL,
                                             REL_DIAGONAL,
                                             REL_STRAIGHT,
                                             REL_STRAIGHT,
                                             REL_DIAGONAL | REL_STRAIGHT,
                                             REL_DIAGONAL | REL_STRAIGHT,
                                             REL_ADJACENT,
                                             REL_ADJACENT};

// The men of `us` that check the enemy king after an ordinary move from -> to: the piece
// now on to, and a slider behind from. Castling and en passant move more than one man and
// take the full test instead. The answer is exactly ComputeCheckInfo's.
inline __attribute__((always_inline)) Bitboard CheckersAfter(const Position& c, Square from,
                                                             Square to, PieceCode piece, int us) {
    const Square k = c.kingSquare[us ^ 1];
    const std::uint8_t rel = MoveRelation[to][k];
    const std::uint8_t pawnCheck = REL_DIAGONAL | (us == WHITE ? REL_WHITE_STEP : REL_BLACK_STEP);
    // Knights, pawns and kings have no squares between them and the king they check.
    const bool direct =
        TypeOf(piece) == PAWN ? (rel & pawnCheck) == pawnCheck : (rel & CHECK_RELATION[piece]) != 0;
    Bitboard checkers = direct && !(Between[to][k] & c.occupied) ? SquareBit[to] : 0;
    const std::uint8_t d = DirectionIndex[from][k];
    if (d != NOT_ALIGNED) checkers |= LineSliders(c, k, d, us);
    return checkers;
}

// Two occupancy boards in one vector register (SSE2 on x86): occupied with occupiedRanks, and
// the two diagonal boards.
static_assert(offsetof(Position, occupiedRanks) == offsetof(Position, occupied) + 8 &&
              offsetof(Position, occupiedDiagB) == offsetof(Position, occupiedDiagA) + 8);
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
    StorePair(&c.occupiedDiagA, LoadPair(&p.occupiedDiagA) ^ high);
}

inline void ToggleOccupancy(Position& c, Square s, Square t) {
    c.occupied ^= OccupancyBits[s][0] ^ OccupancyBits[t][0];
    c.occupiedRanks ^= OccupancyBits[s][1] ^ OccupancyBits[t][1];
    c.occupiedDiagA ^= OccupancyBits[s][2] ^ OccupancyBits[t][2];
    c.occupiedDiagB ^= OccupancyBits[s][3] ^ OccupancyBits[t][3];
}

// A capture's updates, made on the child's fields in place (captures are the rarer case).
template <int Them>
inline void Take(Position& c, PieceCode victim, Square at) {
    const Bitboard bit = SquareBit[at];
    c.bitboards[victim] ^= bit;
    c.bitboards[Them] ^= bit;
    ++c.marginIndex;
    c.halfmoveClock = 0;
    const std::uint64_t signature = RemoveContribution(c.signature, victim);
    c.signature = signature;
    std::uint8_t state = c.state & ~TABLEBASE_MISS;
    if (PhaseOf(signature) < ENDGAME_PHASE_LIMIT) state |= ENDGAME_PHASE;
    c.state = state;
    c.baseKey ^= PIECE_KEYS[victim][at];
    if (IsPawnOrKing(victim)) c.pawnKingKey ^= std::uint32_t(PIECE_KEYS[victim][at]);
    c.materialScore += PIECE_VALUE[victim] + PieceSquareTable[victim][at];
}

// One colour's MakeMove, the mover's colour a constant. The man's own move is worked out and
// stored first; captures, en passant and castling then change the stored fields in place.
template <int Us>
inline __attribute__((always_inline)) MoveFacts MakeMoveFor(const Position& p, Position& c,
                                                            Move m) {
    constexpr int THEM = Us ^ 1;
    MoveFacts facts{};
    const Square from = FromOf(m), to = ToOf(m);
    const std::uint32_t kind = KindOf(m);
    const PieceCode piece = p.board[from];

    std::memcpy(c.board, p.board, sizeof c.board);
    std::memcpy(c.bitboards, p.bitboards, sizeof c.bitboards);
    c.kingSquare[0] = p.kingSquare[0];
    c.kingSquare[1] = p.kingSquare[1];
    c.halfmoveClock = std::uint8_t(p.halfmoveClock + 1);
    c.marginIndex = std::uint8_t(p.marginIndex + 1);
    c.side = p.side ^ 1;
    // The to-square mask as well: a rook captured on its corner loses its castling right.
    std::uint8_t state = p.state & CastleKeepMask[from] & CastleKeepMask[to];
    Move lastMove = m;
    PieceCode placed = piece;
    // The parent's tempo turns with the view, and the child takes its own off.
    std::int32_t s = -(p.materialScore + PieceSquareTable[piece][from]) - 2 * TEMPO;
    std::uint64_t signature = p.signature;
    std::uint32_t pawnKingKey = p.pawnKingKey;
    const PieceCode captured = p.board[to];
    Bitboard* bb = c.bitboards;

    if (TypeOf(piece) == PAWN) {
        c.halfmoveClock = 0;
        pawnKingKey ^= std::uint32_t(PIECE_KEYS[piece][from]);
        const std::uint8_t edge = SquareEdgeFlags[to];
        if (edge & (EDGE_RANK78 | EDGE_RANK12)) ++c.marginIndex;
        if (edge & (EDGE_RANK8 | EDGE_RANK1)) {
            ++c.marginIndex;
            facts.promotion = true;
            lastMove |= PROMOTION_BIT;
            placed = PieceCode(piece + 8 - 2 * (KindOf(lastMove) - PROMOTE_QUEEN));
            s += PIECE_VALUE[placed] - PIECE_VALUE[PAWN];
            signature = AddBytewise(signature, PROMOTION_DELTA[placed]);
            state &= ~TABLEBASE_MISS;
            if (PhaseOf(signature) >= ENDGAME_PHASE_LIMIT) state &= ~ENDGAME_PHASE;
        } else {
            pawnKingKey ^= std::uint32_t(PIECE_KEYS[piece][to]);
            if ((state & ENDGAME_PHASE) && !(PassedPushMask[Us][to] & bb[PAWN | THEM])) {
                lastMove |= PASSED_PAWN_PUSH;
                c.marginIndex = PASSED_PUSH_MARGIN;
            }
        }
    } else if (TypeOf(piece) == KING) {
        pawnKingKey ^= std::uint32_t(PIECE_KEYS[piece][from] ^ PIECE_KEYS[piece][to]);
        c.kingSquare[Us] = std::uint8_t(to);
    }
    c.board[from] = EMPTY;
    c.board[to] = placed;
    const Bitboard fromBit = SquareBit[from], toBit = SquareBit[to];
    bb[piece] ^= fromBit;
    bb[placed] ^= toBit;
    bb[Us] ^= fromBit | toBit;
    c.baseKey = p.baseKey ^ PIECE_KEYS[piece][from] ^ PIECE_KEYS[placed][to];
    c.materialScore = s + PieceSquareTable[placed][to];
    c.signature = signature;
    c.pawnKingKey = pawnKingKey;
    c.state = state;
    c.lastMove = lastMove;

    DeriveOccupancy(p, c, from, to, captured != EMPTY);
    if (captured != EMPTY) {
        Take<THEM>(c, captured, to);
        facts.equalTrade = PIECE_CLASS[placed] == PIECE_CLASS[captured];
    } else {
        switch (kind) {
            case DOUBLE_PUSH: {
                const PieceCode theirPawn = PieceCode(PAWN | THEM);
                if ((FileOf(to) < 7 && c.board[to + 8] == theirPawn) ||
                    (FileOf(to) > 0 && c.board[to - 8] == theirPawn))
                    c.state |= EN_PASSANT_POSSIBLE;
                break;
            }
            case EN_PASSANT: {
                Square v = MakeSquare(FileOf(to), RankOf(from));
                PieceCode victim = c.board[v];
                c.board[v] = EMPTY;
                ToggleOccupancy(c, v);
                Take<THEM>(c, victim, v);
                break;
            }
            case CASTLING: {
                bool shortSide = to > from;
                Square rookFrom = shortSide ? to + 8 : to - 16;
                Square rookTo = shortSide ? to - 8 : to + 8;
                PieceCode rook = c.board[rookFrom];
                c.board[rookFrom] = EMPTY;
                c.board[rookTo] = rook;
                Bitboard rookBits = SquareBit[rookFrom] | SquareBit[rookTo];
                bb[rook] ^= rookBits;
                bb[Us] ^= rookBits;
                ToggleOccupancy(c, rookFrom, rookTo);
                c.baseKey ^= PIECE_KEYS[rook][rookFrom] ^ PIECE_KEYS[rook][rookTo];
                c.materialScore +=
                    PieceSquareTable[rook][rookTo] - PieceSquareTable[rook][rookFrom];
                break;
            }
            default:
                break;
        }
    }

    c.key = c.baseKey ^ STATE_KEYS[c.state & KEYED_STATE];
    if (kind == EN_PASSANT || kind == CASTLING) {
        ComputeCheckInfo(c);
    } else {
        Bitboard checkers = CheckersAfter(c, from, to, placed, Us);
        c.checker = checkers == 0                 ? NO_CHECKER
                    : (checkers & (checkers - 1)) ? DOUBLE_CHECK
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
