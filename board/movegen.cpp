#include "board/movegen.h"

#include "board/attacks.h"
#include "board/tables.h"

namespace zuva::board {

const std::uint8_t SEE_VALUE[14] = {0, 0, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 20, 20};

namespace {

constexpr std::uint8_t VICTIM_KEY[14] = {0,    0,    0xF1, 0xF1, 0xF3, 0xF3, 0xF3,
                                         0xF3, 0xF5, 0xF5, 0xF9, 0xF9, 0xFF, 0xFF};
constexpr std::uint8_t ATTACKER_KEY[14] = {0, 0, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 0x14, 0x14};
constexpr std::uint32_t QUEEN_PROMOTION_KEY = 0xFA;
constexpr std::uint32_t PROMOTION_PUSH_KEY = 0xF8;
constexpr std::uint32_t KILLER1_KEY = 0xE0;
constexpr std::uint32_t KILLER2_KEY = 0xDF;
constexpr std::uint32_t LOSING_CAPTURE_KEY = 0xC0;

constexpr Bitboard RANK1 = 0x0101010101010101ull;
constexpr Bitboard RANK8 = RANK1 << 7;
constexpr Bitboard FILES_EH = 0xFFFFFFFF00000000ull;

constexpr Bitboard RankBits(int rank) {
    return RANK1 << rank;
}

// Writes moves with their ordering keys: quiet moves (history and killers), captures with or
// without the exchange test, and promotions.
struct Adder {
    const Position& f;
    const HistoryTable& history;
    Move* begin;
    Move* out;
    ShortMove tried;
    ShortMove killer1;
    ShortMove killer2;
    Square lastTo;

    Adder(const Position& position, Move* start, const HistoryTable& h, ShortMove triedMove,
          ShortMove firstKiller, ShortMove secondKiller)
        : f(position),
          history(h),
          begin(start),
          out(start),
          tried(triedMove),
          killer1(firstKiller),
          killer2(secondKiller),
          lastTo(ToOf(position.lastMove)) {}

    static ShortMove Short(Square from, Square to) { return ShortMove(from | to << 8); }

    void Quiet(Square from, Square to, std::uint32_t kind = NORMAL) {
        ShortMove s = Short(from, to);
        if (s == tried) return;
        std::uint32_t key = s == killer1   ? KILLER1_KEY
                            : s == killer2 ? KILLER2_KEY
                                           : std::uint32_t(history.At(to, from) >> 1);
        *out++ = EncodeMove(from, to, kind, key);
    }

    // Capture keyed by victim and attacker, losing ones (exchange test) last; an empty target is
    // a quiet move.
    void Checked(Square from, Square to) {
        PieceCode victim = f.board[to];
        if (victim == EMPTY) return Quiet(from, to);
        if (Short(from, to) == tried) return;
        std::uint32_t key = std::uint8_t(VICTIM_KEY[victim] - ATTACKER_KEY[f.board[from]]);
        Move m = EncodeMove(from, to);
        bool sure = key >= 0xF0;
        if (to == lastTo) key = std::uint8_t(key + 1);
        if (!sure && SeeLoses(f, m)) key = LOSING_CAPTURE_KEY;
        *out++ = m | key << KEY_SHIFT;
    }

    // Capture keyed by victim and attacker only, without the exchange test.
    void Plain(Square from, Square to) {
        if (Short(from, to) == tried) return;
        std::uint32_t key = std::uint8_t(VICTIM_KEY[f.board[to]] - ATTACKER_KEY[f.board[from]] +
                                         (to == lastTo ? 4 : 0));
        *out++ = EncodeMove(from, to, NORMAL, key);
    }

    // Promotions: the queen (unless it is the tried move), then rook, bishop and knight.
    void Promotions(Square from, Square to) {
        ShortMove s = Short(from, to);
        if (s != tried) {
            std::uint32_t key = s == killer1   ? KILLER1_KEY
                                : s == killer2 ? KILLER2_KEY
                                               : QUEEN_PROMOTION_KEY;
            *out++ = EncodeMove(from, to, PROMOTE_QUEEN, key);
        }
        *out++ = EncodeMove(from, to, PROMOTE_ROOK, 0);
        *out++ = EncodeMove(from, to, PROMOTE_BISHOP, 0);
        *out++ = EncodeMove(from, to, PROMOTE_KNIGHT, 1);
    }

    MoveList Finish() const { return {begin, out}; }
};

template <int Us>
struct Side {
    static constexpr int THEM = Us ^ 1;
    static constexpr int UP = Us == WHITE ? 1 : -1;
    static constexpr Bitboard LAST_RANK = Us == WHITE ? RANK8 : RANK1;
    static constexpr Bitboard THIRD_RANK = RankBits(Us == WHITE ? 2 : 5);
    static constexpr Bitboard SEVENTH_RANK = RankBits(Us == WHITE ? 6 : 1);
    static constexpr Bitboard SIXTH_RANK = RankBits(Us == WHITE ? 5 : 2);
    static constexpr int FOURTH_RANK = Us == WHITE ? 3 : 4;
    // Pawn capture offsets: towards the a-file first, then towards the h-file.
    static constexpr int CAPTURE_A = Us == WHITE ? -7 : -9;
    static constexpr int CAPTURE_H = Us == WHITE ? 9 : 7;
    static constexpr Square KING_HOME = Us == WHITE ? E1 : E8;
    static constexpr std::uint8_t SHORT_RIGHT = Us == WHITE ? WHITE_SHORT : BLACK_SHORT;
    static constexpr std::uint8_t LONG_RIGHT = Us == WHITE ? WHITE_LONG : BLACK_LONG;

    static Bitboard Forward(Bitboard b) { return Us == WHITE ? b << 1 : b >> 1; }
    static Bitboard Shift(Bitboard b, int offset) {
        return offset > 0 ? b << offset : b >> -offset;
    }
    static Bitboard Pawns(const Position& f) { return f.bitboards[PAWN | Us] & ~(RANK1 | RANK8); }

    template <typename Each>
    static void ForEach(Bitboard b, Each each) {
        while (b) each(PopLowest(b));
    }

    static void PawnPushes(Adder& a) {
        const Position& f = a.f;
        Bitboard single = Forward(Pawns(f)) & ~f.occupied;
        ForEach(single, [&](Square to) {
            if (SquareBit[to] & LAST_RANK)
                a.Promotions(to - UP, to);
            else
                a.Quiet(to - UP, to);
        });
        Bitboard twice = Forward(single & THIRD_RANK) & ~f.occupied;
        ForEach(twice, [&](Square to) { a.Quiet(to - 2 * UP, to, DOUBLE_PUSH); });
    }

    // Pawn captures towards the a-file, then the h-file; promotions through Promotions if asked.
    template <bool Promote>
    static void PawnCaptures(Adder& a) {
        const Position& f = a.f;
        Bitboard pawns = Pawns(f), enemies = f.bitboards[THEM];
        for (int offset : {CAPTURE_A, CAPTURE_H}) {
            ForEach(Shift(pawns, offset) & enemies, [&](Square to) {
                if (Promote && (SquareBit[to] & LAST_RANK))
                    a.Promotions(to - offset, to);
                else
                    a.Plain(to - offset, to);
            });
        }
    }

    // Knights, bishops and queens on diagonals, rooks and queens on lines, then the king.
    template <typename Add>
    static void PieceMoves(const Position& f, Bitboard targets, Add add) {
        const Bitboard* b = f.bitboards;
        ForEach(b[KNIGHT | Us], [&](Square from) {
            ForEach(KnightTargets[from] & targets, [&](Square to) { add(from, to); });
        });
        ForEach(b[BISHOP | Us] | b[QUEEN | Us], [&](Square from) {
            ForEach(BishopAttacks(f, from) & targets, [&](Square to) { add(from, to); });
        });
        ForEach(b[ROOK | Us] | b[QUEEN | Us], [&](Square from) {
            ForEach(RookAttacks(f, from) & targets, [&](Square to) { add(from, to); });
        });
        Square k = f.kingSquare[Us];
        ForEach(KingTargets[k] & targets, [&](Square to) { add(k, to); });
    }

    static void Castling(Adder& a) {
        const Position& f = a.f;
        Square k = KING_HOME;
        if ((f.state & SHORT_RIGHT) && !(f.occupied & (SquareBit[k + 8] | SquareBit[k + 16])) &&
            TypeOf(f.board[k + 24]) == ROOK && !IsAttacked(f, k + 8, THEM))
            a.Quiet(k, k + 16, CASTLING);
        if ((f.state & LONG_RIGHT) &&
            !(f.occupied & (SquareBit[k - 8] | SquareBit[k - 16] | SquareBit[k - 24])) &&
            TypeOf(f.board[k - 32]) == ROOK && !IsAttacked(f, k - 8, THEM))
            a.Quiet(k, k - 16, CASTLING);
    }

    static void EnPassant(Adder& a) {
        const Position& f = a.f;
        Square t = ToOf(f.lastMove);
        Square target = (FromOf(f.lastMove) + t) / 2;
        if (FileOf(t) > 0 && f.board[t - 8] == (PAWN | Us)) a.Quiet(t - 8, target, EN_PASSANT);
        if (FileOf(t) < 7 && f.board[t + 8] == (PAWN | Us)) a.Quiet(t + 8, target, EN_PASSANT);
    }

    static MoveList All(Adder& a) {
        const Position& f = a.f;
        PawnPushes(a);
        PawnCaptures<true>(a);
        PieceMoves(f, ~f.bitboards[Us], [&](Square from, Square to) { a.Checked(from, to); });
        if (f.kingSquare[Us] == KING_HOME) Castling(a);
        if (f.state & EN_PASSANT_POSSIBLE) EnPassant(a);
        return a.Finish();
    }

    static MoveList Captures(Adder& a) {
        const Position& f = a.f;
        PawnCaptures<false>(a);
        PieceMoves(f, f.bitboards[THEM], [&](Square from, Square to) { a.Plain(from, to); });
        ForEach(Forward(Pawns(f) & SEVENTH_RANK) & ~f.occupied, [&](Square to) {
            *a.out++ = EncodeMove(to - UP, to, PROMOTE_QUEEN, PROMOTION_PUSH_KEY);
        });
        if (f.state & EN_PASSANT_POSSIBLE) EnPassant(a);
        return a.Finish();
    }

    static MoveList Evasions(Adder& a) {
        const Position& f = a.f;
        const Bitboard* b = f.bitboards;
        Square k = f.kingSquare[Us];
        Bitboard own = b[Us];
        if (f.checker == DOUBLE_CHECK) {
            ForEach(KingTargets[k] & ~own, [&](Square to) { a.Checked(k, to); });
            return a.Finish();
        }
        Square c = f.checker;
        // A pawn taking the checker on the last rank may promote to any piece.
        bool lastRank = (SquareBit[c] & LAST_RANK) != 0;
        ForEach(SquareAttackedBy(f, c, Us) & ~b[KING | Us], [&](Square from) {
            if (lastRank && f.board[from] == (PAWN | Us))
                a.Promotions(from, c);
            else
                a.Checked(from, c);
        });
        std::uint8_t d = DirectionIndex[c][k];
        if (d != NOT_ALIGNED) {
            Bitboard blockers = own & ~b[KING | Us] & ~b[PAWN | Us];
            for (Square s = k + DIRECTION_OFFSET[d]; s != c && s >= 0 && s < 64;
                 s += DIRECTION_OFFSET[d]) {
                ForEach(SquareAttackedBy(f, s, Us) & blockers,
                        [&](Square from) { a.Checked(from, s); });
                int r = RankOf(s);
                if (Us == WHITE ? r == 0 : r == 7) continue;
                if (f.board[s - UP] == (PAWN | Us)) {
                    if (SquareBit[s] & LAST_RANK)
                        a.Promotions(s - UP, s);
                    else
                        a.Quiet(s - UP, s);
                } else if (r == FOURTH_RANK && f.board[s - UP] == EMPTY &&
                           f.board[s - 2 * UP] == (PAWN | Us)) {
                    a.Quiet(s - 2 * UP, s, DOUBLE_PUSH);
                }
            }
        }
        ForEach(KingTargets[k] & ~(own | Between[c][k]), [&](Square to) { a.Checked(k, to); });
        if ((f.state & EN_PASSANT_POSSIBLE) && ToOf(f.lastMove) == c) EnPassant(a);
        return a.Finish();
    }

    static MoveList QuietChecks(Adder& a) {
        const Position& f = a.f;
        const Bitboard* b = f.bitboards;
        const PieceCode pawn = PAWN | Us;
        const Bitboard empty = ~f.occupied;
        Square k = f.kingSquare[THEM];
        int kf = FileOf(k), kr = RankOf(k);
        // Direct pawn checks: the pawn lands diagonally in front of the king.
        bool nearRank = Us == WHITE ? kr <= 1 : kr >= 6;
        if (!nearRank) {
            for (int side : {-1, 1}) {
                if ((side < 0 && kf == 0) || (side > 0 && kf == 7)) continue;
                Square to = k + 8 * side - UP;
                if (f.board[to] != EMPTY) continue;
                if (f.board[to - UP] == pawn) {
                    a.Quiet(to - UP, to);
                } else if (kr == (Us == WHITE ? 4 : 3) && f.board[to - UP] == EMPTY &&
                           f.board[to - 2 * UP] == pawn) {
                    a.Quiet(to - 2 * UP, to, DOUBLE_PUSH);
                }
            }
        }
        Bitboard rookK = RookAttacks(f, k), bishopK = BishopAttacks(f, k);
        ForEach(b[KNIGHT | Us], [&](Square from) {
            ForEach(KnightTargets[from] & KnightTargets[k] & empty,
                    [&](Square to) { a.Quiet(from, to); });
        });
        ForEach(b[BISHOP | Us], [&](Square from) {
            ForEach(BishopAttacks(f, from) & bishopK & empty,
                    [&](Square to) { a.Quiet(from, to); });
        });
        ForEach(b[ROOK | Us], [&](Square from) {
            ForEach(RookAttacks(f, from) & rookK & empty, [&](Square to) { a.Quiet(from, to); });
        });
        ForEach(b[QUEEN | Us], [&](Square from) {
            ForEach(QueenAttacks(f, from) & (bishopK | rookK) & empty,
                    [&](Square to) { a.Quiet(from, to); });
        });
        // Discovered checks: the one own man between a slider and the king steps aside.
        Bitboard sliders = (BishopRays[k] & (b[BISHOP | Us] | b[QUEEN | Us])) |
                           (RookRays[k] & (b[ROOK | Us] | b[QUEEN | Us]));
        ForEach(sliders, [&](Square slider) {
            Bitboard between = Between[slider][k];
            if (between & b[THEM]) return;
            Bitboard mine = between & b[Us];
            if (!mine || (mine & (mine - 1))) return;
            Square from = LowestSquare(mine);
            PieceCode piece = f.board[from];
            switch (TypeOf(piece)) {
                case PAWN: {
                    Square to = from + UP;
                    if (f.board[to] != EMPTY) break;
                    a.Quiet(from, to);
                    if ((SquareBit[from] & RankBits(Us == WHITE ? 1 : 6)) &&
                        f.board[to + UP] == EMPTY)
                        a.Quiet(from, to + UP, DOUBLE_PUSH);
                    break;
                }
                case KNIGHT:
                    ForEach(KnightTargets[from] & empty, [&](Square to) { a.Quiet(from, to); });
                    break;
                case BISHOP:
                    ForEach(BishopAttacks(f, from) & empty, [&](Square to) { a.Quiet(from, to); });
                    break;
                case ROOK:
                    ForEach(RookAttacks(f, from) & empty, [&](Square to) { a.Quiet(from, to); });
                    break;
                case KING:
                    if (f.checker == NO_CHECKER && from == KING_HOME) Castling(a);
                    ForEach(KingTargets[from] & empty, [&](Square to) { a.Quiet(from, to); });
                    break;
                default:
                    break;
            }
        });
        return a.Finish();
    }

    static MoveList PushesToSeventh(Adder& a) {
        const Position& f = a.f;
        Bitboard targets = Forward(f.bitboards[PAWN | Us] & SIXTH_RANK) & ~f.occupied;
        ForEach(targets & FILES_EH, [&](Square to) { a.Quiet(to - UP, to); });
        ForEach(targets & ~FILES_EH, [&](Square to) { a.Quiet(to - UP, to); });
        return a.Finish();
    }
};

}  // namespace

MoveList GenerateAll(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                     ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == WHITE ? Side<WHITE>::All(a) : Side<BLACK>::All(a);
}
MoveList GenerateCaptures(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                          ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == WHITE ? Side<WHITE>::Captures(a) : Side<BLACK>::Captures(a);
}
MoveList GenerateEvasions(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                          ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == WHITE ? Side<WHITE>::Evasions(a) : Side<BLACK>::Evasions(a);
}
MoveList GenerateQuietChecks(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                             ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == WHITE ? Side<WHITE>::QuietChecks(a) : Side<BLACK>::QuietChecks(a);
}
MoveList GeneratePawnPushesToSeventh(const Position& f, Move* out, const HistoryTable& h,
                                     ShortMove tried, ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == WHITE ? Side<WHITE>::PushesToSeventh(a) : Side<BLACK>::PushesToSeventh(a);
}

}  // namespace zuva::board
