#pragma once

#include <string>

#include <gtest/gtest.h>

namespace kestro::testing {

// Names the tests of a table of cases after the cases' own name field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const
    {
        return test.param.name;
    }
};

}  // namespace kestro::testing
