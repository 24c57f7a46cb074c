#include "control/position_setup.h"

#include <algorithm>
#include <cstring>

#include "board/make_move.h"

namespace zuva::control {

using namespace board;

namespace {

bool sameBase(const BasePosition& last, const RequestPosition& p) {
    return last.valid && last.side == p.side && last.castling == p.castling &&
           last.epSquare == p.epSquare && last.board == p.board;
}

}  // namespace

PositionRecord recordFromPosition(const RequestPosition& position) {
    PositionRecord r{};
    for (int sq = 0; sq < 64; ++sq) r.board[sq] = position.board[sq];
    r.side = static_cast<std::uint8_t>(position.side);

    const auto at = [&r](Square sq, PieceCode piece) { return r.board[sq] == piece; };
    const std::uint8_t c = position.castling;
    const bool whiteKingHome = at(kE1, kWhiteKing), blackKingHome = at(kE8, kBlackKing);
    if ((c & kWhiteShort) && whiteKingHome && at(kH1, kWhiteRook)) r.castling |= kWhiteShort;
    if ((c & kBlackShort) && blackKingHome && at(kH8, kBlackRook)) r.castling |= kBlackShort;
    if ((c & kWhiteLong) && whiteKingHome && at(kA1, kWhiteRook)) r.castling |= kWhiteLong;
    if ((c & kBlackLong) && blackKingHome && at(kA8, kBlackRook)) r.castling |= kBlackLong;

    // Only a square a pawn of the side to move can capture onto; squares off the board are
    // dropped before they can index it.
    const std::int32_t e = position.epSquare;
    if (e > 0 && e < 64) {
        const bool white = r.side == kWhite;
        const PieceCode pawn = white ? kWhitePawn : kBlackPawn;
        const int below = white ? e - 9 : e - 7, above = white ? e + 7 : e + 9;
        if ((e > 8 && r.board[below] == pawn) || (e < 55 && r.board[above] == pawn))
            r.en_passant = std::uint8_t(e);
    }
    return r;
}

void replayNullMove(RootState& root) {
    RefreshRoot(root);
    Position& f = root.position;
    const Square king = f.king_square[f.side];
    f.last_move = EncodeMove(king, king);
    f.side ^= 1;
    f.checker = kNoChecker;
    f.state &= kCastlingAndPhase;
    std::memmove(root.keys, root.keys + 1, kGameKeyCount * sizeof root.keys[0]);
    root.keys[kGameKeyCount] = f.key;
    ++root.game_move_count;
    ExportRoot(root);
}

SetupResult setupPosition(const RequestPosition& position, BasePosition& last, bool tablesClean,
                          RootState& root) {
    SetupResult result;
    if (!position.given) {
        SetupRoot(root, StartPositionRecord());
        result.tablesNeedClearing = last.valid && !tablesClean;
        last.valid = false;
    } else {
        const PositionRecord record = recordFromPosition(position);
        // A board the engine cannot work with (no king, the side not to move in check, ...)
        // is not set up: the search then has no root move.
        if (CheckRecord(record) != nullptr) {
            result.usable = false;
            return result;
        }
        SetupRoot(root, record);
        // Beyond 100 the fifty-move rule has nothing more to count.
        root.position.halfmove_clock = std::uint8_t(std::clamp(position.halfmoveClock, 0, 100));
        if (!sameBase(last, position)) {
            last.valid = true;
            last.side = position.side;
            last.castling = position.castling;
            last.epSquare = position.epSquare;
            last.board = position.board;
            result.tablesNeedClearing = !tablesClean;
        }
    }
    for (const Move m : position.gameMoves) {
        if (FromOf(m) == ToOf(m)) {
            replayNullMove(root);
            ++result.replayed;
        } else if (ApplyGameMove(root, m)) {
            ++result.replayed;
        }
    }
    return result;
}

}  // namespace zuva::control
