#pragma once
// Fault injection for tests of the HTTP client.
namespace httpc::testhooks {

// While set, starting a transfer thread fails as when the system has no threads left.
void failThreadStart(bool fail);

}  // namespace httpc::testhooks
