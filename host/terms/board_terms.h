// The wire's piece codes, castling bits and moves in the board's terms, and back: the one mapping
// between the two, for the module (reading requests, writing reports) and for zuva (writing
// requests).
#pragma once

#include <cstdint>

#include "board/types.h"
#include "host/wire/vocabulary.h"

namespace zuva::host {

// A board byte's piece (its low four bits); a code that names no piece is an empty square.
board::PieceCode BoardPiece(std::uint8_t hostCode);
// The piece code of a board piece; 0 for an empty square or a code that names no piece.
std::uint8_t HostPiece(board::PieceCode piece);
// CASTLE_* bits as the board's castling rights, and back.
std::uint8_t BoardCastling(std::int32_t hostBits);
std::int32_t HostCastling(std::uint8_t rights);

// The promotion kind of a piece code (queen, rook, bishop, knight), else board::NORMAL.
std::uint32_t PromotionKind(std::uint8_t hostPiece);
// The piece code of a promotion kind, else 0.
std::uint8_t PromotionPiece(std::uint32_t kind);

// A move of a request: the flags give its kind (castling before a double push before a
// promotion before en passant); a promotion to a code that names no white piece is a plain move.
board::Move BoardMove(const WireMove& m);
// A move of a report: its squares and, for a promotion, the piece; no flags.
WireMove ReportMove(board::Move m);
// A move of a request: its squares, the flag of its kind (MOVE_FLAG_CASTLING_ANY_SIDE for
// castling) and, for a promotion, the piece.
WireMove RequestMove(board::Move m);

}  // namespace zuva::host
