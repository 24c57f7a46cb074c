#include "hostlink/host_position.h"

#include <cctype>
#include <sstream>

#include "host/wire/move_text.h"

namespace zuva::hostlink {

using namespace zuva::host;

namespace {

int SquareIndex(int file, int rank) {
    return file * 8 + rank;
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool PositionFromFen(std::string_view fen, PositionBlock& block, std::string* error) {
    std::istringstream in{std::string(fen)};
    std::string placement, side, castling = "-", ep = "-";
    if (!(in >> placement >> side))
        return Fail(error, "a FEN needs a placement and a side to move");
    in >> castling >> ep;
    std::string clock;
    in >> clock;
    PositionBlock p;
    p.positionFlags = POSITION_GIVEN;
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            if (file != 8 || rank == 0) return Fail(error, "bad rank in FEN placement");
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return Fail(error, "rank too long in FEN placement");
        } else if (std::uint8_t piece = PieceOfLetter(c)) {
            if (file > 7) return Fail(error, "rank too long in FEN placement");
            p.board[SquareIndex(file++, rank)] = piece;
        } else {
            return Fail(error, "unknown piece letter in FEN");
        }
    }
    if (rank != 0 || file != 8) return Fail(error, "FEN placement needs eight full ranks");
    if (side != "w" && side != "b") return Fail(error, "side to move must be w or b");
    p.sideToMove = side == "b";
    if (castling != "-") {
        for (char c : castling) {
            switch (c) {
                case 'K':
                    p.castling |= CASTLE_WHITE_SHORT;
                    break;
                case 'Q':
                    p.castling |= CASTLE_WHITE_LONG;
                    break;
                case 'k':
                    p.castling |= CASTLE_BLACK_SHORT;
                    break;
                case 'q':
                    p.castling |= CASTLE_BLACK_LONG;
                    break;
                default:
                    return Fail(error, "bad castling field in FEN");
            }
        }
    }
    if (ep != "-") {
        const int sq = ParseSquare(ep);
        if (sq < 0) return Fail(error, "bad en passant field in FEN");
        p.epSquare = sq;
    }
    if (!clock.empty()) {
        if (clock.size() > 4 || clock.find_first_not_of("0123456789") != std::string::npos)
            return Fail(error, "bad halfmove clock in FEN");
        p.halfmoveClock = std::stoi(clock);
    }
    block.positionFlags = p.positionFlags;
    block.sideToMove = p.sideToMove;
    block.halfmoveClock = p.halfmoveClock;
    block.castling = p.castling;
    block.epSquare = p.epSquare;
    block.board = p.board;
    return true;
}

PositionBlock StartPosition() {
    PositionBlock p;
    PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", p, nullptr);
    return p;
}

HostGame::HostGame(const PositionBlock& base) : now_(base) {
    if (!(now_.positionFlags & POSITION_GIVEN)) {
        PositionBlock start = StartPosition();
        start.gameMoves = base.gameMoves;
        now_ = start;
    }
}

std::optional<WireMove> HostGame::Play(std::string_view text) {
    auto& board = now_.board;
    if (text == "0000") {
        now_.sideToMove = !now_.sideToMove;
        now_.epSquare = 0;
        return WireMove{0, 0, 0, 0};
    }
    if (text.size() < 4 || text.size() > 5) return std::nullopt;
    const int from = ParseSquare(text.substr(0, 2)), to = ParseSquare(text.substr(2, 2));
    if (from < 0 || to < 0) return std::nullopt;
    WireMove m{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), 0, 0};
    std::uint8_t piece = board[from];
    std::uint8_t colour = piece & HOST_BLACK;
    int kind = piece & HOST_KIND_BITS;
    int fromFile = from / 8, toFile = to / 8, fromRank = from % 8, toRank = to % 8;
    if (text.size() == 5) {
        const std::uint8_t promoted = PieceOfLetter(text[4]) & HOST_KIND_BITS;
        if (promoted < HOST_QUEEN || promoted > HOST_ROOK) return std::nullopt;
        m.flags |= MOVE_FLAG_PROMOTION;
        m.promotionPiece = promoted;
    }
    if (kind == HOST_KING && (fromFile - toFile == 2 || toFile - fromFile == 2)) {
        bool shortSide = toFile > fromFile;
        m.flags |= colour ? (shortSide ? CASTLE_BLACK_SHORT : CASTLE_BLACK_LONG)
                          : (shortSide ? CASTLE_WHITE_SHORT : CASTLE_WHITE_LONG);
        int rookFrom = SquareIndex(shortSide ? 7 : 0, fromRank);
        int rookTo = SquareIndex(shortSide ? 5 : 3, fromRank);
        board[rookTo] = board[rookFrom];
        board[rookFrom] = 0;
    }
    if (kind == HOST_PAWN && fromFile != toFile && board[to] == 0) {
        m.flags |= MOVE_FLAG_EN_PASSANT;
        board[SquareIndex(toFile, fromRank)] = 0;
    }
    now_.epSquare = 0;
    if (kind == HOST_PAWN && (toRank - fromRank == 2 || fromRank - toRank == 2)) {
        m.flags |= MOVE_FLAG_DOUBLE_PUSH;
        now_.epSquare = SquareIndex(fromFile, (fromRank + toRank) / 2);
    }
    board[to] = (m.flags & MOVE_FLAG_PROMOTION) ? (m.promotionPiece | colour) : piece;
    board[from] = 0;
    now_.sideToMove = !now_.sideToMove;
    return m;
}

}  // namespace zuva::hostlink
