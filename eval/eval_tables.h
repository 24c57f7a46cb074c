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
inline constexpr std::array<std::int16_t, 56> LazyMargin = [] {
    std::array<std::int16_t, 56> m{};
    m[0] = 0; m[1] = 144; m[2] = 176;
    for (int i = 3; i < 56; ++i) m[i] = static_cast<std::int16_t>(224 + 48 * (i - 3));
    return m;
}();

// ---- Piece terms ----
// Single weights.
inline constexpr int KnightBlocksCPawn = 5;          // on c3 before c2, with d4 against d5
inline constexpr int KnightDefended = 1;             // by a pawn
inline constexpr int KnightDefendedFileFree = 1;     // ... and no enemy pawn on its file
inline constexpr int KnightOutpostFileFree = 1;      // supported outpost, per side pawnless file
inline constexpr int KnightGoodCentralSquare = 2;    // per file: c4-f6 safe from pawns, or a lever
inline constexpr int KnightCentralSquare = 2;        // per file
inline constexpr int KnightAttacksTarget = 2;        // per file: piece, pawn under fire, weak pawn
inline constexpr int KnightCheckSquare = 2;          // per file: a safe square to check from
inline constexpr int KnightBishopColour = 1;         // the enemy's bishop bytes by colour, +/-
inline constexpr int KnightTrappedOnBackRank = 16;   // no safe square to go to
inline constexpr int BishopTrapped = 12;             // on a7 (h7) behind the pawn on b6 (g6)
inline constexpr int BishopTrappedShutIn = 16;       // and c7 (f7) behind it
inline constexpr int BishopShutIn = 24;              // three steps on stay on its first two ranks
inline constexpr int BishopShutInDeeper = 24;        // ... on its first rank
inline constexpr int BishopAttacksTarget = 2;        // per file: weak pawn, its front, lever, knight
inline constexpr int BishopDiagonalStep = 2;         // a diagonal walk's first step
inline constexpr int BishopShutInWalkLimit = -8;     // both walks' sum at most this: maybe shut in
inline constexpr int BishopPairBonus = 9;
inline constexpr int BishopPairAlone = 4;            // the enemy has no bishop
inline constexpr int RookOnSeventh = 4;              // with the enemy king on the eighth
inline constexpr int RookOnSeventhDoubled = 5;
inline constexpr int RookOnSeventhKingBare = 4;      // no enemy man beside the king but on a or h
inline constexpr int RookOnSeventhEndgame = 7;
inline constexpr int RookOnSeventhEndgameScale = 8;  // off the enemy's scale factor
inline constexpr int QueenCheckSquare = 2;           // per safe square it could check the king from
inline constexpr int QueenFileFreeAhead = 2;         // no own pawn ahead on its file
inline constexpr int QueenFileEnemyWeakPawn = 1;     // ... and a weak enemy pawn on it
inline constexpr int QueenSupportedNearKing = 16;    // per file: safe supported square by the king
inline constexpr int QueenHitsNearKing = 2;          // per square by the king it or a pawn attacks
inline constexpr int QueenHitsNearKingSafe = 2;      // ... not covered by enemy queen or pawns
// With the enemy king on a wing, per file.
inline constexpr int QueenWinsWingPawn = 8;          // an outer pawn it and a pawn attack, loose
inline constexpr int QueenWingPawnAttacked = 2;      // an outer pawn a pawn attacks, undefended
inline constexpr int QueenWingShelterMinor = 2;      // an enemy minor in the shelter, no pawn on it
inline constexpr int QueenWingSafeTarget = 2;        // a safe target square on the outer files
inline constexpr int QueenOnEdgeNoSafeSquare = 24;
inline constexpr int QueenOnEdgeOneSafeSquare = 6;
// Lever term, per file holding a lever square.
inline constexpr int LeverRookOnFile = 2;
inline constexpr int LeverCovered = 1;               // a lever square an own pawn also attacks
inline constexpr int LeverCoveredContested = 1;      // ... and enemy pawns attack twice
// Rook term.
inline constexpr int RookNextRookStep = 4;           // off the pawn entry's rook byte per rook
inline constexpr int RookWingTarget = 4;             // per file: a target on the king's outer files
inline constexpr int RookLooseOwnPawn = 4;           // per file: an own advanced pawn left attacked
inline constexpr int RookConnectedOnRank = 2;        // per file
inline constexpr int RookAttacksEnemyRook = 2;       // per file, while connected to another rook
inline constexpr int RookPawnlessFileSquare = 1;     // per file: safe empty squares, no pawns
inline constexpr int RookOwnPawnsDoubled = 2;        // two or more own pawns on its file
inline constexpr int RookOwnPawnBehindOrAttacked = 2;  // the one own pawn is below it or attacked
inline constexpr int RookCornerBesidePawn = 6;       // on a2 (h2) with a pawn on b2 (g2)
inline constexpr int RookOwnPawnBlocked = 2;         // the own pawn in front is blocked head-on
inline constexpr int RookOwnPawnStopped = 2;         // an enemy man stands in front of that pawn
inline constexpr int RookOwnPawnStopperAttacked = 1;   // ... a pawn that a pawn attacks
inline constexpr int RookFacesOutpost = 2;           // an enemy minor on an outpost of the file
inline constexpr int RookOpenFileOutpost = 1;        // rank 5+, pawn-defended, no pawn to chase it
inline constexpr int RookOpenFileOutpostEighth = 8;
inline constexpr int RookOpenFileOutpostDoubly = 1;  // defended by two pawns
inline constexpr int RookDoubledOpenFile = 2;
inline constexpr int RookFileEnemyWeakPawn = 3;      // a weak enemy pawn on the half-open file
inline constexpr int RookEnemyPawnAheadUndefended = 1;
// King term. Castled on g1 (h1) behind its pawns:
inline constexpr int KingCastledEndgame = 2;
inline constexpr int KingCastledNoRook = 4;          // less 2 per own rook on the first rank
inline constexpr int KingCastledPerFirstRankRook = 2;
inline constexpr int KingRookShutIn = 14;            // a rook in the corner behind the king
// King on files f-h without its pawn on g2 (f2 for the last).
inline constexpr int KingG2GoneNoGuardBishop = 1;    // no bishop on h1-a8, f1, f3, h1, h3
inline constexpr int KingG2GoneNoOwnBishop = 2;      // none of g2's colour
inline constexpr int KingG2GoneEnemyBishop = 2;      // the enemy has one of g2's colour
inline constexpr int KingF2GoneNoRook = 4;           // and no own rook on the f-file
// Uncastled in the centre with the short-castling right.
inline constexpr int KingUncastledKnightHome = 1;    // a knight on g1
inline constexpr int KingUncastledBishopHome = 1;    // a bishop on f1
inline constexpr int KingUncastledE2Occupied = 2;    // ... and a pawn on g2
inline constexpr int KingUncastledG2Attacked = 2;    // ... and a pawn on g2
inline constexpr int KingUncastledPathAttacked = 6;  // the enemy attacks f1 or g1
inline constexpr int KingUncastledNoOwnEPawn = 4;
inline constexpr int KingUncastledNoEnemyEPawn = 6;
// Endgame king, per file where its zone meets an enemy pawn's path.
inline constexpr int KingEndgamePawnReach = 2;
inline constexpr int KingEndgamePawnReachLate = 2;     // phase KingEndgameLatePhase or less
inline constexpr int KingEndgamePawnReachLatest = 2;   // phase KingEndgameLatestPhase or less
inline constexpr int KingEndgameLatePhase = 24;
inline constexpr int KingEndgameLatestPhase = 12;
inline constexpr int KingEndgamePassedReach = 2;       // the enemy pawn is passed
// Hanging pawns: per file, an enemy pawn attacked and defended by neither pawn nor king.
inline constexpr int HangingPawn = 1;
inline constexpr Board8 KnightOutpost = B8({
    0,0,0,0,0,0,0,0,  0,0,1,1,1,1,0,0,  0,1,2,3,3,2,1,0,  0,1,2,2,2,2,1,0,
    0,1,1,1,1,1,1,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 KnightOutpostSupported = B8({
    0,0,0,0,0,0,0,0,  0,0,1,1,1,1,0,0,  0,0,1,4,4,1,0,0,  0,0,2,2,2,2,0,0,
    0,0,1,1,1,1,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 BishopBlocksPawn = B8({
    0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0,
    0,0,0,0,0,0,0,0,  -1,0,-1,-6,-6,-1,0,-1,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 BishopOutpost = B8({
    0,0,0,0,0,0,0,0,  -3,-1,0,1,1,0,-1,-3,  -2,1,2,3,3,2,1,-2,  -1,1,2,2,2,2,1,-1,
    0,1,1,1,1,1,1,0,  0,1,1,1,1,1,1,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
inline constexpr Board8 BishopDiagonalLeft = B8({
    6,4,2,0,-2,-4,-6,-8,      4,4,2,0,-2,-4,-6,-8,    2,2,2,0,-2,-4,-6,-8,
    -2,0,0,0,-2,-4,-6,-8,     -4,-4,-2,-2,-2,-4,-6,-8, -6,-6,-6,-4,-4,-4,-6,-8,
    -8,-8,-8,-8,-6,-6,-6,-8,  -10,-10,-10,-10,-10,-8,-8,-8});
inline constexpr Board8 BishopDiagonalRight = B8({
    -8,-6,-4,-2,0,2,4,6,      -8,-6,-4,-2,0,2,4,4,    -8,-6,-4,-2,0,2,2,2,
    -8,-6,-4,-2,0,0,0,-2,     -8,-6,-4,-2,-2,-2,-4,-4, -8,-6,-4,-4,-4,-6,-6,-6,
    -8,-6,-6,-6,-6,-8,-8,-8,  -8,-8,-8,-10,-10,-10,-10,-10});
inline constexpr Board8 RookPawnAhead = B8({
    0,0,0,0,0,0,0,0,  5,5,4,4,4,4,5,5,  3,4,4,4,4,4,4,3,  2,3,3,4,4,3,3,2,
    1,1,2,3,3,2,1,1,  0,0,0,1,1,0,0,0,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
// [enemy king wing][file]
inline constexpr std::int8_t RookFileBonus[4][8] = {
    {6,6,6,6,6,6,6,6}, {11,11,11,7,6,5,5,5}, {5,5,5,5,5,5,5,5}, {5,5,6,6,7,8,8,9}};
// by the number of files holding own pawns; 8 cannot occur with an open file
inline constexpr std::int8_t RookOpenFile[9] = {2,3,3,4,4,4,5,7,7};
// [enemy king wing]
inline constexpr std::array<Board8, 4> QueenPlacement = {
    B8({0,0,0,1,1,0,0,0, 0,0,1,2,2,1,0,0, 0,1,2,3,3,2,1,0, 0,1,2,3,3,2,1,0,
        0,0,1,2,2,1,0,0, 0,0,0,1,1,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({5,6,5,3,0,0,0,0, 4,5,5,4,2,1,0,0, 3,5,4,3,1,1,0,0, 3,3,4,1,1,1,0,0,
        2,2,3,1,1,1,0,0, 1,1,2,1,1,0,0,0, 0,0,1,0,2,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,3,2,2,2,2,3,2, 0,0,3,5,5,4,3,3, 0,0,4,5,5,4,3,3, 0,0,1,3,3,3,2,2,
        0,0,1,2,2,0,0,0, 0,1,1,1,1,1,0,0, 0,0,2,2,2,0,0,0, 0,0,1,3,1,0,0,0}),
    B8({-1,1,2,4,5,6,7,6,   -1,-1,1,2,3,6,7,7, -1,0,-1,0,2,4,6,3, -2,0,-1,1,2,3,3,4,
        -2,0,-1,1,2,2,3,3,  -2,-2,-1,1,2,2,3,2, -2,-1,1,0,0,0,0,0, -1,-1,-1,-1,-1,0,0,0})};
inline constexpr std::int8_t QueenFileBonus[4][8] = {
    {2,2,2,2,2,2,2,2}, {2,2,1,-2,-2,-1,-2,-2}, {-2,-2,-2,-1,-1,-2,-2,-2}, {-2,-2,-2,-2,-2,-1,2,2}};
// by the square of a piece standing in front of an enemy weak pawn (a piece in front of a white pawn)
inline constexpr Board8 BlockadeValue = B8({
    1,2,2,3,3,2,2,1,  1,2,2,3,3,2,2,1,  1,2,3,3,3,3,2,1,  1,2,3,4,4,3,2,1,
    1,2,3,4,4,3,2,1,  1,2,3,5,5,4,2,1,  0,0,0,0,0,0,0,0,  0,0,0,0,0,0,0,0});
// Lever squares: files allowed by the own king's wing, weights by the enemy king's wing.
inline constexpr std::uint8_t LeverFiles[4] = {0xFF, 0xF8, 0xBC, 0x3F};
inline constexpr std::int8_t LeverWeight[4][8] = {
    {1,1,1,1,1,1,1,1}, {3,2,2,1,1,1,1,1}, {0,0,1,1,1,1,0,0}, {1,1,1,0,0,2,2,2}};
// Line test values by the code type of the man between (pawn, knight, bishop, rook, queen, king)
// for own and enemy men; a queen between is always on a line it moves along.
inline constexpr std::int8_t KingLineOwn[7] = {0,0,-4,-6,-8,0,0};
inline constexpr std::int8_t KingLineEnemy[7] = {0,0,-24,-24,-24,0,0};
inline constexpr std::int8_t QueenLineOwn[7] = {0,0,-3,-6,-8,0,0};
inline constexpr std::int8_t QueenLineEnemy[7] = {0,0,-8,-8,-8,0,0};

// ---- Pawn structure ----
// [own king wing]
inline constexpr std::array<Board8, 4> PawnShelter = {
    B8({0,0,0,0,0,0,0,0, 7,6,6,5,5,6,6,7, 6,5,5,4,4,5,5,6, 5,4,4,3,3,4,4,5,
        4,3,3,2,2,3,3,4, 3,2,2,1,1,2,2,3, 2,1,1,0,0,1,1,2, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 2,2,2,2,3,4,4,4, 1,1,0,0,3,4,3,3, 0,0,0,0,1,3,3,3,
        0,0,0,0,0,2,2,2, 0,0,0,0,0,1,1,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 2,2,2,2,2,2,2,2, 1,1,1,1,1,1,1,1, 0,-2,-2,-1,-1,-2,-2,0,
        0,-1,0,0,0,0,-1,0, 0,0,0,0,0,0,0,0, 0,0,0,-1,-1,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 4,4,4,3,2,2,2,2, 3,3,2,0,0,0,1,1, 2,2,2,0,0,0,0,0,
        1,1,1,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0})};
inline constexpr Board8 PawnPhalanx = B8({
    0,0,0,0,0,0,0,0, 2,3,4,5,4,3,2,0, 2,3,4,5,4,3,2,0, 2,3,4,5,4,3,2,0,
    1,2,2,5,2,2,1,0, 1,1,1,2,1,1,1,0, 1,1,1,1,1,1,1,0, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PawnTension = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 4,3,3,3,3,3,3,0, 3,2,2,2,1,2,2,0,
    1,1,2,0,-1,0,-1,0, -1,-1,0,-1,0,0,0,0, -1,-1,-1,-1,-2,-2,-2,0, 0,0,0,0,0,0,0,0});
// Added to the bishop-colour byte of the pawn's square colour. Read as: ranks 8-5 and 1 zero.
inline constexpr Board8 PawnColourWeight = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,
    0,-1,-1,-1,-1,-1,-1,0, 0,-1,-1,-2,-2,-1,-1,0, 0,-1,-1,-3,0,-1,-1,0, 0,0,0,0,0,0,0,0});
inline constexpr Board8 WeakPawnClosed = B8({
    0,0,0,0,0,0,0,0, -4,-5,-5,-5,-5,-5,-5,-4, -3,-4,-4,-4,-4,-4,-4,-3, -2,-3,-3,-3,-3,-3,-3,-2,
    -1,-2,-2,-3,-3,-2,-2,-1, -1,-1,-2,-3,-3,-2,-1,-1, -1,-1,-2,-4,-4,-2,-1,-1, 0,0,0,0,0,0,0,0});
inline constexpr Board8 WeakPawnOpenSafe = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, -1,-1,-2,-2,-2,-2,-1,-1, -1,-2,-2,-3,-3,-2,-2,-1,
    -3,-3,-4,-5,-5,-4,-3,-3, -4,-4,-4,-5,-5,-4,-4,-4, -3,-4,-4,-5,-5,-4,-4,-3, 0,0,0,0,0,0,0,0});
inline constexpr Board8 WeakPawnOpenAttacked = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, -3,-3,-3,-3,-3,-3,-3,-3,
    -5,-6,-6,-7,-7,-6,-6,-5, -6,-7,-8,-10,-10,-8,-7,-6, -7,-8,-9,-10,-10,-9,-8,-7, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PawnRam = B8({
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, -2,0,2,4,4,2,0,-2, -1,1,1,2,2,1,1,-1,
    0,0,0,0,0,0,0,0, 1,-1,-1,-2,-2,-1,-1,1, 2,0,-2,-4,-4,-2,0,2, 0,0,0,0,0,0,0,0});
// [king wing][file]; the ram file term is the enemy king's row minus the own king's row.
inline constexpr std::int8_t RamFile[4][8] = {
    {0,0,0,0,0,0,0,0}, {-6,-5,-4,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,-3,-4,-6}};
inline constexpr std::array<Board8, 4> PassedPawnBase = {
    B8({0,0,0,0,0,0,0,0, 22,19,16,15,15,16,19,22, 14,13,11,9,9,11,13,14, 11,9,9,7,7,8,9,11,
        7,6,5,5,5,5,6,7, 5,4,4,3,3,4,4,5, 4,4,3,2,2,3,4,4, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 15,12,10,9,9,10,12,15, 6,6,6,7,7,7,8,9, 4,4,4,4,4,5,6,7,
        1,1,2,2,2,2,3,3, 1,1,1,1,1,1,1,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 15,12,10,9,9,10,12,15, 9,8,6,5,5,6,8,9, 6,4,3,2,2,3,4,6,
        2,1,1,1,1,1,1,2, 0,0,0,0,0,0,0,0, -1,-1,-2,-1,-1,-2,-1,-1, 0,0,0,0,0,0,0,0}),
    B8({0,0,0,0,0,0,0,0, 15,12,10,9,9,10,12,15, 9,8,7,7,7,6,6,6, 6,5,4,4,4,4,4,4,
        3,3,2,2,2,2,1,1, 0,0,0,0,0,0,0,0, -1,-1,-2,-1,-1,-2,-1,-1, 0,0,0,0,0,0,0,0})};
inline constexpr Board8 PassedPawnDuo = ByRank({80,64,16,9,4,1,0,0});
inline constexpr Board8 PassedPawnProtected = B8({
    0,0,0,0,0,0,0,0, 16,15,15,15,15,15,15,16, 11,10,10,10,10,10,10,10, 6,5,5,5,5,5,5,6,
    1,1,1,1,1,1,1,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PassedPathControlled = ByRank({24,12,6,3,2,1,0,0});
inline constexpr Board8 PassedPathContested = ByRank({16,8,4,2,1,1,0,0});
inline constexpr Board8 PassedBlocked = B8({
    0,0,0,0,0,0,0,0, -2,-2,-3,-4,-4,-3,-2,-2, -3,-3,-4,-5,-5,-4,-3,-3, -4,-4,-4,-5,-5,-4,-4,-4,
    -5,-5,-5,-6,-6,-5,-5,-5, -4,-4,-4,-4,-4,-4,-4,-4, -3,-3,-3,-3,-3,-3,-3,-3, 0,0,0,0,0,0,0,0});
inline constexpr Board8 PassedRookBehind = B8({
    0,0,0,0,0,0,0,0, 9,8,7,7,7,7,8,9, 6,5,4,4,4,4,5,6, 4,3,3,3,3,3,3,4,
    2,1,1,1,1,1,1,2, 1,0,0,0,0,0,0,1, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0});
// [king wing][file]
inline constexpr std::int8_t HalfOpenOwnKing[4][8] = {
    {0,0,0,0,0,0,0,0}, {-5,-4,-3,0,0,0,0,0}, {0,0,-1,-1,-1,-1,-1,0}, {0,0,1,0,0,0,-3,-4}};
inline constexpr std::int8_t HalfOpenEnemyKing[4][8] = {
    {0,0,0,0,0,0,0,0}, {5,5,4,0,0,0,0,0}, {0,0,1,2,3,2,0,0}, {0,0,0,0,0,3,4,4}};
// by the lowest rank index of the three
inline constexpr std::int8_t ThreeConnectedPassers[8] = {0,5,10,40,60,60,60,0};
// [moves to promotion 1..5][king distance 0..7]
inline constexpr std::int8_t PassedRaceOwn[6][8] = {
    {0,0,0,0,0,0,0,0},
    {18,24,14,9,5,3,1,0}, {15,20,12,7,3,2,1,0}, {10,12,9,6,3,2,1,0}, {5,6,7,5,3,2,1,0},
    {3,4,4,3,2,1,1,0}};
inline constexpr std::int8_t PassedRaceEnemy[6][8] = {
    {0,0,0,0,0,0,0,0},
    {-7,-3,1,6,10,14,18,22}, {-6,-5,-1,3,7,11,15,19}, {-5,-4,-3,-2,1,4,7,10},
    {-4,-3,-2,-1,0,1,3,5}, {-3,-2,-1,0,1,2,3,4}};
inline constexpr std::int8_t ImmobileFilesScale[9] = {0,0,0,-4,-8,-16,-32,-64,-96};
inline constexpr std::int8_t WeakSpreadPenalty[8] = {0,0,0,-1,-2,-3,-4,-5};
inline constexpr std::int8_t PassedSpreadBonus[8] = {0,0,0,0,6,7,8,9};
// King activity in the endgame: row offset by the lowest + highest file holding pawns.
inline constexpr std::int8_t KingFileOffset[15] = {6,5,5,4,4,4,3,3,3,2,2,2,1,1,0};
inline constexpr std::int8_t KingRankValue[8] = {2,4,6,8,8,6,4,2};
inline constexpr Board8 KingMiddlegame = B8({
    -96,-96,-96,-96,-96,-96,-96,-96, -80,-80,-96,-96,-96,-96,-80,-80,
    -64,-64,-80,-96,-96,-80,-64,-64, -32,-40,-48,-64,-64,-48,-40,-32,
    -16,-16,-32,-48,-48,-32,-16,-16, -4,-6,-8,-16,-16,-8,-6,-4,
    7,7,2,-5,-6,0,8,7,               8,9,7,0,0,2,9,7});

// clang-format on

}  // namespace zuva::eval
