// Result mapping and the enumeration conversions, each as a table that includes the values
// outside the tables (negative and large ones are passed as the enumeration's underlying value).
#include "codes/KelvoClock.h"
#include "codes/KelvoConversions.h"
#include "codes/KelvoPrinters.h"
#include "codes/KelvoResultMapping.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

using namespace kelvo;

namespace {

// Rows map engine results to SDK results, and several engine values share one result (103, -200
// and -201 all give -301). Every value that is not a row, including each row's neighbours and the
// int extremes, gives -1.
TEST(ResultMapping, EveryRowAndValuesOutsideThem) {
  const std::vector<std::pair<int, int>> rows = {
      {0, 0},      {101, 0},    {102, -103}, {103, -301},  {-200, -301}, {-201, -301}, {-118, -101},
      {-119, -101}, {-122, -101}, {-121, -13}, {-8, -11},    {-7, -9},     {-6, -4},     {-4, -3},
      // Outside the table: neighbours of rows, other negatives, large values.
      {-5, -1},    {-2, -1},    {-1, -1},    {1, -1},      {100, -1},    {104, -1},    {-202, -1},
      {-120, -1},  {-117, -1},  {-9, -1},    {INT_MIN, -1}, {INT_MAX, -1},
  };
  for (const auto& [engine, sdk] : rows) {
    EXPECT_EQ(mapEngineResult(engine), sdk) << "engine " << engine;
  }
}

TEST(Conversions, ToolTypesBothWays) {
  // SDK value -> engine value; every SDK tool comes back unchanged.
  const std::vector<std::pair<int32_t, uint32_t>> table = {
      {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},
      {8, 8},   {9, 9},   {10, 10}, {11, 12}, {12, 13}, {13, 14}, {14, 15}, {15, 16},
      {16, 17}, {17, 18}, {18, 21}, {19, 22}, {20, 23}, {21, 11},
  };
  // Both directions are checked per row, so the table must stay one-to-one. SDK 21 goes to engine
  // 11 while SDK 11 goes to 12, and each still comes back to its own SDK value.
  for (const auto& [sdk, engine] : table) {
    EXPECT_EQ(toEngineToolType(static_cast<KelvoToolType>(sdk)), engine) << "sdk " << sdk;
    EXPECT_EQ(fromEngineToolType(engine), sdk) << "engine " << engine;
  }
  // SDK values outside 0..21 all become engine 1.
  for (int32_t outside : {22, 23, 100, -1, INT_MIN}) {
    EXPECT_EQ(toEngineToolType(static_cast<KelvoToolType>(outside)), 1u) << "sdk " << outside;
  }
  // Engine 19, 20 and 24 sit in the gaps around the table's engine values and are treated like
  // values beyond it.
  for (uint32_t outside : {19u, 20u, 24u, 1000u, UINT32_MAX}) {
    EXPECT_EQ(fromEngineToolType(outside), kToolSelect) << "engine " << outside;
  }
}

TEST(Conversions, FillTypes) {
  // Only the SDK-to-engine direction exists for fill types. SDK 3 and every out-of-range value
  // share engine 0.
  const std::vector<std::pair<int32_t, uint32_t>> table = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}, {INT_MAX, 0}};
  for (const auto& [sdk, engine] : table) {
    EXPECT_EQ(toEngineFillType(static_cast<KelvoFillType>(sdk)), engine) << "sdk " << sdk;
  }
}

TEST(Conversions, FontStylesBothWays) {
  // Engine font styles are bit values. SDK 3 maps to 0x3000, the two single bits together.
  const std::vector<std::pair<int32_t, uint32_t>> table = {{1, 0x2000}, {2, 0x1000}, {3, 0x3000}};
  for (const auto& [sdk, engine] : table) {
    EXPECT_EQ(toEngineFontStyle(static_cast<KelvoFontStyle>(sdk)), engine) << "sdk " << sdk;
    EXPECT_EQ(fromEngineFontStyle(engine), sdk) << "engine " << engine;
  }
  for (int32_t outside : {0, 4, -1}) {
    EXPECT_EQ(toEngineFontStyle(static_cast<KelvoFontStyle>(outside)), 0u) << "sdk " << outside;
  }
  // Engine 0, an unknown bit and small plain numbers all read back as kFontNormal.
  for (uint32_t outside : {0u, 0x4000u, 1u, 2u}) {
    EXPECT_EQ(fromEngineFontStyle(outside), kFontNormal) << "engine " << outside;
  }
}

TEST(Conversions, ScalingDocumentAndDownload) {
  const std::vector<std::pair<int32_t, uint32_t>> scaling = {{0, 0}, {1, 1}, {2, 2}, {3, 3},
                                                             {4, 4}, {5, 0}, {-1, 0}};
  for (const auto& [sdk, engine] : scaling) {
    EXPECT_EQ(toEngineScalingMode(static_cast<KelvoScalingMode>(sdk)), engine) << "sdk " << sdk;
  }
  // Engine document types 1 and 2 trade places. Every value outside 1..5 gives SDK 1.
  const std::vector<std::pair<uint32_t, int32_t>> documents = {{1, 2}, {2, 1}, {3, 3}, {4, 4},
                                                               {5, 5}, {0, 1}, {6, 1}, {UINT32_MAX, 1}};
  for (const auto& [engine, sdk] : documents) {
    EXPECT_EQ(fromEngineDocType(engine), sdk) << "engine " << engine;
  }
  // Download results from 2 upward, up to UINT32_MAX, all collapse to SDK 2.
  const std::vector<std::pair<uint32_t, int32_t>> downloads = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {UINT32_MAX, 2}};
  for (const auto& [engine, sdk] : downloads) {
    EXPECT_EQ(fromEngineDownloadResult(engine), sdk) << "engine " << engine;
  }
  EXPECT_TRUE(isOne(1));
  EXPECT_FALSE(isOne(0));
  EXPECT_FALSE(isOne(2));
}

TEST(Printers, RecordsAndColours) {
  // Floats print in shortest form, so 1.0f appears as "1".
  EXPECT_EQ(colorToString(0.5f, 1.0f, 0.0f, 0.25f), "{0.5,1,0,0.25}");
  EXPECT_EQ(wbConfigToString(WBConfig{"wb1", 1920, 1080}), "{ whiteboardId: wb1, width: 1920, height: 1080 }");
  // A null id prints as empty text, and the height prints unsigned: 4294967295, not -1.
  EXPECT_EQ(wbConfigToString(WBConfig{nullptr, 0, 4294967295u}),
            "{ whiteboardId: , width: 0, height: 4294967295 }");
  // The third field (7) does not appear in the text.
  EXPECT_EQ(annoConfigToString(AnnoConfig{nullptr, false, 7}), "{ annotationId: , recvMode: false }");
  EXPECT_EQ(annoConfigToString(AnnoConfig{"a", true, 0}), "{ annotationId: a, recvMode: true }");
}

// 5'999'999'999 ns is one nanosecond short of 6 s, so truncation gives 5999 ms and rounding would
// give 6000.
int64_t fixedSteadyNs() { return 5'999'999'999; }
int64_t fixedSystemUs() { return 1'700'000'000'123'456; }

TEST(Clock, InstalledSourcesAndElapsed) {
  // The returned source is reinstalled at the end of the test, otherwise later callers would keep
  // reading the fixed time.
  const KelvoClockSource previous = installClockSource({&fixedSteadyNs, &fixedSystemUs});
  EXPECT_EQ(nowSteadyMs(), 5999);  // the remainder is dropped
  EXPECT_EQ(nowSystemUs(), 1'700'000'000'123'456);
  installClockSource(previous);
  EXPECT_NE(nowSteadyMs(), 5999);
  // When the first argument exceeds the second, the result is 0 rather than a wrapped unsigned
  // difference.
  EXPECT_EQ(elapsedMs(10, 5), 0u);
  EXPECT_EQ(elapsedMs(5, 10), 5u);
  EXPECT_EQ(elapsedMs(7, 7), 0u);
}

}  // namespace
