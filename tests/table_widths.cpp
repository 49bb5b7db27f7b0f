#include <gtest/gtest.h>

#include "console/text.h"
#include "screen_model.h"

namespace {

// The console's tests count columns by the widths of the tests' own terminal (screen_model.h),
// whatever the locale they run in.
class TableWidths : public ::testing::Environment {
public:
    void SetUp() override { kestro::io::text::setWidthRule(kestro::testing::tableColumns); }
    void TearDown() override { kestro::io::text::setWidthRule(nullptr); }
};
[[maybe_unused]] const auto* const kTableWidths = ::testing::AddGlobalTestEnvironment(new TableWidths);

}  // namespace
