/*
 * Writes and reads the bodies of the host's messages as nested records. A search message holds a
 * position, a time control and a block of extra moves, each with its own record, and the position
 * holds a further one for the board. Writers and readers must visit fields in the same order;
 * where a block is a plain list of fields, one shared lambda gives that order to both. The readers
 * pass ReadTagged a second function that puts their object into its default state.
 */
#include "host/wire/inbound_messages.h"

namespace zuva::host {

void WriteBoardRecord(MessageStream& stream, const PositionBlock& block) {
    stream.BeginWriteRecord();
    stream.WriteInt32(block.positionFlags);
    // The flags go first because they tell the reader whether anything follows; without
    // POSITION_GIVEN the record holds just that word.
    if (block.positionFlags & POSITION_GIVEN) {
        stream.WriteInt32(block.sideToMove);
        stream.WriteInt32(block.castling);
        stream.WriteInt32(block.epSquare);
        stream.WriteInt32(64);
        stream.WriteBytes(block.board.data(), 64);
    }
    stream.EndWriteRecord();
}

void ReadBoardRecord(MessageStream& stream, PositionBlock& block) {
    stream.BeginReadRecord();
    // When POSITION_GIVEN is absent, the side, castling, en passant square and board keep the
    // values the block already had, so the flag must be checked before they are used.
    block.positionFlags = stream.ReadInt32();
    if (block.positionFlags & POSITION_GIVEN) {
        block.sideToMove = stream.ReadInt32();
        block.castling = stream.ReadInt32();
        block.epSquare = stream.ReadInt32();
        // Read into a local array first, so that a short read cannot leave the block with half a
        // board. The bytes are not read at all unless the count is 64.
        std::array<std::uint8_t, 64> board{};
        if (stream.ReadInt32() == 64 && stream.ReadBytes(board.data(), 64) == 64) {
            block.board = board;
        } else {
            // Clearing the flags also removes POSITION_GIVEN, so a malformed board reaches search
            // control as no position given. The game moves and the halfmove clock are still read
            // afterwards.
            block.positionFlags = block.sideToMove = block.castling = block.epSquare = 0;
            block.board = {};
        }
    }
    stream.EndReadRecord();
}

void WritePositionBlock(MessageStream& stream, const PositionBlock& block) {
    WriteTagged(stream, POSITION_BLOCK_TYPE, [&](MessageStream& s) {
        s.WriteInt32(block.carriedWord0);
        s.WriteInt32(block.carriedWord1);
        // The board is a record of its own, so the moves after it start at the same place whether
        // or not it holds a position.
        WriteBoardRecord(s, block);
        FieldWriter{s}(block.gameMoves);
        s.WriteInt32(block.halfmoveClock);
    });
}

void ReadPositionBlock(MessageStream& stream, PositionBlock& block) {
    ReadTagged(
        stream, POSITION_BLOCK_TYPE,
        [&](MessageStream& s) {
            block.carriedWord0 = s.ReadInt32();
            block.carriedWord1 = s.ReadInt32();
            ReadBoardRecord(s, block);
            FieldReader{s}(block.gameMoves);
            block.halfmoveClock = s.ReadInt32();  // 0 when the record ends with the moves
        },
        [&] { block = PositionBlock(); });
}

// Used for writing with a const block and for reading with a mutable one. The comma operator makes
// the calls from left to right, so this order is the wire order. The carried words have to stay in
// the list even though search control ignores them, since dropping one would shift the fields
// behind it.
constexpr auto CLOCK_FIELDS = [](auto& c, auto&& field) {
    field(c.remaining), field(c.increment), field(c.movesToGo), field(c.carriedWord3);
    field(c.carriedWord4), field(c.carriedWord5), field(c.nextPeriodTime);
    field(c.nextPeriodMoves), field(c.carriedWord8);
};

void WriteClockBlock(MessageStream& stream, const ClockBlock& c) {
    WriteListed(stream, CLOCK_BLOCK_TYPE, c, CLOCK_FIELDS);
}

void ReadClockBlock(MessageStream& stream, ClockBlock& c) {
    ReadListed(stream, CLOCK_BLOCK_TYPE, c, CLOCK_FIELDS);
}

// The words after the two clock records; a block that ends after `options` reads the optional
// fields as 0 and an empty move list.
constexpr auto TIME_CONTROL_WORDS = [](auto& t, auto&& field) {
    field(t.lines), field(t.fixedDepth), field(t.ponder), field(t.mode), field(t.options);
    field(t.nodeLimit), field(t.reportFlags), field(t.searchMoves);
};

void WriteTimeControlBlock(MessageStream& stream, const TimeControlBlock& t) {
    WriteTagged(stream, TIME_CONTROL_BLOCK_TYPE, [&](MessageStream& s) {
        // The clocks are complete records inside this one, which is why the block is written by
        // hand instead of through a single field list.
        WriteClockBlock(s, t.primaryClock);
        WriteClockBlock(s, t.secondaryClock);
        TIME_CONTROL_WORDS(t, FieldWriter(s));
    });
}

void ReadTimeControlBlock(MessageStream& stream, TimeControlBlock& t) {
    ReadTagged(
        stream, TIME_CONTROL_BLOCK_TYPE,
        [&](MessageStream& s) {
            ReadClockBlock(s, t.primaryClock);
            ReadClockBlock(s, t.secondaryClock);
            // Continues in the same record, right behind the clocks; reading the words before them
            // would take clock data for settings.
            TIME_CONTROL_WORDS(t, FieldReader(s));
        },
        [&] { t = TimeControlBlock(); });
}

constexpr auto EXTRA_MOVE_FIELDS = [](auto& e, auto&& field) {
    field(e.carriedWord0), field(e.carriedWord1), field(e.moves);
};

void WriteExtraMoveBlock(MessageStream& stream, const ExtraMoveBlock& e) {
    WriteListed(stream, EXTRA_MOVE_BLOCK_TYPE, e, EXTRA_MOVE_FIELDS);
}

void ReadExtraMoveBlock(MessageStream& stream, ExtraMoveBlock& e) {
    ReadListed(stream, EXTRA_MOVE_BLOCK_TYPE, e, EXTRA_MOVE_FIELDS);
}

// The three blocks have no count or index in front, so their order here and in Read must match.
void SearchMessage::Write(MessageStream& stream) const {
    WriteTagged(stream, TAG, [&](MessageStream& s) {
        WritePositionBlock(s, request.position);
        WriteTimeControlBlock(s, request.timeControl);
        WriteExtraMoveBlock(s, request.extraMoves);
    });
}

void SearchMessage::Read(MessageStream& stream) {
    ReadTagged(
        stream, TAG,
        [&](MessageStream& s) {
            ReadPositionBlock(s, request.position);
            ReadTimeControlBlock(s, request.timeControl);
            ReadExtraMoveBlock(s, request.extraMoves);
        },
        [&] { request = SearchRequest(); });
}

void ParameterMessage::Write(MessageStream& stream) const {
    WriteTagged(stream, TAG, [&](MessageStream& s) { s.WriteInt32(value); });
}

void ParameterMessage::Read(MessageStream& stream) {
    // Set before reading, so a record with fewer than four bytes left, say two, yields the default
    // and not a partial number. It also covers the case handled by the second function below,
    // which can therefore be empty.
    value = DEFAULT_VALUE;
    ReadTagged(
        stream, TAG,
        [&](MessageStream& s) {
            if (s.Remaining() >= 4) value = s.ReadInt32();
        },
        [] {});
}

void OptionsMessage::Write(MessageStream& stream) const {
    WriteTagged(stream, TAG, [&](MessageStream& s) { options.Write(s); });
}

void OptionsMessage::Read(MessageStream& stream) {
    // The second function clears the options, so a reused message does not keep the previous set.
    ReadTagged(
        stream, TAG, [&](MessageStream& s) { options.Read(s); }, [&] { options.Clear(); });
}

// The body writes nothing, so the tag is the whole message. That is enough for
// EngineChannel::Receive, which picks the slot by tag alone.
void EmptyMessage::Write(MessageStream& stream) const {
    WriteTagged(stream, tag, [](MessageStream&) {});
}

}  // namespace zuva::host
