#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Names each instance of a table of cases after the case's `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

} // namespace testsupport
