// The guard around every exported function and public interface method: an exception from the
// body (a thread or file descriptor the process cannot get, memory) becomes an error line and the
// method's documented failure result (null, a negative code), never an exception in the host.
//   return guardApi("createWhiteboard", static_cast<IKelvoWhiteboard*>(nullptr), [&] { ... });
#pragma once

#include "common/KelvoLog.h"

#include <zorviwhiteboard/KelvoTypes.h>

#include <exception>
#include <utility>

namespace kelvo {

inline void logApiFailure(const char* name, const char* what) noexcept {
  try {
    KELVO_LOG(LS_ERROR) << name << " failed: " << what;
  } catch (...) {
  }
}

// Runs body; on an exception logs it and gives fallback().
template <class Fallback, class Body>
auto guardApiOr(const char* name, Fallback&& fallback, Body&& body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& error) {
    logApiFailure(name, error.what());
  } catch (...) {
    logApiFailure(name, "an unknown exception");
  }
  return fallback();
}

// Runs body; on an exception logs it and gives failed.
template <class Result, class Body>
Result guardApi(const char* name, Result failed, Body&& body) noexcept {
  return guardApiOr(name, [&failed] { return failed; }, std::forward<Body>(body));
}

// For a body that answers a result code: kKelvoFailed on an exception.
template <class Body>
int guardApiCode(const char* name, Body&& body) noexcept {
  return guardApi(name, static_cast<int>(kKelvoFailed), std::forward<Body>(body));
}

// For a body without a result.
template <class Body>
void guardApiVoid(const char* name, Body&& body) noexcept {
  guardApiOr(name, [] {}, std::forward<Body>(body));
}

}  // namespace kelvo
