// Positions as the host sends them: a FEN becomes a base position, and coordinate moves become
// host moves with the flags a host sets (castling, en passant, double push, promotion).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/wire/search_request.h"

namespace zuva::hostlink {

// The base position members of a PositionBlock (positionFlags bit 0 set). False on a bad FEN.
bool PositionFromFen(std::string_view fen, host::PositionBlock& block, std::string* error);
// The standard starting position, written out (bit 0 set).
host::PositionBlock StartPosition();

// Follows the game so that each move gets its flags. Does not check legality.
class HostGame {
  public:
    explicit HostGame(const host::PositionBlock& base);
    // "e2e4", "e1g1", "e7e8q"; "0000" for a null move. Plays it; none on a malformed text.
    std::optional<host::WireMove> Play(std::string_view text);
    const host::PositionBlock& Position() const { return now_; }

  private:
    host::PositionBlock now_;
};

}  // namespace zuva::hostlink
