#include "control/position_setup.h"

#include <algorithm>
#include <cstring>

#include "board/make_move.h"

namespace zuva::control {

using namespace board;

namespace {

constexpr PieceCode kFromHost[16] = {0, 12, 10, 4, 6, 8, 2, 0, 0, 13, 11, 5, 7, 9, 3, 0};

constexpr Square E1 = 32, A1 = 0, H1 = 56, E8 = 39, A8 = 7, H8 = 63;

bool sameBase(const BasePosition& last, const PositionBlock& b) {
    return last.valid && last.positionFlags == b.positionFlags && last.sideToMove == b.sideToMove &&
           last.castling == b.castling && last.epSquare == b.epSquare && last.board == b.board;
}

}  // namespace

PieceCode pieceFromHost(std::uint8_t hostCode) {
    return kFromHost[hostCode & 15];
}

PositionRecord recordFromBlock(const PositionBlock& block) {
    PositionRecord r{};
    for (int sq = 0; sq < 64; ++sq) r.board[sq] = pieceFromHost(block.board[sq]);
    r.side = block.sideToMove == 0 ? kWhite : kBlack;

    const std::uint8_t* raw = block.board.data();
    const auto at = [raw](Square sq, std::uint8_t hostCode) { return (raw[sq] & 15) == hostCode; };
    const std::int32_t c = block.castling;
    const bool whiteKingHome = at(E1, HOST_KING), blackKingHome = at(E8, HOST_KING | HOST_BLACK);
    if ((c & CASTLE_WHITE_SHORT) && whiteKingHome && at(H1, HOST_ROOK)) r.castling |= kWhiteShort;
    if ((c & CASTLE_BLACK_SHORT) && blackKingHome && at(H8, HOST_ROOK | HOST_BLACK))
        r.castling |= kBlackShort;
    if ((c & CASTLE_WHITE_LONG) && whiteKingHome && at(A1, HOST_ROOK)) r.castling |= kWhiteLong;
    if ((c & CASTLE_BLACK_LONG) && blackKingHome && at(A8, HOST_ROOK | HOST_BLACK))
        r.castling |= kBlackLong;

    // Only a square a pawn of the side to move can capture onto; squares off the board are
    // dropped before they can index it.
    const std::int32_t e = block.epSquare;
    if (e > 0 && e < 64) {
        const bool white = r.side == kWhite;
        const PieceCode pawn = white ? kWhitePawn : kBlackPawn;
        const int below = white ? e - 9 : e - 7, above = white ? e + 7 : e + 9;
        if ((e > 8 && r.board[below] == pawn) || (e < 55 && r.board[above] == pawn))
            r.en_passant = std::uint8_t(e);
    }
    return r;
}

Move moveFromHost(const RequestMove& m) {
    std::uint32_t kind = kNormal;
    if (m.moveFlags & MOVE_FLAG_CASTLING) {
        kind = kCastling;
    } else if (m.moveFlags & MOVE_FLAG_DOUBLE_PUSH) {
        kind = kDoublePush;
    } else if (m.moveFlags & MOVE_FLAG_PROMOTION) {
        switch (m.promotionPiece & 15) {
            case HOST_QUEEN:
                kind = kPromoteQueen;
                break;
            case HOST_ROOK:
                kind = kPromoteRook;
                break;
            case HOST_BISHOP:
                kind = kPromoteBishop;
                break;
            case HOST_KNIGHT:
                kind = kPromoteKnight;
                break;
            default:
                kind = kNormal;
        }
    } else if (m.moveFlags & MOVE_FLAG_EN_PASSANT) {
        kind = kEnPassant;
    }
    return EncodeMove(m.from, m.to, kind);
}

void replayNullMove(ThreadBoard& thread0, RootState& root) {
    RefreshRoot(thread0, root);
    PlyFrame& f = thread0.Root();
    const Square king = f.king_square[f.side];
    f.last_move = EncodeMove(king, king);
    f.side ^= 1;
    f.checker = kNoChecker;
    f.state &= 0x2F;
    std::memmove(thread0.key_history, thread0.key_history + 1,
                 kGameKeyCount * sizeof thread0.key_history[0]);
    *thread0.KeyAtPly(0) = f.key;
    if (root.game_move_count < kMaxGameMoves) root.game_moves[root.game_move_count] = f.last_move;
    ++root.game_move_count;
    ExportRoot(thread0, root);
}

SetupResult setupPosition(const PositionBlock& block, BasePosition& last, bool tablesClean,
                          ThreadBoard& thread0, RootState& root) {
    SetupResult result;
    if (!(block.positionFlags & POSITION_GIVEN)) {
        SetupRoot(thread0, root, StartPositionRecord());
        result.tablesNeedClearing = last.valid && !tablesClean;
        last.valid = false;
    } else {
        const PositionRecord record = recordFromBlock(block);
        // A board the engine cannot work with (no king, the side not to move in check, ...)
        // is not set up: the search then has no root move.
        if (CheckRecord(record) != nullptr) {
            result.usable = false;
            return result;
        }
        SetupRoot(thread0, root, record);
        // Beyond 100 the fifty-move rule has nothing more to count.
        thread0.Root().halfmove_clock = std::uint8_t(std::clamp(block.halfmoveClock, 0, 100));
        if (!sameBase(last, block)) {
            last.valid = true;
            last.positionFlags = block.positionFlags;
            last.sideToMove = block.sideToMove;
            last.castling = block.castling;
            last.epSquare = block.epSquare;
            last.board = block.board;
            result.tablesNeedClearing = !tablesClean;
        }
    }
    for (const RequestMove& m : block.gameMoves) {
        if (m.isNull()) {
            replayNullMove(thread0, root);
            ++result.replayed;
        } else if (ApplyGameMove(thread0, root, moveFromHost(m))) {
            ++result.replayed;
        }
    }
    return result;
}

}  // namespace zuva::control
