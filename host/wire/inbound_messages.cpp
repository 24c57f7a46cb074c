#include "host/wire/inbound_messages.h"

namespace zuva::host {

void writeBoardRecord(MessageStream& stream, const PositionBlock& block) {
    stream.beginWriteRecord();
    stream.writeInt32(block.positionFlags);
    if (block.positionFlags & POSITION_GIVEN) {
        stream.writeInt32(block.sideToMove);
        stream.writeInt32(block.castling);
        stream.writeInt32(block.epSquare);
        stream.writeInt32(64);
        stream.writeBytes(block.board.data(), 64);
    }
    stream.endWriteRecord();
}

void readBoardRecord(MessageStream& stream, PositionBlock& block) {
    stream.beginReadRecord();
    block.positionFlags = stream.readInt32();
    if (block.positionFlags & POSITION_GIVEN) {
        block.sideToMove = stream.readInt32();
        block.castling = stream.readInt32();
        block.epSquare = stream.readInt32();
        std::array<std::uint8_t, 64> board{};
        if (stream.readInt32() == 64 && stream.readBytes(board.data(), 64) == 64) {
            block.board = board;
        } else {
            block.positionFlags = block.sideToMove = block.castling = block.epSquare = 0;
            block.board = {};
        }
    }
    stream.endReadRecord();
}

void writePositionBlock(MessageStream& stream, const PositionBlock& block) {
    writeTagged(stream, POSITION_BLOCK_TYPE, [&](MessageStream& s) {
        s.writeInt32(block.carriedWord0);
        s.writeInt32(block.carriedWord1);
        writeBoardRecord(s, block);
        FieldWriter{s}(block.gameMoves);
        s.writeInt32(block.halfmoveClock);
    });
}

void readPositionBlock(MessageStream& stream, PositionBlock& block) {
    readTagged(
        stream, POSITION_BLOCK_TYPE,
        [&](MessageStream& s) {
            block.carriedWord0 = s.readInt32();
            block.carriedWord1 = s.readInt32();
            readBoardRecord(s, block);
            FieldReader{s}(block.gameMoves);
            block.halfmoveClock = s.readInt32();  // 0 when the record ends with the moves
        },
        [&] { block = PositionBlock(); });
}

constexpr auto kClockFields = [](auto& c, auto&& field) {
    field(c.remaining), field(c.increment), field(c.movesToGo), field(c.carriedWord3);
    field(c.carriedWord4), field(c.carriedWord5), field(c.nextPeriodTime);
    field(c.nextPeriodMoves), field(c.carriedWord8);
};

void writeClockBlock(MessageStream& stream, const ClockBlock& c) {
    writeListed(stream, CLOCK_BLOCK_TYPE, c, kClockFields);
}

void readClockBlock(MessageStream& stream, ClockBlock& c) {
    readListed(stream, CLOCK_BLOCK_TYPE, c, kClockFields);
}

// The words after the two clock records; a block that ends after `options` reads the optional
// fields as 0 and an empty move list.
constexpr auto kTimeControlWords = [](auto& t, auto&& field) {
    field(t.lines), field(t.fixedDepth), field(t.ponder), field(t.mode), field(t.options);
    field(t.nodeLimit), field(t.reportFlags), field(t.searchMoves);
};

void writeTimeControlBlock(MessageStream& stream, const TimeControlBlock& t) {
    writeTagged(stream, TIME_CONTROL_BLOCK_TYPE, [&](MessageStream& s) {
        writeClockBlock(s, t.primaryClock);
        writeClockBlock(s, t.secondaryClock);
        kTimeControlWords(t, FieldWriter(s));
    });
}

void readTimeControlBlock(MessageStream& stream, TimeControlBlock& t) {
    readTagged(
        stream, TIME_CONTROL_BLOCK_TYPE,
        [&](MessageStream& s) {
            readClockBlock(s, t.primaryClock);
            readClockBlock(s, t.secondaryClock);
            kTimeControlWords(t, FieldReader(s));
        },
        [&] { t = TimeControlBlock(); });
}

constexpr auto kExtraMoveFields = [](auto& e, auto&& field) {
    field(e.carriedWord0), field(e.carriedWord1), field(e.moves);
};

void writeExtraMoveBlock(MessageStream& stream, const ExtraMoveBlock& e) {
    writeListed(stream, EXTRA_MOVE_BLOCK_TYPE, e, kExtraMoveFields);
}

void readExtraMoveBlock(MessageStream& stream, ExtraMoveBlock& e) {
    readListed(stream, EXTRA_MOVE_BLOCK_TYPE, e, kExtraMoveFields);
}

void SearchMessage::write(MessageStream& stream) const {
    writeTagged(stream, TAG, [&](MessageStream& s) {
        writePositionBlock(s, request.position);
        writeTimeControlBlock(s, request.timeControl);
        writeExtraMoveBlock(s, request.extraMoves);
    });
}

void SearchMessage::read(MessageStream& stream) {
    readTagged(
        stream, TAG,
        [&](MessageStream& s) {
            readPositionBlock(s, request.position);
            readTimeControlBlock(s, request.timeControl);
            readExtraMoveBlock(s, request.extraMoves);
        },
        [&] { request = SearchRequest(); });
}

void ParameterMessage::write(MessageStream& stream) const {
    writeTagged(stream, TAG, [&](MessageStream& s) { s.writeInt32(value); });
}

void ParameterMessage::read(MessageStream& stream) {
    value = DEFAULT_VALUE;
    readTagged(
        stream, TAG,
        [&](MessageStream& s) {
            if (s.remaining() >= 4) value = s.readInt32();
        },
        [] {});
}

void OptionsMessage::write(MessageStream& stream) const {
    writeTagged(stream, TAG, [&](MessageStream& s) { options.write(s); });
}

void OptionsMessage::read(MessageStream& stream) {
    readTagged(
        stream, TAG, [&](MessageStream& s) { options.read(s); }, [&] { options.clear(); });
}

void EmptyMessage::write(MessageStream& stream) const {
    writeTagged(stream, tag, [](MessageStream&) {});
}

}  // namespace zuva::host
