#include "window_manager/display_control.h"

#include <gtest/gtest.h>

namespace {

class DisplayManagerTest : public ::testing::Test {
protected:
    void TearDown() override { zv::platform::resetDisplay(); }
};

TEST_F(DisplayManagerTest, StartsAwayFromTheIdentityDensityAndFollowsTheTest) {
    int32_t dpi = 0;
    ASSERT_EQ(OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(&dpi), DISPLAY_MANAGER_OK);
    EXPECT_EQ(dpi, zv::platform::kStandInDisplayDpi);
    // At 160 dpi virtual pixels equal pixels, so the default must differ from it.
    EXPECT_NE(dpi, 160);

    zv::platform::setDisplayDensityDpi(480);
    ASSERT_EQ(OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(&dpi), DISPLAY_MANAGER_OK);
    EXPECT_EQ(dpi, 480);
}

TEST_F(DisplayManagerTest, FailureLeavesTheOutputUntouched) {
    zv::platform::setDisplayFailure(DISPLAY_MANAGER_ERROR_SYSTEM_ABNORMAL);
    // Starts at 7 so that any write on failure would show.
    int32_t dpi = 7;
    EXPECT_EQ(OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(&dpi), DISPLAY_MANAGER_ERROR_SYSTEM_ABNORMAL);
    EXPECT_EQ(dpi, 7);
    // A null output gives INVALID_PARAM even while a failure is set.
    EXPECT_EQ(OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(nullptr), DISPLAY_MANAGER_ERROR_INVALID_PARAM);

    zv::platform::setDisplayFailure(DISPLAY_MANAGER_OK);
    EXPECT_EQ(OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(&dpi), DISPLAY_MANAGER_OK);
    EXPECT_EQ(dpi, zv::platform::kStandInDisplayDpi);
}

}  // namespace
