#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "GInStream.h"
#include "StreamTestSupport.h"

// The contract every stream filter keeps, checked over a table of cases: the
// whole data in requests of 1, 7, 4,096 and 1 MiB bytes with no short answer
// before the end, requests of nothing, the end that stays the end, Reset,
// Skip past the end, borrowed and owned sources, and clones taken part-way.
//
// A filter joins by giving cases and instantiating the suite in its own test
// file:
//
//   std::vector<FilterTest::FilterCase> MyCases() { ... }
//   FILTER_CONTRACT(MyFilter, MyCases());
namespace FilterTest {

// What a clone taken part-way does.
enum class CloneRule {
    Continues,  // it delivers what the filter it was made from would deliver next
    Null,       // the filter cannot be cloned
};

// What Reset does.
enum class ResetRule {
    Restarts,  // the source and the filter start again from the first byte
    Nothing,   // nothing at all: the filter goes on where it stands (encoders that say so)
    Replays,   // the filter starts again from its first byte from what it kept, leaving the source
};

// The input a case feeds its filter and the bytes the filter must deliver,
// made when a test runs (from an oracle where one exists).
struct FilterData {
    std::string input;
    std::string expected;
};

// Builds a filter over a source, borrowed (owned == false: the filter gets a
// reference) or owned (it gets the pointer).
using FilterFactory = std::function<GInStream*(GInStream* source, bool owned)>;

struct FilterCase {
    std::string name;  // a test name: letters, digits and underscores
    std::function<FilterData()> data;
    FilterFactory make;
    CloneRule clone = CloneRule::Continues;
    // What Read answers to a request of 0 or fewer bytes before the end
    // (after the end it is always -1).
    int32_t emptyRequestResult = -1;
    ResetRule reset = ResetRule::Restarts;
};

// The factory of a filter whose constructors take the source first and then
// the same further arguments.
template <class Filter, class... Args>
FilterFactory Factory(Args... args)
{
    return [=](GInStream* source, bool owned) -> GInStream* {
        return owned ? new Filter(source, args...) : new Filter(*source, args...);
    };
}

// Test names instead of the parameter's bytes in the log.
inline void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

inline std::string CaseName(const ::testing::TestParamInfo<FilterCase>& info)
{
    return info.param.name;
}

}  // namespace FilterTest

// The suite the contract tests run in; FILTER_CONTRACT gives it cases. (A
// test suite's name cannot be qualified: it stays outside the namespace.)
class FilterContract : public ::testing::TestWithParam<FilterTest::FilterCase> {
protected:
    // The case's data, made once per test.
    const FilterTest::FilterData& Data();
    const std::string& Expected() { return Data().expected; }

private:
    bool mMade = false;
    FilterTest::FilterData mData;
};

#define FILTER_CONTRACT(Prefix, cases) \
    INSTANTIATE_TEST_SUITE_P(Prefix, FilterContract, ::testing::ValuesIn(cases), FilterTest::CaseName)
