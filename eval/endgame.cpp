// Endgame knowledge: a dispatch over the piece key sum (byte 0 of the signature) to the
// configurations each sum can stand for; each configuration is recognised by its exact counts.
#include "eval/endgame.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "board/tables.h"
#include "eval/eval_internal.h"
#include "eval/kpk.h"

namespace zuva::eval {

using namespace board;

namespace {

// Piece counts of one configuration in the layout of PieceCountsOf.
struct Configuration {
    std::uint8_t keySum;
    std::uint32_t counts;
};

// Byte 0 of SIGNATURE_CONTRIBUTION by piece code, knight to queen.
constexpr int PIECE_KEY[14] = {0, 0, 0, 0, 1, 3, 5, 7, 11, 13, 17, 19, 0, 0};

constexpr Configuration Parse(std::string_view text) {
    // "KNB-KR": white's men, then black's.
    std::uint32_t counts = 0;
    int sum = 0, colour = WHITE;
    for (char ch : text) {
        if (ch == '-') colour = BLACK;
        const int type = ch == 'N'   ? KNIGHT
                         : ch == 'B' ? BISHOP
                         : ch == 'R' ? ROOK
                         : ch == 'Q' ? QUEEN
                                     : EMPTY;
        if (type == EMPTY) continue;
        counts += PieceCountUnit(PieceCode(type | colour));
        sum += PIECE_KEY[type | colour];
    }
    return {std::uint8_t(sum), counts};
}

// Every configuration the dispatch knows, with the key sum it is listed under.
struct Listed {
    int keySum;
    std::string_view name;
};
// clang-format off
constexpr Listed CONFIGURATIONS[] = {
    {1, "KN-K"}, {2, "KNN-K"}, {3, "K-KN"}, {5, "KNN-KN"}, {5, "KB-K"}, {6, "KNB-K"},
    {6, "K-KNN"}, {7, "KN-KNN"}, {7, "K-KB"}, {9, "KNB-KN"}, {9, "KNN-KB"}, {10, "K-KNB"},
    {10, "KBB-K"}, {11, "KN-KNB"}, {11, "KR-K"}, {11, "KB-KNN"}, {12, "KB-KB"}, {13, "K-KR"},
    {13, "KNB-KB"}, {13, "KNNB-KNN"}, {14, "KR-KN"}, {14, "KN-KR"}, {14, "K-KBB"}, {15, "KB-KNB"},
    {15, "KNN-KNNB"}, {15, "KNN-KR"}, {16, "KNN-KBB"}, {16, "KBB-KNN"}, {17, "KQ-K"},
    {17, "KBB-KB"}, {17, "KNNB-KNB"}, {17, "KNBB-KNN"}, {17, "KR-KNN"}, {18, "KR-KB"},
    {18, "KB-KR"}, {19, "K-KQ"}, {19, "KB-KBB"}, {19, "KNB-KNNB"}, {19, "KNN-KNBB"},
    {19, "KNB-KR"}, {19, "KBR-KN"}, {20, "KNB-KBB"}, {20, "KBB-KNB"}, {21, "KNBB-KNB"},
    {21, "KNNB-KBB"}, {21, "KR-KNB"}, {21, "KN-KBR"}, {22, "KBR-KNN"}, {22, "KNN-KBR"},
    {22, "KNR-KNB"}, {22, "KNB-KNR"}, {23, "KNB-KNBB"}, {23, "KBB-KNNB"}, {23, "KBB-KR"},
    {24, "KR-KR"}, {25, "KNR-KR"}, {25, "KNBB-KBB"}, {25, "KR-KBB"}, {26, "KBR-KNB"},
    {26, "KNB-KBR"}, {26, "KNR-KBB"}, {26, "KBB-KNR"}, {27, "KR-KNR"}, {27, "KBB-KNBB"},
    {29, "KBR-KR"}, {29, "KNNR-KNR"}, {30, "KBR-KBB"}, {30, "KBB-KBR"}, {30, "KQ-KR"},
    {30, "KR-KQ"}, {31, "KR-KBR"}, {31, "KNR-KNNR"}, {33, "KNBR-KNR"}, {33, "KNNR-KBR"},
    {35, "KNR-KNBR"}, {35, "KBR-KNNR"}, {36, "KQ-KQ"}, {36, "KBR-KBR"}, {37, "KNBR-KBR"},
    {37, "KNQ-KQ"}, {38, "KRR-KNR"}, {38, "KNR-KRR"}, {39, "KQ-KNQ"}, {39, "KBR-KNBR"},
    {41, "KBQ-KQ"}, {41, "KBBR-KBR"}, {41, "KRR-KQ"}, {43, "KQ-KBQ"}, {43, "KBR-KBBR"},
    {43, "KQ-KRR"}, {43, "KNBR-KRR"}, {48, "KRR-KRR"},
};
// clang-format on
constexpr int CONFIGURATION_COUNT = std::size(CONFIGURATIONS);

struct Dispatch {
    Configuration rows[CONFIGURATION_COUNT];
    std::uint8_t
        begin[ENDGAME_KEY_SUM_LIMIT + 2];  // rows of key sum k: begin[k] .. begin[k + 1] - 1
};

constexpr Dispatch BuildDispatch() {
    Dispatch d{};
    for (int i = 0; i < CONFIGURATION_COUNT; ++i) d.rows[i] = Parse(CONFIGURATIONS[i].name);
    // Insertion sort by key sum keeps the listed order inside one sum.
    for (int i = 1; i < CONFIGURATION_COUNT; ++i)
        for (int j = i; j > 0 && d.rows[j - 1].keySum > d.rows[j].keySum; --j)
            std::swap(d.rows[j - 1], d.rows[j]);
    int row = 0;
    for (int k = 0; k <= ENDGAME_KEY_SUM_LIMIT + 1; ++k) {
        while (row < CONFIGURATION_COUNT && d.rows[row].keySum < k) ++row;
        d.begin[k] = std::uint8_t(row);
    }
    return d;
}

// ENDGAME_DISPATCH: the key sums 0..kEndgameKeySumLimit and the configurations each stands for.
constexpr Dispatch ENDGAME_DISPATCH = BuildDispatch();
constexpr bool SumsAgree() {
    for (const Listed& c : CONFIGURATIONS)
        if (Parse(c.name).keySum != c.keySum) return false;
    return true;
}
static_assert(SumsAgree(), "a configuration is listed under the wrong key sum");

// Scale factors of the side named (128 = 1.0) and how far some endings lower them.
constexpr int LONE_MINOR_SCALE = 16;      // a knight, a bishop or two knights against pawns
constexpr int NO_PAWNS_SCALE = 16;        // the stronger side without pawns
constexpr int EXCHANGE_UP_SCALE = 32;     // ... an exchange or so ahead
constexpr int EQUAL_PIECES_SCALE = 16;    // the same pieces, no pawns
constexpr int QUEENS_SCALE = 32;          // queen against queen, no pawns
constexpr int TWO_ROOKS_EACH_CUT = 40;    // two rooks each, no pawns
constexpr int OPPOSITE_BISHOPS_CUT = 32;  // opposite-coloured bishops alone, with pawns
// Corrections, in score points for the side named.
constexpr int KPK_WIN = 1280;             // a won pawn ending with one pawn ...
constexpr int KPK_PER_RANK = 64;          // ... and per rank the pawn has gone
constexpr int EDGE_STEP = 64;             // the lone king one step nearer the edge or corner
constexpr int KINGS_NEAR_STEP = 16;       // the kings one step nearer each other
constexpr int QUEEN_KING_NEAR_STEP = 64;  // queen against rook: the same
constexpr int ROOK_PAWN_CORNER = 128;     // per pawn, when the lone king holds the corner
constexpr int TWO_KNIGHTS_AGAINST_PAWNS = -896;
constexpr int MINOR_AGAINST_PAWNS = -416;
constexpr int KNIGHT_AGAINST_PAWNS = 128;  // a lone knight: less off than for a bishop
constexpr int UNSTOPPABLE_PAWN = 512;      // queen against queen: per pawn the king cannot catch
constexpr int ROOK_AGAINST_BISHOP = -96;
constexpr int ROOK_AGAINST_KNIGHT = -64;
// An exchange or so ahead: more than a knight and a bishop differ, less than a minor piece.
constexpr int EXCHANGE_LOW = 100;
constexpr int EXCHANGE_HIGH = 700;

struct Material {
    int knights[2], bishops[2], rooks[2], queens[2], pawns[2];
    int value[2];  // pieces only
    int Pieces(int c) const { return knights[c] + bishops[c] + rooks[c] + queens[c]; }
};

Material Count(const Position& f) {
    Material m{};
    const std::uint64_t sig = f.signature;
    for (int c = 0; c < 2; ++c) {
        m.pawns[c] = CountOf(sig, PieceCode(PAWN | c));
        m.knights[c] = CountOf(sig, PieceCode(KNIGHT | c));
        m.bishops[c] = CountOf(sig, PieceCode(BISHOP | c));
        m.rooks[c] = CountOf(sig, PieceCode(ROOK | c));
        m.queens[c] = CountOf(sig, PieceCode(QUEEN | c));
        m.value[c] = PIECE_VALUE[KNIGHT] * m.knights[c] + PIECE_VALUE[BISHOP] * m.bishops[c] +
                     PIECE_VALUE[ROOK] * m.rooks[c] + PIECE_VALUE[QUEEN] * m.queens[c];
    }
    return m;
}

int Sign(int colour) {
    return colour == WHITE ? 1 : -1;
}
int EdgeDistance(int s) {
    const int f = FileOf(s), r = RankOf(s);
    return std::min({f, 7 - f, r, 7 - r});
}
int Dist(int a, int b) {
    return SquareDistance[a][b];
}

// Drives the lone king to the edge and the strong king towards it.
int EdgeDrive(const Position& f, int strong) {
    const int wk = f.kingSquare[strong ^ 1], sk = f.kingSquare[strong];
    return EDGE_STEP * (3 - EdgeDistance(wk)) + KINGS_NEAR_STEP * (7 - Dist(wk, sk));
}

// A1 and h8 are dark; a knight and bishop mate only in a corner of the bishop's colour.
int BishopCornerScore(int loneKing, bool darkBishop) {
    const int a = darkBishop ? A1 : A8, b = darkBishop ? H8 : H1;
    return EDGE_STEP * (7 - std::min(Dist(loneKing, a), Dist(loneKing, b)));
}

bool DarkSquare(int s) {
    return SquareColour(s) == 0;
}

// The pawn side (colour strong, one pawn) wins, with `strong` seen as white.
bool KpkProbe(const Position& f, int strong) {
    const int sk = RelativeSquare(strong, f.kingSquare[strong]);
    const int wk = RelativeSquare(strong, f.kingSquare[strong ^ 1]);
    const int pawn = RelativeSquare(strong, LowestSquare(f.bitboards[PAWN | strong]));
    const bool strongToMove = f.side == strong;
    if (!KpkWin(sk, pawn, wk, strongToMove)) return false;
    if (strongToMove) return true;
    // The lone king to move: every move it has must still lose.
    // Not next to the strong king, not onto a square the pawn attacks.
    Bitboard moves = KingTargets[wk] & ~KingTargets[sk] & ~PawnAttackers[BLACK][pawn];
    while (moves) {
        const int t = PopLowest(moves);
        if (t == pawn || !KpkWin(sk, pawn, t, true)) return false;
    }
    return true;
}

int KpkValue(const Position& f, int strong) {
    const int pawn = LowestSquare(f.bitboards[PAWN | strong]);
    return Sign(strong) * (KPK_WIN + KPK_PER_RANK * (RelativeRankOf(strong, pawn) - 1));
}

EndgameOutcome PawnEnding(const Position& f, const Position& p, const Material& m, int scale[2]) {
    if (!m.pawns[0] && !m.pawns[1]) return {ENDGAME_DEAD_DRAW, 0};
    for (int strong = 0; strong < 2; ++strong)
        if (m.pawns[strong] == 1 && !m.pawns[strong ^ 1])
            return KpkProbe(f, strong) ? EndgameOutcome{ENDGAME_EXACT, KpkValue(f, strong)}
                                       : EndgameOutcome{ENDGAME_DRAW, 0};
    if (m.pawns[0] == 1 && m.pawns[1] == 1) {
        const int w = LowestSquare(f.bitboards[WHITE_PAWN]);
        const int b = LowestSquare(f.bitboards[BLACK_PAWN]);
        // Facing each other on one file: no win for either side with its pawn alone is a draw.
        // Both sides are probed so that the rule reads the same for either colour. Any other
        // ending with one pawn each goes on like the rest.
        if (FileOf(w) == FileOf(b) && RankOf(w) < RankOf(b) && !KpkProbe(f, WHITE) &&
            !KpkProbe(f, BLACK))
            return {ENDGAME_DRAW, 0};
    }
    int correction = 0;
    for (int c = 0; c < 2; ++c) {
        const Bitboard pawns = f.bitboards[PAWN | c];
        if (!pawns) continue;
        // Rook's pawns only, and the lone king on the two files and ranks of their corner.
        const int lone = f.kingSquare[c ^ 1];
        const int loneFile = FileOf(lone);
        const bool inFront = RelativeRankOf(c, lone) >= 6;
        const bool aFile = !(pawns & ~FileMask(0));
        const bool hFile = !(pawns & ~FileMask(7));
        if (inFront && ((aFile && loneFile <= 1) || (hFile && loneFile >= 6))) {
            scale[c] = SCALE_LOWEST;
            // The corner holds: most of the pawns' value is taken off as well.
            correction -= Sign(c) * ROOK_PAWN_CORNER * m.pawns[c];
        }
    }
    EndgameOutcome o =
        correction ? EndgameOutcome{ENDGAME_CORRECTION, correction} : EndgameOutcome{};
    o.pawnEndingReached = KeySumOf(p.signature) != 0;  // the parent still had pieces
    return o;
}

// Passed pawns of colour c that the enemy king cannot catch (rule of the square).
int UnstoppablePawns(const Position& f, int c) {
    int n = 0;
    Bitboard pawns = f.bitboards[PAWN | c];
    const Bitboard enemyPawns = f.bitboards[PAWN | (c ^ 1)];
    const int ek = f.kingSquare[c ^ 1];
    while (pawns) {
        const int s = PopLowest(pawns);
        if (PassedPushMask[c][s] & enemyPawns) continue;
        const int rank = RelativeRankOf(c, s);
        const int promo = MakeSquare(FileOf(s), RelativeRank(c, 7));
        const int moves = 7 - rank - (rank == 1);
        const int king = Dist(ek, promo) - (f.side != c);
        if (king > moves) ++n;
    }
    return n;
}

EndgameOutcome Configured(const Position& f, const Position& p, const Material& m, int scale[2]) {
    const int strong = m.value[0] >= m.value[1] ? WHITE : BLACK, weak = strong ^ 1;
    const int s = Sign(strong);
    const int diff = m.value[strong] - m.value[weak];
    const bool strongPawns = m.pawns[strong] > 0, weakPawns = m.pawns[weak] > 0;
    const bool noPawns = !strongPawns && !weakPawns;

    if (!m.Pieces(weak)) {
        const int n = m.knights[strong], b = m.bishops[strong];
        const bool minorOnly = !m.rooks[strong] && !m.queens[strong];
        if (minorOnly && n + b <= 2 && !(n == 1 && b == 1) && b < 2) {
            // A knight, a bishop or two knights.
            if (noPawns) return {ENDGAME_DEAD_DRAW, 0};
            if (strongPawns) return {};
            scale[strong] = LONE_MINOR_SCALE;
            int correction = n == 2 ? TWO_KNIGHTS_AGAINST_PAWNS : MINOR_AGAINST_PAWNS;
            if (n == 1) correction += KNIGHT_AGAINST_PAWNS;
            return {ENDGAME_CORRECTION, s * correction};
        }
        if (minorOnly && n == 1 && b == 1) {
            if (noPawns) {
                const bool dark = (f.bitboards[BISHOP | strong] & DARK_SQUARES) != 0;
                return {ENDGAME_CORRECTION,
                        s * (BishopCornerScore(f.kingSquare[weak], dark) +
                             KINGS_NEAR_STEP * (7 - Dist(f.kingSquare[0], f.kingSquare[1])))};
            }
            return {};
        }
        if (minorOnly && b == 2 && n == 0) {
            const Bitboard bb = f.bitboards[BISHOP | strong];
            const bool both = (bb & DARK_SQUARES) && (bb & ~DARK_SQUARES);
            if (!strongPawns && !both)
                return noPawns ? EndgameOutcome{ENDGAME_DEAD_DRAW, 0} : EndgameOutcome{};
            return noPawns ? EndgameOutcome{ENDGAME_CORRECTION, s * EdgeDrive(f, strong)}
                           : EndgameOutcome{};
        }
        // A rook or a queen against the bare king: drive it to the edge.
        if (!weakPawns) return {ENDGAME_CORRECTION, s * EdgeDrive(f, strong)};
        return {};
    }

    // Queen against rook: the queen's side drives the defending king to the edge.
    if (m.queens[strong] == 1 && m.Pieces(strong) == 1 && m.rooks[weak] == 1 &&
        m.Pieces(weak) == 1) {
        const int dk = f.kingSquare[weak];
        return {ENDGAME_CORRECTION,
                s * (EDGE_STEP * (3 - EdgeDistance(dk)) +
                     QUEEN_KING_NEAR_STEP * (7 - Dist(dk, f.kingSquare[strong])))};
    }
    // Queen against queen.
    if (m.queens[0] == 1 && m.queens[1] == 1 && m.Pieces(0) == 1 && m.Pieces(1) == 1) {
        if (noPawns) {
            scale[0] = scale[1] = QUEENS_SCALE;
            return {};
        }
        const int v = UNSTOPPABLE_PAWN * (UnstoppablePawns(f, WHITE) - UnstoppablePawns(f, BLACK));
        return v ? EndgameOutcome{ENDGAME_CORRECTION, v} : EndgameOutcome{};
    }
    // Two rooks each.
    if (m.rooks[0] == 2 && m.rooks[1] == 2 && m.Pieces(0) == 2 && m.Pieces(1) == 2) {
        if (noPawns) {
            scale[0] = std::max(SCALE_LOWEST, scale[0] - TWO_ROOKS_EACH_CUT);
            scale[1] = std::max(SCALE_LOWEST, scale[1] - TWO_ROOKS_EACH_CUT);
        }
        return {};
    }
    if (diff == 0) {
        // The same pieces on both sides.
        if (!noPawns) {
            const Bitboard wb = f.bitboards[WHITE_BISHOP], bb = f.bitboards[BLACK_BISHOP];
            if (m.Pieces(0) == 1 && m.bishops[0] == 1 && m.bishops[1] == 1 &&
                DarkSquare(LowestSquare(wb)) != DarkSquare(LowestSquare(bb))) {
                // Opposite-coloured bishops alone.
                scale[0] = std::max(SCALE_LOWEST, scale[0] - OPPOSITE_BISHOPS_CUT);
                scale[1] = std::max(SCALE_LOWEST, scale[1] - OPPOSITE_BISHOPS_CUT);
            }
            return {};
        }
        if (m.Pieces(0) == 1 && m.bishops[0] == 1) return {ENDGAME_DEAD_DRAW, 0};
        scale[0] = scale[1] = EQUAL_PIECES_SCALE;
        return {};
    }
    // The stronger side without pawns: a minor or near-equal material is not enough to win,
    // an exchange seldom is.
    if (!strongPawns) {
        const bool exchange = diff > EXCHANGE_LOW && diff < EXCHANGE_HIGH;
        scale[strong] = exchange ? EXCHANGE_UP_SCALE : NO_PAWNS_SCALE;
        if (m.Pieces(strong) == 1 && m.rooks[strong] == 1 && m.Pieces(weak) == 1) {
            // Rook against a lone minor.
            return {ENDGAME_CORRECTION,
                    s * (m.bishops[weak] ? ROOK_AGAINST_BISHOP : ROOK_AGAINST_KNIGHT)};
        }
    }
    (void)p;
    return {};
}

}  // namespace

EndgameOutcome EndgameEvaluate(const Position& f, const Position& parent, int scale[2]) {
    const int sum = KeySumOf(f.signature);
    const Material m = Count(f);
    if (sum == 0) {
        if (m.Pieces(0) || m.Pieces(1)) return {};
        return PawnEnding(f, parent, m, scale);
    }
    const std::uint32_t counts = PieceCountsOf(f.signature);
    for (int i = ENDGAME_DISPATCH.begin[sum]; i < ENDGAME_DISPATCH.begin[sum + 1]; ++i)
        if (ENDGAME_DISPATCH.rows[i].counts == counts) return Configured(f, parent, m, scale);
    return {};
}

}  // namespace zuva::eval
