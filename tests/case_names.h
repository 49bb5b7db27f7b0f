#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// The cases of a table name themselves by a field `name`: their tests are named after it
// (CaseName), and GoogleTest shows a case by it ("GetParam() = Name").
namespace kestro::testing {

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const
    {
        return test.param.name;
    }
};

// For any case with a name field.
template <typename Case>
auto operator<<(std::ostream& out, const Case& namedCase) -> decltype(out << namedCase.name)
{
    return out << namedCase.name;
}

}  // namespace kestro::testing

// GoogleTest finds the printer by the case's own namespace, and the tables live in the unnamed
// namespaces of the test files, where it is declared too: a test file in a namespace not named
// here adds it.
namespace kestro {
namespace {
using kestro::testing::operator<<;
}  // namespace
}  // namespace kestro
namespace kestro::testing {
namespace {
using kestro::testing::operator<<;
}  // namespace
}  // namespace kestro::testing
namespace kestro::io {
namespace {
using kestro::testing::operator<<;
}  // namespace
}  // namespace kestro::io
namespace kestro::io::text {
namespace {
using kestro::testing::operator<<;
}  // namespace
}  // namespace kestro::io::text
