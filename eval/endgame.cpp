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
    std::uint8_t key_sum;
    std::uint32_t counts;
};

// Byte 0 of SignatureContribution by piece code, knight to queen.
constexpr int kPieceKey[14] = {0, 0, 0, 0, 1, 3, 5, 7, 11, 13, 17, 19, 0, 0};

constexpr Configuration Parse(std::string_view text) {
    // "KNB-KR": white's men, then black's.
    std::uint32_t counts = 0;
    int sum = 0, colour = kWhite;
    for (char ch : text) {
        if (ch == '-') colour = kBlack;
        const int type = ch == 'N'   ? kKnight
                         : ch == 'B' ? kBishop
                         : ch == 'R' ? kRook
                         : ch == 'Q' ? kQueen
                                     : kEmpty;
        if (type == kEmpty) continue;
        counts += PieceCountUnit(PieceCode(type | colour));
        sum += kPieceKey[type | colour];
    }
    return {std::uint8_t(sum), counts};
}

// Every configuration the dispatch knows, with the key sum it is listed under.
struct Listed {
    int key_sum;
    std::string_view name;
};
// clang-format off
constexpr Listed kConfigurations[] = {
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
constexpr int kConfigurationCount = std::size(kConfigurations);

struct Dispatch {
    Configuration rows[kConfigurationCount];
    std::uint8_t begin[kEndgameKeySumLimit + 2];  // rows of key sum k: begin[k] .. begin[k + 1] - 1
};

constexpr Dispatch BuildDispatch() {
    Dispatch d{};
    for (int i = 0; i < kConfigurationCount; ++i) d.rows[i] = Parse(kConfigurations[i].name);
    // Insertion sort by key sum keeps the listed order inside one sum.
    for (int i = 1; i < kConfigurationCount; ++i)
        for (int j = i; j > 0 && d.rows[j - 1].key_sum > d.rows[j].key_sum; --j)
            std::swap(d.rows[j - 1], d.rows[j]);
    int row = 0;
    for (int k = 0; k <= kEndgameKeySumLimit + 1; ++k) {
        while (row < kConfigurationCount && d.rows[row].key_sum < k) ++row;
        d.begin[k] = std::uint8_t(row);
    }
    return d;
}

// EndgameDispatch: the key sums 0..kEndgameKeySumLimit and the configurations each stands for.
constexpr Dispatch EndgameDispatch = BuildDispatch();
constexpr bool SumsAgree() {
    for (const Listed& c : kConfigurations)
        if (Parse(c.name).key_sum != c.key_sum) return false;
    return true;
}
static_assert(SumsAgree(), "a configuration is listed under the wrong key sum");

// Scale factors of the side named (128 = 1.0) and how far some endings lower them.
constexpr int kLoneMinorScale = 16;      // a knight, a bishop or two knights against pawns
constexpr int kNoPawnsScale = 16;        // the stronger side without pawns
constexpr int kExchangeUpScale = 32;     // ... an exchange or so ahead
constexpr int kEqualPiecesScale = 16;    // the same pieces, no pawns
constexpr int kQueensScale = 32;         // queen against queen, no pawns
constexpr int kTwoRooksEachCut = 40;     // two rooks each, no pawns
constexpr int kOppositeBishopsCut = 32;  // opposite-coloured bishops alone, with pawns
// Corrections, in score points for the side named.
constexpr int kKpkWin = 1280;           // a won pawn ending with one pawn ...
constexpr int kKpkPerRank = 64;         // ... and per rank the pawn has gone
constexpr int kEdgeStep = 64;           // the lone king one step nearer the edge or corner
constexpr int kKingsNearStep = 16;      // the kings one step nearer each other
constexpr int kQueenKingNearStep = 64;  // queen against rook: the same
constexpr int kRookPawnCorner = 128;    // per pawn, when the lone king holds the corner
constexpr int kTwoKnightsAgainstPawns = -896;
constexpr int kMinorAgainstPawns = -416;
constexpr int kKnightAgainstPawns = 128;  // a lone knight: less off than for a bishop
constexpr int kUnstoppablePawn = 512;     // queen against queen: per pawn the king cannot catch
constexpr int kRookAgainstBishop = -96;
constexpr int kRookAgainstKnight = -64;
// An exchange or so ahead: more than a knight and a bishop differ, less than a minor piece.
constexpr int kExchangeLow = 100;
constexpr int kExchangeHigh = 700;

struct Material {
    int knights[2], bishops[2], rooks[2], queens[2], pawns[2];
    int value[2];  // pieces only
    int Pieces(int c) const { return knights[c] + bishops[c] + rooks[c] + queens[c]; }
};

Material Count(const Position& f) {
    Material m{};
    const std::uint64_t sig = f.signature;
    for (int c = 0; c < 2; ++c) {
        m.pawns[c] = CountOf(sig, PieceCode(kPawn | c));
        m.knights[c] = CountOf(sig, PieceCode(kKnight | c));
        m.bishops[c] = CountOf(sig, PieceCode(kBishop | c));
        m.rooks[c] = CountOf(sig, PieceCode(kRook | c));
        m.queens[c] = CountOf(sig, PieceCode(kQueen | c));
        m.value[c] = PieceValue[kKnight] * m.knights[c] + PieceValue[kBishop] * m.bishops[c] +
                     PieceValue[kRook] * m.rooks[c] + PieceValue[kQueen] * m.queens[c];
    }
    return m;
}

int Sign(int colour) {
    return colour == kWhite ? 1 : -1;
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
    const int wk = f.king_square[strong ^ 1], sk = f.king_square[strong];
    return kEdgeStep * (3 - EdgeDistance(wk)) + kKingsNearStep * (7 - Dist(wk, sk));
}

// A1 and h8 are dark; a knight and bishop mate only in a corner of the bishop's colour.
int BishopCornerScore(int lone_king, bool dark_bishop) {
    const int a = dark_bishop ? kA1 : kA8, b = dark_bishop ? kH8 : kH1;
    return kEdgeStep * (7 - std::min(Dist(lone_king, a), Dist(lone_king, b)));
}

bool DarkSquare(int s) {
    return SquareColour(s) == 0;
}

// The pawn side (colour strong, one pawn) wins, with `strong` seen as white.
bool KpkProbe(const Position& f, int strong) {
    const int sk = RelativeSquare(strong, f.king_square[strong]);
    const int wk = RelativeSquare(strong, f.king_square[strong ^ 1]);
    const int pawn = RelativeSquare(strong, LowestSquare(f.bitboards[kPawn | strong]));
    const bool strong_to_move = f.side == strong;
    if (!KpkWin(sk, pawn, wk, strong_to_move)) return false;
    if (strong_to_move) return true;
    // The lone king to move: every move it has must still lose.
    // Not next to the strong king, not onto a square the pawn attacks.
    Bitboard moves = KingTargets[wk] & ~KingTargets[sk] & ~PawnAttackers[kBlack][pawn];
    while (moves) {
        const int t = PopLowest(moves);
        if (t == pawn || !KpkWin(sk, pawn, t, true)) return false;
    }
    return true;
}

int KpkValue(const Position& f, int strong) {
    const int pawn = LowestSquare(f.bitboards[kPawn | strong]);
    return Sign(strong) * (kKpkWin + kKpkPerRank * (RelativeRankOf(strong, pawn) - 1));
}

EndgameOutcome PawnEnding(const Position& f, const Position& p, const Material& m, int scale[2]) {
    if (!m.pawns[0] && !m.pawns[1]) return {kEndgameDeadDraw, 0};
    for (int strong = 0; strong < 2; ++strong)
        if (m.pawns[strong] == 1 && !m.pawns[strong ^ 1])
            return KpkProbe(f, strong) ? EndgameOutcome{kEndgameExact, KpkValue(f, strong)}
                                       : EndgameOutcome{kEndgameDraw, 0};
    if (m.pawns[0] == 1 && m.pawns[1] == 1) {
        const int w = LowestSquare(f.bitboards[kWhitePawn]);
        const int b = LowestSquare(f.bitboards[kBlackPawn]);
        // Facing each other on one file: no win for either side with its pawn alone is a draw.
        // Both sides are probed so that the rule reads the same for either colour. Any other
        // ending with one pawn each goes on like the rest.
        if (FileOf(w) == FileOf(b) && RankOf(w) < RankOf(b) && !KpkProbe(f, kWhite) &&
            !KpkProbe(f, kBlack))
            return {kEndgameDraw, 0};
    }
    int correction = 0;
    for (int c = 0; c < 2; ++c) {
        const Bitboard pawns = f.bitboards[kPawn | c];
        if (!pawns) continue;
        // Rook's pawns only, and the lone king on the two files and ranks of their corner.
        const int lone = f.king_square[c ^ 1];
        const int lone_file = FileOf(lone);
        const bool in_front = RelativeRankOf(c, lone) >= 6;
        const bool a_file = !(pawns & ~FileMask(0));
        const bool h_file = !(pawns & ~FileMask(7));
        if (in_front && ((a_file && lone_file <= 1) || (h_file && lone_file >= 6))) {
            scale[c] = kScaleLowest;
            // The corner holds: most of the pawns' value is taken off as well.
            correction -= Sign(c) * kRookPawnCorner * m.pawns[c];
        }
    }
    EndgameOutcome o =
        correction ? EndgameOutcome{kEndgameCorrection, correction} : EndgameOutcome{};
    o.pawn_ending_reached = KeySumOf(p.signature) != 0;  // the parent still had pieces
    return o;
}

// Passed pawns of colour c that the enemy king cannot catch (rule of the square).
int UnstoppablePawns(const Position& f, int c) {
    int n = 0;
    Bitboard pawns = f.bitboards[kPawn | c];
    const Bitboard enemy_pawns = f.bitboards[kPawn | (c ^ 1)];
    const int ek = f.king_square[c ^ 1];
    while (pawns) {
        const int s = PopLowest(pawns);
        if (PassedPushMask[c][s] & enemy_pawns) continue;
        const int rank = RelativeRankOf(c, s);
        const int promo = MakeSquare(FileOf(s), RelativeRank(c, 7));
        const int moves = 7 - rank - (rank == 1);
        const int king = Dist(ek, promo) - (f.side != c);
        if (king > moves) ++n;
    }
    return n;
}

EndgameOutcome Configured(const Position& f, const Position& p, const Material& m, int scale[2]) {
    const int strong = m.value[0] >= m.value[1] ? kWhite : kBlack, weak = strong ^ 1;
    const int s = Sign(strong);
    const int diff = m.value[strong] - m.value[weak];
    const bool strong_pawns = m.pawns[strong] > 0, weak_pawns = m.pawns[weak] > 0;
    const bool no_pawns = !strong_pawns && !weak_pawns;

    if (!m.Pieces(weak)) {
        const int n = m.knights[strong], b = m.bishops[strong];
        const bool minor_only = !m.rooks[strong] && !m.queens[strong];
        if (minor_only && n + b <= 2 && !(n == 1 && b == 1) && b < 2) {
            // A knight, a bishop or two knights.
            if (no_pawns) return {kEndgameDeadDraw, 0};
            if (strong_pawns) return {};
            scale[strong] = kLoneMinorScale;
            int correction = n == 2 ? kTwoKnightsAgainstPawns : kMinorAgainstPawns;
            if (n == 1) correction += kKnightAgainstPawns;
            return {kEndgameCorrection, s * correction};
        }
        if (minor_only && n == 1 && b == 1) {
            if (no_pawns) {
                const bool dark = (f.bitboards[kBishop | strong] & kDarkSquares) != 0;
                return {kEndgameCorrection,
                        s * (BishopCornerScore(f.king_square[weak], dark) +
                             kKingsNearStep * (7 - Dist(f.king_square[0], f.king_square[1])))};
            }
            return {};
        }
        if (minor_only && b == 2 && n == 0) {
            const Bitboard bb = f.bitboards[kBishop | strong];
            const bool both = (bb & kDarkSquares) && (bb & ~kDarkSquares);
            if (!strong_pawns && !both)
                return no_pawns ? EndgameOutcome{kEndgameDeadDraw, 0} : EndgameOutcome{};
            return no_pawns ? EndgameOutcome{kEndgameCorrection, s * EdgeDrive(f, strong)}
                            : EndgameOutcome{};
        }
        // A rook or a queen against the bare king: drive it to the edge.
        if (!weak_pawns) return {kEndgameCorrection, s * EdgeDrive(f, strong)};
        return {};
    }

    // Queen against rook: the queen's side drives the defending king to the edge.
    if (m.queens[strong] == 1 && m.Pieces(strong) == 1 && m.rooks[weak] == 1 &&
        m.Pieces(weak) == 1) {
        const int dk = f.king_square[weak];
        return {kEndgameCorrection,
                s * (kEdgeStep * (3 - EdgeDistance(dk)) +
                     kQueenKingNearStep * (7 - Dist(dk, f.king_square[strong])))};
    }
    // Queen against queen.
    if (m.queens[0] == 1 && m.queens[1] == 1 && m.Pieces(0) == 1 && m.Pieces(1) == 1) {
        if (no_pawns) {
            scale[0] = scale[1] = kQueensScale;
            return {};
        }
        const int v =
            kUnstoppablePawn * (UnstoppablePawns(f, kWhite) - UnstoppablePawns(f, kBlack));
        return v ? EndgameOutcome{kEndgameCorrection, v} : EndgameOutcome{};
    }
    // Two rooks each.
    if (m.rooks[0] == 2 && m.rooks[1] == 2 && m.Pieces(0) == 2 && m.Pieces(1) == 2) {
        if (no_pawns) {
            scale[0] = std::max(kScaleLowest, scale[0] - kTwoRooksEachCut);
            scale[1] = std::max(kScaleLowest, scale[1] - kTwoRooksEachCut);
        }
        return {};
    }
    if (diff == 0) {
        // The same pieces on both sides.
        if (!no_pawns) {
            const Bitboard wb = f.bitboards[kWhiteBishop], bb = f.bitboards[kBlackBishop];
            if (m.Pieces(0) == 1 && m.bishops[0] == 1 && m.bishops[1] == 1 &&
                DarkSquare(LowestSquare(wb)) != DarkSquare(LowestSquare(bb))) {
                // Opposite-coloured bishops alone.
                scale[0] = std::max(kScaleLowest, scale[0] - kOppositeBishopsCut);
                scale[1] = std::max(kScaleLowest, scale[1] - kOppositeBishopsCut);
            }
            return {};
        }
        if (m.Pieces(0) == 1 && m.bishops[0] == 1) return {kEndgameDeadDraw, 0};
        scale[0] = scale[1] = kEqualPiecesScale;
        return {};
    }
    // The stronger side without pawns: a minor or near-equal material is not enough to win,
    // an exchange seldom is.
    if (!strong_pawns) {
        const bool exchange = diff > kExchangeLow && diff < kExchangeHigh;
        scale[strong] = exchange ? kExchangeUpScale : kNoPawnsScale;
        if (m.Pieces(strong) == 1 && m.rooks[strong] == 1 && m.Pieces(weak) == 1) {
            // Rook against a lone minor.
            return {kEndgameCorrection,
                    s * (m.bishops[weak] ? kRookAgainstBishop : kRookAgainstKnight)};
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
    for (int i = EndgameDispatch.begin[sum]; i < EndgameDispatch.begin[sum + 1]; ++i)
        if (EndgameDispatch.rows[i].counts == counts) return Configured(f, parent, m, scale);
    return {};
}

}  // namespace zuva::eval
