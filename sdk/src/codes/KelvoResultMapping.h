// The engine's int results in the SDK's result codes (KelvoResult).
#pragma once

namespace kelvo {

// Exact values only: 0 and 101 are success; every code not in the table is -1.
int mapEngineResult(int engineCode);

}  // namespace kelvo
