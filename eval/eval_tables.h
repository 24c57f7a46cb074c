// Evaluation tables. Boards are written as printed: eighth rank first, files a to h, white's
// values; black reads them through RelativeSquare (the board flipped top to bottom).
// Values are in units of 8 score points unless a name says otherwise.
#pragma once

#include <array>
#include <cstdint>

namespace zuva::eval {

using Board8 = std::array<std::int8_t, 64>;
using Board16 = std::array<std::int16_t, 64>;

// Reorders a printed board (row 0 = eighth rank) into square order (file * 8 + rank).
template <typename T>
constexpr std::array<T, 64> FromPrinted(const std::array<int, 64>& printed) {
    std::array<T, 64> out{};
    for (int row = 0; row < 8; ++row)
        for (int file = 0; file < 8; ++file)
            out[file * 8 + (7 - row)] = static_cast<T>(printed[row * 8 + file]);
    return out;
}
constexpr Board8 B8(const std::array<int, 64>& p) {
    return FromPrinted<std::int8_t>(p);
}
constexpr Board16 B16(const std::array<int, 64>& p) {
    return FromPrinted<std::int16_t>(p);
}
// A board whose value depends only on the rank, given from the eighth rank down.
constexpr Board8 ByRank(const std::array<int, 8>& r) {
    std::array<int, 64> p{};
    for (int row = 0; row < 8; ++row)
        for (int f = 0; f < 8; ++f) p[row * 8 + f] = r[row];
    return B8(p);
}

// clang-format off

// ---- Framework ----
inline constexpr std::array<std::int16_t, 56> LAZY_MARGIN = [] {
    std::array<std::int16_t, 56> m{};
    m[0] = 0; m[1] = 144; m[2] = 176;
    for (int i = 3; i < 56; ++i) m[i] = static_cast<std::int16_t>(224 + 48 * (i - 3));
    return m;
}();

// ---- Piece terms ----
// Single weights.
inline constexpr int KNIGHT_BLOCKS_C_PAWN = 5;          // on c3 before c2, with d4 against d5
inline constexpr int KNIGHT_DEFENDED = 1;             // by a pawn
inline constexpr int KNIGHT_DEFENDED_FILE_FREE = 1;     // ... and no enemy pawn on its file
inline constexpr int KNIGHT_OUTPOST_FILE_FREE = 1;      // supported outpost, per side pawnless file
inline constexpr int KNIGHT_GOOD_CENTRAL_SQUARE = 2;    // per file: c4-f6 safe from pawns, or a lever
inline constexpr int KNIGHT_CENTRAL_SQUARE = 2;        // per file
inline constexpr int KNIGHT_ATTACKS_TARGET = 2;        // per file: piece, pawn under fire, weak pawn
inline constexpr int KNIGHT_CHECK_SQUARE = 2;          // per file: a safe square to check from
inline constexpr int KNIGHT_BISHOP_COLOUR = 1;         // the enemy's bishop bytes by colour, +/-
inline constexpr int KNIGHT_TRAPPED_ON_BACK_RANK = 16;   // no safe square to go to
inline constexpr int BISHOP_TRAPPED = 12;             // on a7 (h7) behind the pawn on b6 (g6)
inline constexpr int BISHOP_TRAPPED_SHUT_IN = 16;       // and c7 (f7) behind it
inline constexpr int BISHOP_SHUT_IN = 24;              // three steps on stay on its first two ranks
inline constexpr int BISHOP_SHUT_IN_DEEPER = 24;        // ... on its first rank
inline constexpr int BISHOP_ATTACKS_TARGET = 2;        // per file: weak pawn, its front, lever, knight
inline constexpr int BISHOP_DIAGONAL_STEP = 2;         // a diagonal walk's first step
inline constexpr int BISHOP_SHUT_IN_WALK_LIMIT = -8;     // both walks' sum at most this: maybe shut in
inline constexpr int BISHOP_PAIR_BONUS = 9;
inline constexpr int BISHOP_PAIR_ALONE = 4;            // the enemy has no bishop
inline constexpr int ROOK_ON_SEVENTH = 4;              // with the enemy king on the eighth
inline constexpr int ROOK_ON_SEVENTH_DOUBLED = 5;
inline constexpr int ROOK_ON_SEVENTH_KING_BARE = 4;      // no enemy man beside the king but on a or h
inline constexpr int ROOK_ON_SEVENTH_ENDGAME = 7;
inline constexpr int ROOK_ON_SEVENTH_ENDGAME_SCALE = 8;  // off the enemy's scale factor
inline constexpr int QUEEN_CHECK_SQUARE = 2;           // per safe square it could check the king from
inline constexpr int QUEEN_FILE_FREE_AHEAD = 2;         // no own pawn ahead on its file
inline constexpr int QUEEN_FILE_ENEMY_WEAK_PAWN = 1;     // ... and a weak enemy pawn on it
inline constexpr int QUEEN_SUPPORTED_NEAR_KING = 16;    // per file: safe supported square by the king
inline constexpr int QUEEN_HITS_NEAR_KING = 2;          // per square by the king it or a pawn attacks
inline constexpr int QUEEN_HITS_NEAR_KING_SAFE = 2;      // ... not covered by enemy queen or pawns
// With the enemy king on a wing, per file.
inline constexpr int QUEEN_WINS_WING_PAWN = 8;          // an outer pawn it and a pawn attack, loose
inline constexpr int QUEEN_WING_PAWN_ATTACKED = 2;      // an outer pawn a pawn attacks, undefended
inline constexpr int QUEEN_WING_SHELTER_MINOR = 2;      // an enemy minor in the shelter, no pawn on it
inline constexpr int QUEEN_WING_SAFE_TARGET = 2;        // a safe target square on the outer files
inline constexpr int QUEEN_ON_EDGE_NO_SAFE_SQUARE = 24;
inline constexpr int QUEEN_ON_EDGE_ONE_SAFE_SQUARE = 6;
// Lever term, per file holding a lever square.
inline constexpr int LEVER_ROOK_ON_FILE = 2;
inline constexpr int LEVER_COVERED = 1;               // a lever square an own pawn also attacks
inline constexpr int LEVER_COVERED_CONTESTED = 1;      // ... and enemy pawns attack twice
// Rook term.
inline constexpr int ROOK_NEXT_ROOK_STEP = 4;           // off the pawn entry's rook byte per rook
inline constexpr int ROOK_WING_TARGET = 4;             // per file: a target on the king's outer files
inline constexpr int ROOK_LOOSE_OWN_PAWN = 4;           // per file: an own advanced pawn left attacked
inline constexpr int ROOK_CONNECTED_ON_RANK = 2;        // per file
inline constexpr int ROOK_ATTACKS_ENEMY_ROOK = 2;       // per file, while connected to another rook
inline constexpr int ROOK_PAWNLESS_FILE_SQUARE = 1;     // per file: safe empty squares, no pawns
inline constexpr int ROOK_OWN_PAWNS_DOUBLED = 2;        // two or more own pawns on its file
inline constexpr int ROOK_OWN_PAWN_BEHIND_OR_ATTACKED = 2;  // the one own pawn is below it or attacked
inline constexpr int ROOK_CORNER_BESIDE_PAWN = 6;       // on a2 (h2) with a pawn on b2 (g2)
inline constexpr int ROOK_OWN_PAWN_BLOCKED = 2;         // the own pawn in front is blocked head-on
inline constexpr int ROOK_OWN_PAWN_STOPPED = 2;         // an enemy man stands in front of that pawn
inline constexpr int ROOK_OWN_PAWN_STOPPER_ATTACKED = 1;   // ... a pawn that a pawn attacks
inline constexpr int ROOK_FACES_OUTPOST = 2;           // an enemy minor on an outpost of the file
inline constexpr int ROOK_OPEN_FILE_OUTPOST = 1;        // rank 5+, pawn-defended, no pawn to chase it
inline constexpr int ROOK_OPEN_FILE_OUTPOST_EIGHTH = 8;
inline constexpr int ROOK_OPEN_FILE_OUTPOST_DOUBLY = 1;  // defended by two pawns
inline constexpr int ROOK_DOUBLED_OPEN_FILE = 2;
inline constexpr int ROOK_FILE_ENEMY_WEAK_PAWN = 3;      // a weak enemy pawn on the half-open file
inline constexpr int ROOK_ENEMY_PAWN_AHEAD_UNDEFENDED = 1;
// King term. Castled on g1 (h1) behind its pawns:
inline constexpr int KING_CASTLED_ENDGAME = 2;
inline constexpr int KING_CASTLED_NO_ROOK = 4;          // less 2 per own rook on the first rank
inline constexpr int KING_CASTLED_PER_FIRST_RANK_ROOK = 2;
inline constexpr int KING_ROOK_SHUT_IN = 14;            // a rook in the corner behind the king
// King on files f-h without its pawn on g2 (f2 for the last).
inline constexpr int KING_G2_GONE_NO_GUARD_BISHOP = 1;    // no bishop on h1-a8, f1, f3, h1, h3
inline constexpr int KING_G2_GONE_NO_OWN_BISHOP = 2;      // none of g2's colour
inline constexpr int KING_G2_GONE_ENEMY_BISHOP = 2;      // the enemy has one of g2's colour
inline constexpr int KING_F2_GONE_NO_ROOK = 4;           // and no own rook on the f-file
// Uncastled in the centre with the short-castling right.
inline constexpr int KING_UNCASTLED_KNIGHT_HOME = 1;    // a knight on g1
inline constexpr int KING_UNCASTLED_BISHOP_HOME = 1;    // a bishop on f1
inline constexpr int KING_UNCASTLED_E2_OCCUPIED = 2;    // ... and a pawn on g2
inline constexpr int KING_UNCASTLED_G2_ATTACKED = 2;    // ... and a pawn on g2
inline constexpr int KING_UNCASTLED_PATH_ATTACKED = 6;  // the enemy attacks f1 or g1
inline constexpr int KING_UNCASTLED_NO_OWN_E_PAWN = 4;
inline constexpr int KING_UNCASTLED_NO_ENEMY_E_PAWN = 6;
// Endgame king, per file where its zone meets an enemy pawn's path.
inline constexpr int KING_ENDGAME_PAWN_REACH = 2;
inline constexpr int KING_ENDGAME_PAWN_REACH_LATE = 2;     // phase KING_ENDGAME_LATE_PHASE or less
inline constexpr int KING_ENDGAME_PAWN_REACH_LATEST = 2;   // phase KING_ENDGAME_LATEST_PHASE or less
inline constexpr int KING_ENDGAME_LATE_PHASE = 24;
inline constexpr int KING_ENDGAME_LATEST_PHASE = 12;
inline constexpr int KING_ENDGAME_PASSED_REACH = 2;       // the enemy pawn is passed
// Hanging pawns: per file, an enemy pawn attacked and defended by neither pawn nor king.
inline constexpr int HANGING_PAWN = 1;
inline constexpr Board8 KNIGHT_OUTPOST = B8({
    0,0,0,0,0,0,0,0,  0,0,1,1,1,1,0,0,  0,1,2,3,3,2,1,0,  0,1,2,2,2,2,1,0,
    0,1,1,1,1,1,1,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 KNIGHT_OUTPOST_SUPPORTED = B8({
    0,0,0,0,0,0,0,0,  0,0,1,1,1,1,0,0,  0,0,1,4,4,1,0,0,  0,0,2,2,2,2,0,0,
    0,0,1,1,1,1,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 BISHOP_BLOCKS_PAWN = B8({
    0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,  -1,0,-1,-6,-6,-1,0,-1,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 BISHOP_OUTPOST = B8({
    0,0,0,0,0,0,0,0,  -3,-1,0,1,1,0,-1,-3,  -2,1,2,3,3,2,1,-2,  -1,1,2,2,2,2,1,-1,
    0,1,1,1,1,1,1,0,  0,1,1,1,1,1,1,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 BISHOP_DIAGONAL_LEFT = B8({
    6,4,2,0,-2,-4,-6,-8,      4,4,2,0,-2,-4,-6,-8,    2,2,2,0,-2,-4,-6,-8,
    -2,0,0,0,-2,-4,-6,-8,     -4,-4,-2,-2,-2,-4,-6,-8, -6,-6,-6,-4,-4,-4,-6,-8,
    -8,-8,-8,-8,-6,-6,-6,-8,  -10,-10,-10,-10,-10,-8,-8,-8});
inline constexpr Board8 BISHOP_DIAGONAL_RIGHT = B8({
    -8,-6,-4,-2,0,2,4,6,      -8,-6,-4,-2,0,2,4,4,    -8,-6,-4,-2,0,2,2,2,
    -8,-6,-4,-2,0,0,0,-2,     -8,-6,-4,-2,-2,-2,-4,-4, -8,-6,-4,-4,-4,-6,-6,-6,
    -8,-6,-6,-6,-6,-8,-8,-8,  -8,-8,-8,-10,-10,-10,-10,-10});
inline constexpr Board8 ROOK_PAWN_AHEAD = B8({
    0,0,0,0,0,0,0,0,  5,5,4,4,4,4,5,5,  3,4,4,4,4,4,4,3,  2,3,3,4,4,3,3,2,
    1,1,2,3,3,2,1,1,  0,0,0,1,1,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
// [enemy king wing][file]
inline constexpr std::int8_t ROOK_FILE_BONUS[4][8] = {
    {6,6,6,6,6,6,6,6}, {11,11,11,7,6,5,5,5}, {5,5,5,5,5,5,5,5}, {5,5,6,6,7,8,8,9}};
// by the number of files holding own pawns; 8 cannot occur with an open file
inline constexpr std::int8_t ROOK_OPEN_FILE[9] = {2,3,3,4,4,4,5,7,7};
// [enemy king wing]
inline constexpr std::array<Board8, 4> QUEEN_PLACEMENT = {
    B8({0,0,0,1,1,0,0,0, 0,0,1,2,2,1,0,0, 0,1,2,3,3,2,1,0, 0,1,2,3,3,2,1,0,
        0,0,1,2,2,1,0,0, 0,0,0,1,1,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({5,6,5,3,0,0,0,0, 4,5,5,4,2,1,0,0, 3,5,4,3,1,1,0,0, 3,3,4,1,1,1,0,0,
        2,2,3,1,1,1,0,0, 1,1,2,1,1,0,0,0, 0,0,1,0,2,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,3,2,2,2,2,3,2, 0,0,3,5,5,4,3,3, 0,0,4,5,5,4,3,3, 0,0,1,3,3,3,2,2,
        0,0,1,2,2,0,0,0, 0,1,1,1,1,1,0,0, 0,0,2,2,2,0,0,0, 0,0,1,3,1,0,0,0}),
    B8({-1,1,2,4,5,6,7,6,   -1,-1,1,2,3,6,7,7, -1,0,-1,0,2,4,6,3, -2,0,-1,1,2,3,3,4,
        -2,0,-1,1,2,2,3,3,  -2,-2,-1,1,2,2,3,2, -2,-1,1,0,0,0,0,0, -1,-1,-1,-1,-1,0,0,0})};
inline constexpr std::int8_t QUEEN_FILE_BONUS[4][8] = {
    {2,2,2,2,2,2,2,2}, {2,2,1,-2,-2,-1,-2,-2}, {-2,-2,-2,-1,-1,-2,-2,-2}, {-2,-2,-2,-2,-2,-1,2,2}};
// by the square of a piece standing in front of an enemy weak pawn (a piece in front of a white pawn)
inline constexpr Board8 BLOCKADE_VALUE = B8({
    1,2,2,3,3,2,2,1,  1,2,2,3,3,2,2,1,  1,2,3,3,3,3,2,1,  1,2,3,4,4,3,2,1,
    1,2,3,4,4,3,2,1,  1,2,3,5,5,4,2,1,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
// Lever squares: files allowed by the own king's wing, weights by the enemy king's wing.
inline constexpr std::uint8_t LEVER_FILES[4] = {0xFF, 0xF8, 0xBC, 0x3F};
inline constexpr std::int8_t LEVER_WEIGHT[4][8] = {
    {1,1,1,1,1,1,1,1}, {3,2,2,1,1,1,1,1}, {0,0,1,1,1,1,0,0}, {1,1,1,0,0,2,2,2}};
// Line test values by the code type of the man between (pawn, knight, bishop, rook, queen, king)
// for own and enemy men; a queen between is always on a line it moves along.
inline constexpr std::int8_t KING_LINE_OWN[7] = {0,0,-4,-6,-8,0,0};
inline constexpr std::int8_t KING_LINE_ENEMY[7] = {0,0,-24,-24,-24,0,0};
inline constexpr std::int8_t QUEEN_LINE_OWN[7] = {0,0,-3,-6,-8,0,0};
inline constexpr std::int8_t QUEEN_LINE_ENEMY[7] = {0,0,-8,-8,-8,0,0};

// ---- Pawn structure ----
// [own king wing]
inline constexpr std::array<Board8, 4> PAWN_SHELTER = {
    B8({0,0,0,0,0,0,0,0, 7,6,6,5,5,6,6,7, 6,5,5,4,4,5,5,6, 5,4,4,3,3,4,4,5,
        4,3,3,2,2,3,3,4, 3,2,2,1,1,2,2,3, 2,1,1,0,0,1,1,2, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 2,2,2,2,3,4,4,4, 1,1,0,0,3,4,3,3, 0,0,0,0,1,3,3,3,
        0,0,0,0,0,2,2,2, 0,0,0,0,0,1,1,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 2,2,2,2,2,2,2,2, 1,1,1,1,1,1,1,1, 0,-2,-2,-1,-1,-2,-2,0,
        0,-1,0,0,0,0,-1,0, 0,0,0,0,0,0,0,0, 0,0,0,-1,-1,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 4,4,4,3,2,2,2,2, 3,3,2,0,0,0,1,1, 2,2,2,0,0,0,0,0,
        1,1,1,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0})};
inline constexpr Board8 PAWN_PHALANX = B8({
    0,0,0,0,0,0,0,0, 2,3,4,5,4,3,2,0, 2,3,4,5,4,3,2,0, 2,3,4,5,4,3,2,0,
    1,2,2,5,2,2,1,0, 1,1,1,2,1,1,1,0, 1,1,1,1,1,1,1,0, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PAWN_TENSION = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 4,3,3,3,3,3,3,0, 3,2,2,2,1,2,2,0,
    1,1,2,0,-1,0,-1,0, -1,-1,0,-1,0,0,0,0, -1,-1,-1,-1,-2,-2,-2,0, 0,0,0,0,0,0,0,0});
// Added to the bishop-colour byte of the pawn's square colour. Read as: ranks 8-5 and 1 zero.
inline constexpr Board8 PAWN_COLOUR_WEIGHT = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,
    0,-1,-1,-1,-1,-1,-1,0, 0,-1,-1,-2,-2,-1,-1,0, 0,-1,-1,-3,0,-1,-1,0, 0,0,0,0,0,0,0,0});
inline constexpr Board8 WEAK_PAWN_CLOSED = B8({
    0,0,0,0,0,0,0,0, -4,-5,-5,-5,-5,-5,-5,-4, -3,-4,-4,-4,-4,-4,-4,-3, -2,-3,-3,-3,-3,-3,-3,-2,
    -1,-2,-2,-3,-3,-2,-2,-1, -1,-1,-2,-3,-3,-2,-1,-1, -1,-1,-2,-4,-4,-2,-1,-1, 0,0,0,0,0,0,0,0});
inline constexpr Board8 WEAK_PAWN_OPEN_SAFE = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, -1,-1,-2,-2,-2,-2,-1,-1, -1,-2,-2,-3,-3,-2,-2,-1,
    -3,-3,-4,-5,-5,-4,-3,-3, -4,-4,-4,-5,-5,-4,-4,-4, -3,-4,-4,-5,-5,-4,-4,-3, 0,0,0,0,0,0,0,0});
inline constexpr Board8 WEAK_PAWN_OPEN_ATTACKED = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, -3,-3,-3,-3,-3,-3,-3,-3,
    -5,-6,-6,-7,-7,-6,-6,-5, -6,-7,-8,-10,-10,-8,-7,-6, -7,-8,-9,-10,-10,-9,-8,-7, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PAWN_RAM = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, -2,0,2,4,4,2,0,-2, -1,1,1,2,2,1,1,-1,
    0,0,0,0,0,0,0,0, 1,-1,-1,-2,-2,-1,-1,1, 2,0,-2,-4,-4,-2,0,2, 0,0,0,0,0,0,0,0});
// [king wing][file]; the ram file term is the enemy king's row minus the own king's row.
inline constexpr std::int8_t RAM_FILE[4][8] = {
    {0,0,0,0,0,0,0,0}, {-6,-5,-4,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,-3,-4,-6}};
inline constexpr std::array<Board8, 4> PASSED_PAWN_BASE = {
    B8({0,0,0,0,0,0,0,0, 22,19,16,15,15,16,19,22, 14,13,11,9,9,11,13,14, 11,9,9,7,7,8,9,11,
        7,6,5,5,5,5,6,7, 5,4,4,3,3,4,4,5, 4,4,3,2,2,3,4,4, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 15,12,10,9,9,10,12,15, 6,6,6,7,7,7,8,9, 4,4,4,4,4,5,6,7,
        1,1,2,2,2,2,3,3, 1,1,1,1,1,1,1,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 15,12,10,9,9,10,12,15, 9,8,6,5,5,6,8,9, 6,4,3,2,2,3,4,6,
        2,1,1,1,1,1,1,2, 0,0,0,0,0,0,0,0, -1,-1,-2,-1,-1,-2,-1,-1, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 15,12,10,9,9,10,12,15, 9,8,7,7,7,6,6,6, 6,5,4,4,4,4,4,4,
        3,3,2,2,2,2,1,1, 0,0,0,0,0,0,0,0, -1,-1,-2,-1,-1,-2,-1,-1, 0,0,0,0,0,0,0,0})};
inline constexpr Board8 PASSED_PAWN_DUO = ByRank({80,64,16,9,4,1,0,0});
inline constexpr Board8 PASSED_PAWN_PROTECTED = B8({
    0,0,0,0,0,0,0,0, 16,15,15,15,15,15,15,16, 11,10,10,10,10,10,10,10, 6,5,5,5,5,5,5,6,
    1,1,1,1,1,1,1,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PASSED_PATH_CONTROLLED = ByRank({24,12,6,3,2,1,0,0});
inline constexpr Board8 PASSED_PATH_CONTESTED = ByRank({16,8,4,2,1,1,0,0});
inline constexpr Board8 PASSED_BLOCKED = B8({
    0,0,0,0,0,0,0,0, -2,-2,-3,-4,-4,-3,-2,-2, -3,-3,-4,-5,-5,-4,-3,-3, -4,-4,-4,-5,-5,-4,-4,-4,
    -5,-5,-5,-6,-6,-5,-5,-5, -4,-4,-4,-4,-4,-4,-4,-4, -3,-3,-3,-3,-3,-3,-3,-3, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PASSED_ROOK_BEHIND = B8({
    0,0,0,0,0,0,0,0, 9,8,7,7,7,7,8,9, 6,5,4,4,4,4,5,6, 4,3,3,3,3,3,3,4,
    2,1,1,1,1,1,1,2, 1,0,0,0,0,0,0,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0});
// [king wing][file]
inline constexpr std::int8_t HALF_OPEN_OWN_KING[4][8] = {
    {0,0,0,0,0,0,0,0}, {-5,-4,-3,0,0,0,0,0}, {0,0,-1,-1,-1,-1,-1,0}, {0,0,1,0,0,0,-3,-4}};
inline constexpr std::int8_t HALF_OPEN_ENEMY_KING[4][8] = {
    {0,0,0,0,0,0,0,0}, {5,5,4,0,0,0,0,0}, {0,0,1,2,3,2,0,0}, {0,0,0,0,0,3,4,4}};
// by the lowest rank index of the three
inline constexpr std::int8_t THREE_CONNECTED_PASSERS[8] = {0,5,10,40,60,60,60,0};
// [moves to promotion 1..5][king distance 0..7]
inline constexpr std::int8_t PASSED_RACE_OWN[6][8] = {
    {0,0,0,0,0,0,0,0},
    {18,24,14,9,5,3,1,0}, {15,20,12,7,3,2,1,0}, {10,12,9,6,3,2,1,0}, {5,6,7,5,3,2,1,0},
    {3,4,4,3,2,1,1,0}};
inline constexpr std::int8_t PASSED_RACE_ENEMY[6][8] = {
    {0,0,0,0,0,0,0,0},
    {-7,-3,1,6,10,14,18,22}, {-6,-5,-1,3,7,11,15,19}, {-5,-4,-3,-2,1,4,7,10},
    {-4,-3,-2,-1,0,1,3,5}, {-3,-2,-1,0,1,2,3,4}};
inline constexpr std::int8_t IMMOBILE_FILES_SCALE[9] = {0,0,0,-4,-8,-16,-32,-64,-96};
inline constexpr std::int8_t WEAK_SPREAD_PENALTY[8] = {0,0,0,-1,-2,-3,-4,-5};
inline constexpr std::int8_t PASSED_SPREAD_BONUS[8] = {0,0,0,0,6,7,8,9};
// King activity in the endgame: row offset by the lowest + highest file holding pawns.
inline constexpr std::int8_t KING_FILE_OFFSET[15] = {6,5,5,4,4,4,3,3,3,2,2,2,1,1,0};
inline constexpr std::int8_t KING_RANK_VALUE[8] = {2,4,6,8,8,6,4,2};
inline constexpr Board8 KING_MIDDLEGAME = B8({
    -96,-96,-96,-96,-96,-96,-96,-96, -80,-80,-96,-96,-96,-96,-80,-80,
    -64,-64,-80,-96,-96,-80,-64,-64, -32,-40,-48,-64,-64,-48,-40,-32,
    -16,-16,-32,-48,-48,-32,-16,-16, -4,-6,-8,-16,-16,-8,-6,-4,
    7,7,2,-5,-6,0,8,7,               8,9,7,0,0,2,9,7});

// clang-format on

}  // namespace zuva::eval
