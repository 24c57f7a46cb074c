// The search probes the tablebases only at nodes with more remaining depth than "Tablebase depth".
#include "search/context.h"
#include "tablebases/probe.h"
#include "tests/search/search_fixture.h"
#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::search {
namespace {

class TablebaseDepth : public SearchFixture {};

TEST_F(TablebaseDepth, ProbesOnlyAboveTheOptionsDepth) {
    tablebases::TablesFrom tables(tablebases::TEST_TABLES);
    ASSERT_EQ(tablebases::TablebaseMaxMen(), 4);
    // Qc7 stalemates: the node after it has no moves, so even a deep search of it is cheap.
    Position("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1");
    SearchContext& ctx = Engine().Context();
    ctx.tablebaseMaxMen = tablebases::TablebaseMaxMen();
    struct Case {
        int optionDepth, rootDepth, hits;
    } cases[] = {{20, 21, 0}, {19, 21, 1}, {3, 4, 0}, {3, 5, 1}};
    for (const Case& c : cases) {
        Engine().ClearTables();
        ctx.tablebaseDepth = c.optionDepth;
        tablebases::ResetTablebaseHits();
        EXPECT_EQ(ScoreOf("c1c7", c.rootDepth), 0);
        EXPECT_EQ(tablebases::TablebaseHits(), c.hits) << c.optionDepth << " " << c.rootDepth;
    }
    ctx.tablebaseMaxMen = 0;
    ctx.tablebaseDepth = 3;
}

}  // namespace
}  // namespace zuva::search
