// Shared by the node stand-in's tests: the node table and a scope that disposes the nodes it made.
#pragma once

#include "arkui/native_interface.h"
#include "arkui/node_control.h"
#include "window_manager/display_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace nodetest {

inline ArkUI_NativeNodeAPI_1* nodeApi() {
    return static_cast<ArkUI_NativeNodeAPI_1*>(OH_ArkUI_QueryModuleInterfaceByName(ARKUI_NATIVE_NODE, "ArkUI_NativeNodeAPI_1"));
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 320 dpi: one virtual pixel of an attribute is two pixels of a measured size.
        zv::platform::resetDisplay();
        api_ = nodeApi();
        ASSERT_NE(api_, nullptr);
        liveAtStart_ = zv::platform::arkui::liveNodeCount();
    }
    void TearDown() override {
        for (ArkUI_NodeHandle node : made_) {
            api_->disposeNode(node);
        }
        EXPECT_EQ(zv::platform::arkui::liveNodeCount(), liveAtStart_);
    }
    ArkUI_NodeHandle make(ArkUI_NodeType type) {
        ArkUI_NodeHandle node = api_->createNode(type);
        made_.push_back(node);
        return node;
    }
    void setNumbers(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute, std::vector<ArkUI_NumberValue> values) {
        ArkUI_AttributeItem item{values.data(), static_cast<int32_t>(values.size()), nullptr, nullptr};
        ASSERT_EQ(api_->setAttribute(node, attribute, &item), ARKUI_ERROR_CODE_NO_ERROR);
    }
    void setSize(ArkUI_NodeHandle node, float width, float height) {
        setNumbers(node, NODE_WIDTH, {{.f32 = width}});
        setNumbers(node, NODE_HEIGHT, {{.f32 = height}});
    }

    ArkUI_NativeNodeAPI_1* api_ = nullptr;
    std::vector<ArkUI_NodeHandle> made_;
    size_t liveAtStart_ = 0;
};

}  // namespace nodetest
