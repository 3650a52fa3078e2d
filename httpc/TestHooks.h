#pragma once
// Fault injection for tests of the HTTP client. Only the test build of the client
// (httpc_testhooks, compiled with ZV_HTTPC_TEST_HOOKS) has it; the library that ships does not.
namespace httpc::testhooks {

// While set, starting a transfer thread fails as when the system has no threads left.
void failThreadStart(bool fail);

}  // namespace httpc::testhooks
