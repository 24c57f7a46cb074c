// The records the engine reports to the host, each with its wire form. The engine writes them
// and the host side reads them with the same classes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/wire/message_stream.h"
#include "host/wire/record.h"
#include "host/wire/vocabulary.h"

namespace zuva::host {

class ReportRecord {
  public:
    virtual ~ReportRecord() = default;
    virtual void Write(MessageStream& stream) const = 0;
    virtual void Read(MessageStream& stream) = 0;
    virtual std::int32_t RecordTag() const = 0;
    virtual void Reset() = 0;  // every value to its default
};

// A report of listed fields (see record.h) with its tag.
template <typename Self, std::int32_t Tag>
class FieldReport : public ReportRecord {
  public:
    void Write(MessageStream& stream) const override {
        WriteFields(stream, Tag, static_cast<const Self&>(*this));
    }
    void Read(MessageStream& stream) override {
        ReadFields(stream, Tag, static_cast<Self&>(*this));
    }
    std::int32_t RecordTag() const override { return Tag; }
    void Reset() override { static_cast<Self&>(*this) = Self(); }
};

class StatusReport : public FieldReport<StatusReport, REPORT_STATUS> {
  public:
    StatusReport() = default;
    StatusReport(std::int32_t c, std::int32_t o) : code(c), origin(o) {}
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.code), field(r.origin);
    }

    std::int32_t code = 0;
    std::int32_t origin = 0;
};

// The signals: only the tag travels.
class SignalReport : public ReportRecord {
  public:
    explicit SignalReport(std::int32_t signalTag) : tag_(signalTag) {}
    void Write(MessageStream& stream) const override;
    void Read(MessageStream& stream) override;
    std::int32_t RecordTag() const override { return tag_; }
    void Reset() override {}

  private:
    std::int32_t tag_;
};

class DepthRecord : public FieldReport<DepthRecord, REPORT_DEPTH> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.depth), field(r.zeroWord), field(r.selectiveDepth);
    }
    bool operator<(
        const DepthRecord& o) const;  // as the sequence (depth, zeroWord, selectiveDepth)

    std::int32_t depth = 0;
    std::int32_t zeroWord = 0;
    std::int32_t selectiveDepth = 0;
};

class CurrentMoveRecord : public FieldReport<CurrentMoveRecord, REPORT_CURRENT_MOVE> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.moveNumber), field(r.moveCount), field(r.move);
    }

    std::int32_t moveNumber = 0;  // 1-based
    std::int32_t moveCount = 0;
    WireMove move;
};

class CountRecord : public FieldReport<CountRecord, REPORT_COUNT> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.nodes), field(r.zeroWord), field(r.tablebaseHits), field(r.fourthValue);
    }
    bool operator<(const CountRecord& o) const;  // by nodes, then TablebaseHits, then fourthValue

    std::int64_t nodes = 0;
    std::int64_t zeroWord = 0;
    std::int64_t tablebaseHits = 0;
    std::int64_t fourthValue = 0;
};

class ScoreRecord : public FieldReport<ScoreRecord, REPORT_SCORE> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.value), field(r.kind), field(r.extra);
    }
    // The order key of a line read from a stream; kinds select by their low 16 bits.
    std::int32_t SortValue() const;

    std::int32_t value = 0;
    std::int32_t kind = 0;   // SCORE_CENTIPAWNS or SCORE_MATE (moves, positive: side to move mates)
    std::int32_t extra = 0;  // SCORE_EXACT, SCORE_LOWER_BOUND or SCORE_UPPER_BOUND
};

class TimeRecord : public FieldReport<TimeRecord, REPORT_TIME> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.milliseconds), field(r.zeroWord);
    }

    std::int32_t milliseconds = 0;
    std::int32_t zeroWord = 0;
};

// A line of moves with its score, time, depth and counts: the current line (REPORT_CURRENT_LINE),
// the principal variation and the entries of the lists (REPORT_LINE).
class LineReport : public ReportRecord {
  public:
    explicit LineReport(std::int32_t lineTag = REPORT_LINE) : tag_(lineTag) {}
    void Write(MessageStream& stream) const override;
    void Read(MessageStream& stream) override;
    std::int32_t RecordTag() const override { return tag_; }
    void Reset() override;
    virtual void Assign(const LineReport& other);
    // Depth smaller, or equal and SortValue smaller.
    virtual bool Precedes(const LineReport& other) const;

    std::vector<WireMove> moves;
    ScoreRecord scoreRecord;
    TimeRecord timeRecord;
    DepthRecord depthRecord;
    CountRecord countRecord;
    std::int32_t sortValue = 0;  // not on the wire; set when read

  private:
    std::int32_t tag_;
};

// The principal variation: adds what the engine orders its multi-line list by.
class PvLineReport : public LineReport {
  public:
    PvLineReport() : LineReport(REPORT_LINE) {}
    void Reset() override;
    void Assign(const LineReport& other) override;
    // lineDepth smaller, or equal and rawScore smaller.
    bool Precedes(const LineReport& other) const override;

    std::int32_t rawScore = 0;   // not on the wire
    std::int32_t lineDepth = 0;  // not on the wire
};

// Multi-line analysis (REPORT_MULTI_LINE, PvLineReport entries) and root-move reports
// (REPORT_ROOT_MOVES, LineReport entries). Entry objects beyond entryCount are kept for reuse.
class LineListReport : public ReportRecord {
  public:
    explicit LineListReport(std::int32_t listTag) : tag_(listTag) {}
    void Write(MessageStream& stream) const override;
    void Read(MessageStream& stream) override;
    std::int32_t RecordTag() const override { return tag_; }
    void Reset() override { ResetForSearch(); }
    virtual std::unique_ptr<LineReport> MakeEntry() const;

    // Keeps at most one entry per first move, ordered as the entries' precedes says (the best
    // first), and raises the summary to the line's depth and counts. Lines without moves are
    // ignored.
    void AddLine(const LineReport& line);
    void ResetForSearch();

    DepthRecord depthRecord;
    CountRecord countRecord;
    std::vector<std::unique_ptr<LineReport>> entries;
    std::int32_t entryCount = 0;

  private:
    std::int32_t tag_;
};

class StatisticsReport : public ReportRecord {
  public:
    static constexpr std::int32_t SIZE = 0x18000;
    StatisticsReport() : bytes(SIZE) {}
    void Write(MessageStream& stream) const override;
    void Read(MessageStream& stream) override;
    std::int32_t RecordTag() const override { return REPORT_STATISTICS; }
    void Reset() override { std::fill(bytes.begin(), bytes.end(), std::uint8_t(0)); }

    std::vector<std::uint8_t> bytes;
};

// A new record of the class that reads the given tag, or none for an unknown tag.
std::unique_ptr<ReportRecord> MakeReport(std::int32_t tag);

}  // namespace zuva::host
