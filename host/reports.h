// Report batches to the host: records collected in the outbound stream, scrambled with the
// outbound key and handed to the host's report function, one whole batch under the report lock.
// HostReports fills the engine's static report records from what search control reports.
#pragma once

#include <cstdint>

#include "control/report_sink.h"
#include "host/wire/channel_key.h"
#include "host/wire/entry_points.h"
#include "host/wire/message_stream.h"
#include "host/wire/report_records.h"
#include "platform/spin_lock.h"

namespace zuva::host {

using platform::SpinGuard;
using platform::SpinLock;

class ReportBatcher {
  public:
    ReportBatcher() = default;
    ReportBatcher(const ReportBatcher&) = delete;
    ReportBatcher& operator=(const ReportBatcher&) = delete;

    // Set by every initialisation before its own reports are sent.
    void Connect(HostReportFunction function, std::uintptr_t context, const ChannelKey& key);
    void SetKey(const ChannelKey& key);

    void BeginReports();
    void AddReport(const ReportRecord& record);
    void EndReports();
    void SendReport(const ReportRecord& record);

    std::int32_t LastHostResult() const { return lastHostResult_; }

  private:
    SpinLock reportLock_;
    MessageStream stream_;
    ChannelKey key_;
    HostReportFunction hostReportFunction_ = nullptr;
    std::uintptr_t hostReportContext_ = 0;
    std::int32_t lastHostResult_ = 0;
    std::int32_t countPosition_ = 0;
    std::int32_t recordCount_ = 0;
};

class HostReports : public control::ReportSink {
  public:
    explicit HostReports(ReportBatcher& batcher) : out_(batcher) {}

    void Signal(control::Signal s) override;
    void Status(control::StatusCode code, control::StatusOrigin origin) override;
    void ApplyPendingOptions(control::EngineSettings& settings, int threadSlots) override;
    void ResetForSearch(bool rootMoveList) override;
    void Depth(std::int32_t depth, std::int32_t selectiveDepth) override;
    void Count(const control::Counts& counts) override;
    void CurrentMove(std::int32_t number, std::int32_t moveCount, board::Move move) override;
    void SetPrincipalVariation(const control::LineData& line) override;
    void SendPrincipalVariation() override { out_.SendReport(pv_); }
    bool PrincipalVariationHasMoves() const override { return !pv_.moves.empty(); }
    void AddMultiLine(const control::LineData& line, int lines, std::int32_t& bestKept,
                      std::int32_t& worstKept) override;
    void SendMultiLineList() override { out_.SendReport(multiLine_); }
    bool MultiLineListHasEntries() const override { return multiLine_.entryCount > 0; }
    void AddRootMoveLine(const control::LineData& line) override;
    void SendRootMoveList() override { out_.SendReport(rootMoves_); }
    bool RootMoveListHasEntries() const override { return rootMoves_.entryCount > 0; }
    void CurrentLine(const board::Move* moves, int moveCount,
                     const control::Counts& counts) override;
    void Statistics(const std::uint16_t* table, std::size_t entries) override;
    void Progress(const control::Counts& counts, std::int32_t milliseconds) override;

    const LineListReport& MultiLineList() const { return multiLine_; }

  private:
    static void Fill(LineReport& report, const control::LineData& line);

    ReportBatcher& out_;
    DepthRecord depth_;
    CurrentMoveRecord currentMove_;
    CountRecord count_;
    LineReport currentLine_{REPORT_CURRENT_LINE};
    PvLineReport pv_;
    PvLineReport scratch_;
    LineReport rootScratch_{REPORT_LINE};
    LineListReport multiLine_{REPORT_MULTI_LINE};
    LineListReport rootMoves_{REPORT_ROOT_MOVES};
    StatisticsReport statistics_;
    // The reporting thread's own, beside the think driver's count_.
    CountRecord progressCount_;
    TimeRecord progressTime_;
};

// The engine's one outbound channel and its report objects.
ReportBatcher& Reports();
HostReports& GetHostReports();

}  // namespace zuva::host
