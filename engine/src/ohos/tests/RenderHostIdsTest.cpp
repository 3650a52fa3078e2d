/*
 * Table tests for the id helpers: isLabelId recognises an overlay id by its suffix, toRenderId
 * gives the whiteboard id an id maps to, isNodeId recognises ids made by toNodeId, and toNodeId
 * writes a fixed prefix followed by an address in decimal.
 */
#include <gtest/gtest.h>

#include <string>

#include "ohos/OrvaneWbRenderIds.h"

namespace {

using namespace orvane::renderids;

// An input id and the expected results of isLabelId, toRenderId and isNodeId.
struct IdCase {
    const char* name;
    std::string id;
    bool label;
    std::string renderId;
    bool node;
};

TEST(RenderHostIds, ClassifiesAndStripsIds) {
    // 116 characters plus the 12-character suffix make a 128-character id.
    const std::string longBase(128 - 12, 'a');
    const IdCase cases[] = {
        {"plain id", "wbA", false, "wbA", false},
        {"overlay of wbA", "wbA-kelvo-label", true, "wbA", false},
        {"suffix alone", "-kelvo-label", false, "-kelvo-label", false},
        {"one character before the suffix", "x-kelvo-label", true, "x", false},
        {"suffix in the middle", "a-kelvo-labelb", false, "a-", false},
        {"shorter than the suffix", "short", false, "short", false},
        {"empty", "", false, "", false},
        {"prefix alone", "orvane-node-", false, "orvane-node-", false},
        {"node id", "orvane-node-4096", false, "orva", true},
        {"prefix not at the start", "xorvane-node-1", false, "xo", false},
        {"128 characters, overlay", longBase + "-kelvo-label", true, longBase, false},
        {"128 characters, plain", std::string(128, 'b'), false, std::string(116, 'b'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isLabelId(c.id), c.label);
        EXPECT_EQ(toRenderId(c.id), c.renderId);
        EXPECT_EQ(isNodeId(c.id), c.node);
    }
}

TEST(RenderHostIds, NodeIdIsThePrefixAndTheAddressInDecimal) {
    // The address 4096 is written in decimal, and null gives 0.
    EXPECT_EQ(toNodeId(reinterpret_cast<const void*>(uintptr_t{4096})), "orvane-node-4096");
    EXPECT_EQ(toNodeId(nullptr), "orvane-node-0");
    const int value = 0;
    const std::string id = toNodeId(&value);
    EXPECT_TRUE(isNodeId(id));
    // substr(12) skips the twelve characters of "orvane-node-".
    EXPECT_EQ(id.substr(12), std::to_string(reinterpret_cast<intptr_t>(&value)));
}

}  // namespace
