#include "engine/KelvoTeardownThreads.h"

#include "common/KelvoCallOut.h"
#include "common/KelvoLog.h"
#include "gray/KelvoGrayConfig.h"
#include "log/KelvoLogManager.h"
#include "session/KelvoLoopThread.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo {

namespace {

thread_local bool tOnTeardownThread = false;

struct TeardownThread {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

std::mutex gThreadsMutex;
std::once_flag gExitWaitOnce;
std::atomic<size_t> gExitWaitRegistrations{0};

// Never destroyed: a teardown may still run while the process exits.
std::vector<TeardownThread>& teardownThreads() {
  static auto* threads = new std::vector<TeardownThread>();
  return *threads;
}

void logFailure(const char* what, const char* detail) noexcept {
  try {
    KELVO_LOG(LS_ERROR) << "KelvoTeardownThreads: " << what << ": " << detail;
  } catch (...) {
  }
}

void runTeardown(const std::function<void()>& teardown, std::atomic<bool>& done) noexcept {
  tOnTeardownThread = true;
  try {
    teardown();
  } catch (const std::exception& error) {
    logFailure("a teardown failed", error.what());
  } catch (...) {
    logFailure("a teardown failed", "unknown exception");
  }
  done = true;
}

// The threads whose teardown has finished, taken out of the list (they end at once).
std::vector<TeardownThread> takeFinished() {
  std::vector<TeardownThread> finished;
  std::lock_guard<std::mutex> lock(gThreadsMutex);
  auto& threads = teardownThreads();
  for (auto it = threads.begin(); it != threads.end();) {
    if (*it->done) {
      finished.push_back(std::move(*it));
      it = threads.erase(it);
    } else {
      ++it;
    }
  }
  return finished;
}

// At exit: the teardowns handed off so far end first. Not on a thread a teardown waits for (a host
// that calls exit from inside a callback): that wait would never end.
void waitAtExit() {
  if (!KelvoTeardownThreads::onLibraryThread()) {
    KelvoTeardownThreads::waitAll();
  }
}

// The exit wait, registered once for the process. Exit runs the atexit functions and the
// destructors of statics in the reverse order of their registration, so the statics with
// destructors that a teardown uses (the log manager, the gray values) are made first: they are
// destroyed only after the wait.
void registerExitWait() {
  KelvoLogManager::instance();
  KelvoGrayConfig::instance();
  ++gExitWaitRegistrations;
  if (std::atexit(waitAtExit) != 0) {
    logFailure("no exit wait for the teardowns", "atexit refused");
  }
}

}  // namespace

bool KelvoTeardownThreads::onLibraryThread() { return KelvoLoopThread::onLoopThread() || KelvoCallOut::active(); }

bool KelvoTeardownThreads::handOff(std::function<void()> teardown) noexcept {
  try {
    // Threads of earlier teardowns that are over are joined here, so they do not pile up in a host
    // that ends every engine from a callback.
    for (TeardownThread& finished : takeFinished()) {
      finished.thread.join();
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    {
      std::lock_guard<std::mutex> lock(gThreadsMutex);
      teardownThreads().push_back(
          {std::thread([teardown = std::move(teardown), done] { runTeardown(teardown, *done); }), done});
    }
    std::call_once(gExitWaitOnce, registerExitWait);
    return true;
  } catch (const std::exception& error) {
    logFailure("no thread for a teardown", error.what());
  }
  return false;
}

size_t KelvoTeardownThreads::exitWaitRegistrations() { return gExitWaitRegistrations; }

void KelvoTeardownThreads::waitAll() noexcept {
  if (tOnTeardownThread) {
    return;
  }
  try {
    for (;;) {
      std::vector<TeardownThread> started;
      {
        std::lock_guard<std::mutex> lock(gThreadsMutex);
        started.swap(teardownThreads());
      }
      if (started.empty()) {
        return;
      }
      for (TeardownThread& entry : started) {
        entry.thread.join();
      }
    }
  } catch (const std::exception& error) {
    logFailure("a teardown thread could not be joined", error.what());
  }
}

}  // namespace kelvo
