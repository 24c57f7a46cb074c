/*
 * Joins the EngineLink interface to a loaded module: orders are copied into host messages and
 * sent, and tagged reports come back translated into Report values. OpenModuleLink hands out a
 * link after loading has succeeded, so the other methods can count on an open connection. Reports
 * arrive one at a time, and NextBatch groups them again, keeping back one that already belongs to
 * the following batch. The data folder and tablebase settings live in ModuleSettings, outside the
 * link.
 */
#include "uci/module_link.h"

#include <optional>

#include "hostlink/module_connection.h"
#include "uci/module_settings.h"

namespace zuva::uci {

namespace {

using hostlink::ModuleConnection;

// Flattens the line's separate score, time, depth and count records into one value. The bound
// travels in the score record's extra field.
ReportLine LineOf(const host::LineReport& l) {
    ReportLine out;
    out.moves = l.moves;
    out.scoreValue = l.scoreRecord.value;
    out.scoreKind = l.scoreRecord.kind;
    out.scoreBound = l.scoreRecord.extra;
    out.milliseconds = l.timeRecord.milliseconds;
    out.depth = l.depthRecord.depth;
    out.selectiveDepth = l.depthRecord.selectiveDepth;
    out.nodes = l.countRecord.nodes;
    out.tablebaseHits = l.countRecord.tablebaseHits;
    return out;
}

// The tag alone decides the kind. A payload is read after As has confirmed its type, so a report
// with an unexpected payload keeps its kind and has its values left at zero or empty.
Report Translate(const hostlink::Report& in) {
    Report r;
    switch (in.tag) {
        case host::REPORT_STATUS:
            r.kind = Report::Kind::Status;
            if (auto* s = in.As<host::StatusReport>()) r.a = s->code, r.b = s->origin;
            break;
        case host::SIGNAL_INIT_DONE:
            r.kind = Report::Kind::InitDone;
            break;
        case host::SIGNAL_EXIT_DONE:
            r.kind = Report::Kind::ShutdownDone;
            break;
        case host::SIGNAL_MEMORY_DONE:
            r.kind = Report::Kind::MemoryDone;
            break;
        case host::SIGNAL_SEARCH_STARTED:
            r.kind = Report::Kind::SearchStarted;
            break;
        case host::SIGNAL_SEARCH_FINISHED:
            r.kind = Report::Kind::SearchFinished;
            break;
        case host::REPORT_DEPTH:
            r.kind = Report::Kind::Depth;
            if (auto* d = in.As<host::DepthRecord>()) r.a = d->depth, r.b = d->selectiveDepth;
            break;
        case host::REPORT_CURRENT_MOVE:
            r.kind = Report::Kind::CurrentMove;
            if (auto* c = in.As<host::CurrentMoveRecord>()) {
                r.a = c->moveNumber;
                r.b = c->moveCount;
                r.move = c->move;
            }
            break;
        case host::REPORT_COUNT:
            r.kind = Report::Kind::Count;
            if (auto* c = in.As<host::CountRecord>()) {
                r.nodes = c->nodes;
                r.tablebaseHits = c->tablebaseHits;
            }
            break;
        case host::REPORT_SCORE:
            r.kind = Report::Kind::Score;
            if (auto* s = in.As<host::ScoreRecord>()) r.a = s->value, r.b = s->kind;
            break;
        case host::REPORT_TIME:
            r.kind = Report::Kind::Time;
            if (auto* t = in.As<host::TimeRecord>()) r.a = t->milliseconds;
            break;
        // Both tags carry the same payload, so they share the copy and differ in kind.
        case host::REPORT_CURRENT_LINE:
        case host::REPORT_LINE:
            r.kind = in.tag == host::REPORT_LINE ? Report::Kind::Pv : Report::Kind::CurrentLine;
            if (auto* l = in.As<host::LineReport>()) r.line = LineOf(*l);
            break;
        case host::REPORT_MULTI_LINE:
            r.kind = Report::Kind::MultiPv;
            // The loop is bounded by the announced count and by the entries really present. Empty
            // entries are skipped, which moves later lines up: if the second of three is empty,
            // lines holds two and the third becomes the second.
            if (auto* list = in.As<host::LineListReport>())
                for (int i = 0; i < list->entryCount && i < int(list->entries.size()); ++i)
                    if (list->entries[i]) r.lines.push_back(LineOf(*list->entries[i]));
            break;
        default:
            r.kind = Report::Kind::Other;
            break;
    }
    return r;
}

class ModuleLink final : public EngineLink {
  public:
    // Must succeed before any other method is called; on failure the connection supplies the error
    // text.
    bool Open(const std::string& path, std::string& error) {
        return connection_.Load(path, &error);
    }

    EngineInfo Describe() override {
        // Reads the descriptor afresh and copies its texts out, so the returned info does not
        // depend on the connection's own descriptor afterwards.
        const host::EngineDescriptor& d = connection_.RefreshDescriptor();
        EngineInfo info;
        info.author = d.authorLine.Str();
        info.name = d.engineName.Str();
        info.title = d.titleLine.Str();
        info.processors = d.processorCount;
        for (const auto& option : d.options.items) {
            // Empty slots are passed over, so an index into info.options need not equal the one in
            // the descriptor.
            if (!option) continue;
            OptionInfo o;
            o.typeCode = option->TypeCode();
            o.name = option->name.Str();
            o.defaultValue = option->IntDefault();
            o.value = option->IntValue();
            // Other kinds have no range to read and keep minimum and maximum at 0.
            if (auto* spin = dynamic_cast<const host::SpinOption*>(option.get())) {
                o.minimum = spin->minimum;
                o.maximum = spin->maximum;
            }
            info.options.push_back(o);
        }
        return info;
    }
    void Init(std::int64_t hashKilobytes) override {
        host::InitMessage message = connection_.MakeInitMessage(hashKilobytes);
        // The data folder comes from the settings and not from the connection, so it has to be
        // filled in before the message goes out.
        message.folder.dataFolder = host::SharedText(ModuleSettings::Instance().DataFolder());
        connection_.Send(message);
    }
    void SetTablebases(const std::string& folders, int cacheMegabytes) override {
        // Nothing is sent from here; the values wait in the settings object.
        ModuleSettings::Instance().SetTablebases(folders, cacheMegabytes);
    }
    std::string TablebaseProblem() const override { return ModuleSettings::Instance().Problem(); }
    void Shutdown() override { connection_.SendEmpty(host::MSG_EXIT); }
    void Memory(std::int64_t hashKilobytes) override {
        connection_.Send(hostlink::MemoryMessage(hashKilobytes));
    }
    void Search(const SearchOrder& order) override {
        host::SearchMessage message;
        host::SearchRequest& r = message.request;
        // Without the flag the board fields carry no position: FillPosition leaves them zeroed for
        // a game from the initial position.
        r.position.positionFlags = order.setUp ? host::POSITION_GIVEN : 0;
        r.position.sideToMove = order.sideToMove;
        r.position.castling = order.castling;
        r.position.epSquare = order.epSquare;
        r.position.halfmoveClock = order.halfmoveClock;
        r.position.board = order.board;
        r.position.gameMoves = order.gameMoves;
        host::ClockBlock& clock = r.timeControl.primaryClock;
        clock.remaining = order.remaining;
        clock.increment = order.increment;
        clock.movesToGo = order.movesToGo;
        // clock refers to the primary block itself, so this copy has to follow the three
        // assignments above; placed earlier it would pass on unfilled values. Both clocks get the
        // same numbers because an order knows just the time of the side to move.
        r.timeControl.secondaryClock = clock;
        r.timeControl.lines = order.lines;
        r.timeControl.fixedDepth = order.fixedDepth;
        r.timeControl.ponder = order.ponder;
        r.timeControl.mode = order.mode;
        r.timeControl.nodeLimit = order.nodeLimit;
        r.timeControl.searchMoves = order.searchMoves;
        // zuva shows the bound of a line searched outside its window (lowerbound, upperbound).
        r.timeControl.reportFlags = host::REPORT_SCORE_BOUNDS;
        connection_.Send(message);
    }
    void Stop() override { connection_.SendEmpty(host::MSG_STOP); }
    void PonderHit() override { connection_.SendEmpty(host::MSG_PONDER_HIT); }
    void NewGame() override { connection_.SendEmpty(host::MSG_NEW_GAME); }
    void Progress() override { connection_.SendEmpty(host::MSG_PROGRESS); }
    void SetOptions(const std::vector<OptionInfo>& options) override {
        // The set is rebuilt from the caller's list under the title of the descriptor already
        // held, without refreshing it.
        host::OptionSet set(connection_.Descriptor().options.title);
        for (const OptionInfo& o : options) {
            auto spin = std::make_unique<host::SpinOption>(host::SharedText(o.name), o.defaultValue,
                                                           o.minimum, o.maximum);
            // The constructor receives the default, so the current value needs its own call;
            // without it the option would not carry the user's setting.
            spin->SetInt(o.value);
            set.Add(std::move(spin));
        }
        connection_.Send(hostlink::OptionsMessage(set));
    }
    bool NextBatch(ReportBatch& out, int timeoutMs) override {
        out.clear();
        // A report held back by the previous call opens this batch, and then there is no waiting
        // at all.
        std::optional<hostlink::Report> first = carried_;
        carried_.reset();
        // The wait covers the first report alone. timeoutMs must not be negative, as the cast
        // would turn -1 into 4294967295.
        if (!first) first = connection_.NextReport(static_cast<std::uint32_t>(timeoutMs));
        if (!first) return false;
        out.push_back(Translate(*first));
        // The rest of the same batch is already queued: it arrived in one call.
        while (auto more = connection_.NextReport(0)) {
            // Reading a report takes it off the queue, so one from the next batch has to be kept
            // here. With batches 7, 7, 8 queued, this call returns the two 7s and the next one
            // starts with the 8.
            if (more->batch != first->batch) {
                carried_ = more;
                break;
            }
            out.push_back(Translate(*more));
        }
        return true;
    }

  private:
    ModuleConnection connection_;
    // Holds at most one report, the first of a batch not yet returned; losing it would drop that
    // report for good.
    std::optional<hostlink::Report> carried_;
};

}  // namespace

std::unique_ptr<EngineLink> OpenModuleLink(const std::string& path, std::string& error) {
    // The settings folder goes into the environment before the module has threads that read it.
    ModuleSettings::Instance();
    auto link = std::make_unique<ModuleLink>();
    // On failure the link is destroyed on return and the caller gets null with error filled in; on
    // success the caller owns the link.
    if (!link->Open(path, error)) return nullptr;
    return link;
}

}  // namespace zuva::uci
