#include "board/movegen.h"

#include "board/attacks.h"
#include "board/tables.h"

namespace zuva::board {

const std::uint8_t SeeValue[14] = {0, 0, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 20, 20};

namespace {

constexpr std::uint8_t kVictimKey[14] = {0,    0,    0xF1, 0xF1, 0xF3, 0xF3, 0xF3,
                                         0xF3, 0xF5, 0xF5, 0xF9, 0xF9, 0xFF, 0xFF};
constexpr std::uint8_t kAttackerKey[14] = {0, 0, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 0x14, 0x14};
constexpr std::uint32_t kQueenPromotionKey = 0xFA;
constexpr std::uint32_t kPromotionPushKey = 0xF8;
constexpr std::uint32_t kKiller1Key = 0xE0;
constexpr std::uint32_t kKiller2Key = 0xDF;
constexpr std::uint32_t kLosingCaptureKey = 0xC0;

constexpr Bitboard kRank1 = 0x0101010101010101ull;
constexpr Bitboard kRank8 = kRank1 << 7;
constexpr Bitboard kFilesEH = 0xFFFFFFFF00000000ull;

constexpr Bitboard RankBits(int rank) {
    return kRank1 << rank;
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
    Square last_to;

    Adder(const Position& position, Move* start, const HistoryTable& h, ShortMove tried_move,
          ShortMove first_killer, ShortMove second_killer)
        : f(position),
          history(h),
          begin(start),
          out(start),
          tried(tried_move),
          killer1(first_killer),
          killer2(second_killer),
          last_to(ToOf(position.last_move)) {}

    static ShortMove Short(Square from, Square to) { return ShortMove(from | to << 8); }

    void Quiet(Square from, Square to, std::uint32_t kind = kNormal) {
        ShortMove s = Short(from, to);
        if (s == tried) return;
        std::uint32_t key = s == killer1   ? kKiller1Key
                            : s == killer2 ? kKiller2Key
                                           : std::uint32_t(history.At(to, from) >> 1);
        *out++ = EncodeMove(from, to, kind, key);
    }

    // Capture keyed by victim and attacker, losing ones (exchange test) last; an empty target is
    // a quiet move.
    void Checked(Square from, Square to) {
        PieceCode victim = f.board[to];
        if (victim == kEmpty) return Quiet(from, to);
        if (Short(from, to) == tried) return;
        std::uint32_t key = std::uint8_t(kVictimKey[victim] - kAttackerKey[f.board[from]]);
        Move m = EncodeMove(from, to);
        bool sure = key >= 0xF0;
        if (to == last_to) key = std::uint8_t(key + 1);
        if (!sure && SeeLoses(f, m)) key = kLosingCaptureKey;
        *out++ = m | key << kKeyShift;
    }

    // Capture keyed by victim and attacker only, without the exchange test.
    void Plain(Square from, Square to) {
        if (Short(from, to) == tried) return;
        std::uint32_t key = std::uint8_t(kVictimKey[f.board[to]] - kAttackerKey[f.board[from]] +
                                         (to == last_to ? 4 : 0));
        *out++ = EncodeMove(from, to, kNormal, key);
    }

    // Promotions: the queen (unless it is the tried move), then rook, bishop and knight.
    void Promotions(Square from, Square to) {
        ShortMove s = Short(from, to);
        if (s != tried) {
            std::uint32_t key = s == killer1   ? kKiller1Key
                                : s == killer2 ? kKiller2Key
                                               : kQueenPromotionKey;
            *out++ = EncodeMove(from, to, kPromoteQueen, key);
        }
        *out++ = EncodeMove(from, to, kPromoteRook, 0);
        *out++ = EncodeMove(from, to, kPromoteBishop, 0);
        *out++ = EncodeMove(from, to, kPromoteKnight, 1);
    }

    MoveList Finish() const { return {begin, out}; }
};

template <int Us>
struct Side {
    static constexpr int kThem = Us ^ 1;
    static constexpr int kUp = Us == kWhite ? 1 : -1;
    static constexpr Bitboard kLastRank = Us == kWhite ? kRank8 : kRank1;
    static constexpr Bitboard kThirdRank = RankBits(Us == kWhite ? 2 : 5);
    static constexpr Bitboard kSeventhRank = RankBits(Us == kWhite ? 6 : 1);
    static constexpr Bitboard kSixthRank = RankBits(Us == kWhite ? 5 : 2);
    static constexpr int kFourthRank = Us == kWhite ? 3 : 4;
    // Pawn capture offsets: towards the a-file first, then towards the h-file.
    static constexpr int kCaptureA = Us == kWhite ? -7 : -9;
    static constexpr int kCaptureH = Us == kWhite ? 9 : 7;
    static constexpr Square kKingHome = Us == kWhite ? kE1 : kE8;
    static constexpr std::uint8_t kShortRight = Us == kWhite ? kWhiteShort : kBlackShort;
    static constexpr std::uint8_t kLongRight = Us == kWhite ? kWhiteLong : kBlackLong;

    static Bitboard Forward(Bitboard b) { return Us == kWhite ? b << 1 : b >> 1; }
    static Bitboard Shift(Bitboard b, int offset) {
        return offset > 0 ? b << offset : b >> -offset;
    }
    static Bitboard Pawns(const Position& f) {
        return f.bitboards[kPawn | Us] & ~(kRank1 | kRank8);
    }

    template <typename Each>
    static void ForEach(Bitboard b, Each each) {
        while (b) each(PopLowest(b));
    }

    static void PawnPushes(Adder& a) {
        const Position& f = a.f;
        Bitboard single = Forward(Pawns(f)) & ~f.occupied;
        ForEach(single, [&](Square to) {
            if (SquareBit[to] & kLastRank)
                a.Promotions(to - kUp, to);
            else
                a.Quiet(to - kUp, to);
        });
        Bitboard twice = Forward(single & kThirdRank) & ~f.occupied;
        ForEach(twice, [&](Square to) { a.Quiet(to - 2 * kUp, to, kDoublePush); });
    }

    // Pawn captures towards the a-file, then the h-file; promotions through Promotions if asked.
    template <bool kPromote>
    static void PawnCaptures(Adder& a) {
        const Position& f = a.f;
        Bitboard pawns = Pawns(f), enemies = f.bitboards[kThem];
        for (int offset : {kCaptureA, kCaptureH}) {
            ForEach(Shift(pawns, offset) & enemies, [&](Square to) {
                if (kPromote && (SquareBit[to] & kLastRank))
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
        ForEach(b[kKnight | Us], [&](Square from) {
            ForEach(KnightTargets[from] & targets, [&](Square to) { add(from, to); });
        });
        ForEach(b[kBishop | Us] | b[kQueen | Us], [&](Square from) {
            ForEach(BishopAttacks(f, from) & targets, [&](Square to) { add(from, to); });
        });
        ForEach(b[kRook | Us] | b[kQueen | Us], [&](Square from) {
            ForEach(RookAttacks(f, from) & targets, [&](Square to) { add(from, to); });
        });
        Square k = f.king_square[Us];
        ForEach(KingTargets[k] & targets, [&](Square to) { add(k, to); });
    }

    static void Castling(Adder& a) {
        const Position& f = a.f;
        Square k = kKingHome;
        if ((f.state & kShortRight) && !(f.occupied & (SquareBit[k + 8] | SquareBit[k + 16])) &&
            TypeOf(f.board[k + 24]) == kRook && !IsAttacked(f, k + 8, kThem))
            a.Quiet(k, k + 16, kCastling);
        if ((f.state & kLongRight) &&
            !(f.occupied & (SquareBit[k - 8] | SquareBit[k - 16] | SquareBit[k - 24])) &&
            TypeOf(f.board[k - 32]) == kRook && !IsAttacked(f, k - 8, kThem))
            a.Quiet(k, k - 16, kCastling);
    }

    static void EnPassant(Adder& a) {
        const Position& f = a.f;
        Square t = ToOf(f.last_move);
        Square target = (FromOf(f.last_move) + t) / 2;
        if (FileOf(t) > 0 && f.board[t - 8] == (kPawn | Us)) a.Quiet(t - 8, target, kEnPassant);
        if (FileOf(t) < 7 && f.board[t + 8] == (kPawn | Us)) a.Quiet(t + 8, target, kEnPassant);
    }

    static MoveList All(Adder& a) {
        const Position& f = a.f;
        PawnPushes(a);
        PawnCaptures<true>(a);
        PieceMoves(f, ~f.bitboards[Us], [&](Square from, Square to) { a.Checked(from, to); });
        if (f.king_square[Us] == kKingHome) Castling(a);
        if (f.state & kEnPassantPossible) EnPassant(a);
        return a.Finish();
    }

    static MoveList Captures(Adder& a) {
        const Position& f = a.f;
        PawnCaptures<false>(a);
        PieceMoves(f, f.bitboards[kThem], [&](Square from, Square to) { a.Plain(from, to); });
        ForEach(Forward(Pawns(f) & kSeventhRank) & ~f.occupied, [&](Square to) {
            *a.out++ = EncodeMove(to - kUp, to, kPromoteQueen, kPromotionPushKey);
        });
        if (f.state & kEnPassantPossible) EnPassant(a);
        return a.Finish();
    }

    static MoveList Evasions(Adder& a) {
        const Position& f = a.f;
        const Bitboard* b = f.bitboards;
        Square k = f.king_square[Us];
        Bitboard own = b[Us];
        if (f.checker == kDoubleCheck) {
            ForEach(KingTargets[k] & ~own, [&](Square to) { a.Checked(k, to); });
            return a.Finish();
        }
        Square c = f.checker;
        // A pawn taking the checker on the last rank may promote to any piece.
        bool last_rank = (SquareBit[c] & kLastRank) != 0;
        ForEach(SquareAttackedBy(f, c, Us) & ~b[kKing | Us], [&](Square from) {
            if (last_rank && f.board[from] == (kPawn | Us))
                a.Promotions(from, c);
            else
                a.Checked(from, c);
        });
        std::uint8_t d = DirectionIndex[c][k];
        if (d != kNotAligned) {
            Bitboard blockers = own & ~b[kKing | Us] & ~b[kPawn | Us];
            for (Square s = k + kDirectionOffset[d]; s != c && s >= 0 && s < 64;
                 s += kDirectionOffset[d]) {
                ForEach(SquareAttackedBy(f, s, Us) & blockers,
                        [&](Square from) { a.Checked(from, s); });
                int r = RankOf(s);
                if (Us == kWhite ? r == 0 : r == 7) continue;
                if (f.board[s - kUp] == (kPawn | Us)) {
                    if (SquareBit[s] & kLastRank)
                        a.Promotions(s - kUp, s);
                    else
                        a.Quiet(s - kUp, s);
                } else if (r == kFourthRank && f.board[s - kUp] == kEmpty &&
                           f.board[s - 2 * kUp] == (kPawn | Us)) {
                    a.Quiet(s - 2 * kUp, s, kDoublePush);
                }
            }
        }
        ForEach(KingTargets[k] & ~(own | Between[c][k]), [&](Square to) { a.Checked(k, to); });
        if ((f.state & kEnPassantPossible) && ToOf(f.last_move) == c) EnPassant(a);
        return a.Finish();
    }

    static MoveList QuietChecks(Adder& a) {
        const Position& f = a.f;
        const Bitboard* b = f.bitboards;
        const PieceCode pawn = kPawn | Us;
        const Bitboard empty = ~f.occupied;
        Square k = f.king_square[kThem];
        int kf = FileOf(k), kr = RankOf(k);
        // Direct pawn checks: the pawn lands diagonally in front of the king.
        bool near_rank = Us == kWhite ? kr <= 1 : kr >= 6;
        if (!near_rank) {
            for (int side : {-1, 1}) {
                if ((side < 0 && kf == 0) || (side > 0 && kf == 7)) continue;
                Square to = k + 8 * side - kUp;
                if (f.board[to] != kEmpty) continue;
                if (f.board[to - kUp] == pawn) {
                    a.Quiet(to - kUp, to);
                } else if (kr == (Us == kWhite ? 4 : 3) && f.board[to - kUp] == kEmpty &&
                           f.board[to - 2 * kUp] == pawn) {
                    a.Quiet(to - 2 * kUp, to, kDoublePush);
                }
            }
        }
        Bitboard rook_k = RookAttacks(f, k), bishop_k = BishopAttacks(f, k);
        ForEach(b[kKnight | Us], [&](Square from) {
            ForEach(KnightTargets[from] & KnightTargets[k] & empty,
                    [&](Square to) { a.Quiet(from, to); });
        });
        ForEach(b[kBishop | Us], [&](Square from) {
            ForEach(BishopAttacks(f, from) & bishop_k & empty,
                    [&](Square to) { a.Quiet(from, to); });
        });
        ForEach(b[kRook | Us], [&](Square from) {
            ForEach(RookAttacks(f, from) & rook_k & empty, [&](Square to) { a.Quiet(from, to); });
        });
        ForEach(b[kQueen | Us], [&](Square from) {
            ForEach(QueenAttacks(f, from) & (bishop_k | rook_k) & empty,
                    [&](Square to) { a.Quiet(from, to); });
        });
        // Discovered checks: the one own man between a slider and the king steps aside.
        Bitboard sliders = (BishopRays[k] & (b[kBishop | Us] | b[kQueen | Us])) |
                           (RookRays[k] & (b[kRook | Us] | b[kQueen | Us]));
        ForEach(sliders, [&](Square slider) {
            Bitboard between = Between[slider][k];
            if (between & b[kThem]) return;
            Bitboard mine = between & b[Us];
            if (!mine || (mine & (mine - 1))) return;
            Square from = LowestSquare(mine);
            PieceCode piece = f.board[from];
            switch (TypeOf(piece)) {
                case kPawn: {
                    Square to = from + kUp;
                    if (f.board[to] != kEmpty) break;
                    a.Quiet(from, to);
                    if ((SquareBit[from] & RankBits(Us == kWhite ? 1 : 6)) &&
                        f.board[to + kUp] == kEmpty)
                        a.Quiet(from, to + kUp, kDoublePush);
                    break;
                }
                case kKnight:
                    ForEach(KnightTargets[from] & empty, [&](Square to) { a.Quiet(from, to); });
                    break;
                case kBishop:
                    ForEach(BishopAttacks(f, from) & empty, [&](Square to) { a.Quiet(from, to); });
                    break;
                case kRook:
                    ForEach(RookAttacks(f, from) & empty, [&](Square to) { a.Quiet(from, to); });
                    break;
                case kKing:
                    if (f.checker == kNoChecker && from == kKingHome) Castling(a);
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
        Bitboard targets = Forward(f.bitboards[kPawn | Us] & kSixthRank) & ~f.occupied;
        ForEach(targets & kFilesEH, [&](Square to) { a.Quiet(to - kUp, to); });
        ForEach(targets & ~kFilesEH, [&](Square to) { a.Quiet(to - kUp, to); });
        return a.Finish();
    }
};

}  // namespace

MoveList GenerateAll(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                     ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == kWhite ? Side<kWhite>::All(a) : Side<kBlack>::All(a);
}
MoveList GenerateCaptures(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                          ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == kWhite ? Side<kWhite>::Captures(a) : Side<kBlack>::Captures(a);
}
MoveList GenerateEvasions(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                          ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == kWhite ? Side<kWhite>::Evasions(a) : Side<kBlack>::Evasions(a);
}
MoveList GenerateQuietChecks(const Position& f, Move* out, const HistoryTable& h, ShortMove tried,
                             ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == kWhite ? Side<kWhite>::QuietChecks(a) : Side<kBlack>::QuietChecks(a);
}
MoveList GeneratePawnPushesToSeventh(const Position& f, Move* out, const HistoryTable& h,
                                     ShortMove tried, ShortMove killer1, ShortMove killer2) {
    Adder a(f, out, h, tried, killer1, killer2);
    return f.side == kWhite ? Side<kWhite>::PushesToSeventh(a) : Side<kBlack>::PushesToSeventh(a);
}

}  // namespace zuva::board
