#include "engine/KelvoTeardownThreads.h"

#include "common/KelvoCallOut.h"
#include "common/KelvoLog.h"
#include "common/KelvoProcessExit.h"
#include "evloop/Trace.h"
#include "foundation/ExitWait.h"
#include "gray/KelvoGrayConfig.h"
#include "log/KelvoLogManager.h"
#include "session/KelvoLoopThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

enum class Step {
  kLibraryWork,         // step 1 runs
  kJoiningHostThreads,  // step 2 runs: may wait for a host callback
  kReleasing,           // step 3 runs
  kDone,                // finished; the thread ends at once
  kKeptAtExit,          // left undone because the process exits
};

struct Entry {
  KelvoTeardownThreads::Teardown teardown;
  Step step = Step::kLibraryWork;
  std::thread thread;
};

// The teardowns handed off, under one mutex; changed is notified at every step. Never destroyed:
// a teardown (or the thread it joins) may still run while the process exits.
struct Teardowns {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::shared_ptr<Entry>> entries;
};

Teardowns& teardowns() {
  static auto* all = new Teardowns();
  return *all;
}


void logFailure(const char* what, const char* detail) noexcept {
  if (KelvoProcessExit::begun()) {
    return;  // the log's statics are being destroyed
  }
  try {
    KELVO_LOG(LS_ERROR) << "KelvoTeardownThreads: " << what << ": " << detail;
  } catch (...) {
  }
}

void runStep(const std::function<void()>& step) noexcept {
  if (!step) {
    return;
  }
  try {
    step();
  } catch (const std::exception& error) {
    logFailure("a teardown failed", error.what());
  } catch (...) {
    logFailure("a teardown failed", "unknown exception");
  }
}

void enter(Entry& entry, Step step) {
  Teardowns& all = teardowns();
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    entry.step = step;
  }
  all.changed.notify_all();
}

// Moves the entry on to step unless the process has begun to exit: then the statics are being
// destroyed, so nothing more is done or written; the entry keeps what the teardown holds, and
// nobody will join this thread. False in that case.
bool goOn(Entry& entry, Step step) {
  Teardowns& all = teardowns();
  {
    std::lock_guard<std::mutex> lock(all.mutex);
    if (KelvoProcessExit::begun()) {
      entry.step = Step::kKeptAtExit;
      entry.thread.detach();
      return false;
    }
    entry.step = step;
  }
  all.changed.notify_all();
  return true;
}

void runTeardown(Entry& entry) noexcept {
  tOnTeardownThread = true;
  // A process that began to exit before this started (a host that called exit inside a callback,
  // where the exit wait does not wait) gets nothing done either.
  if (!goOn(entry, Step::kLibraryWork)) {
    return;
  }
  runStep(entry.teardown.libraryWork);
  enter(entry, Step::kJoiningHostThreads);
  runStep(entry.teardown.joinHostThreads);
  // The exit wait may have let the process go on while this waited for a host callback.
  if (!goOn(entry, Step::kReleasing)) {
    return;
  }
  runStep(entry.teardown.release);
  enter(entry, Step::kDone);
}

// The entries whose teardown has finished, taken out of the list (their threads end at once).
std::vector<std::shared_ptr<Entry>> takeFinished() {
  std::vector<std::shared_ptr<Entry>> finished;
  Teardowns& all = teardowns();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto split =
      std::stable_partition(all.entries.begin(), all.entries.end(),
                            [](const std::shared_ptr<Entry>& entry) { return entry->step != Step::kDone; });
  finished.assign(split, all.entries.end());
  all.entries.erase(split, all.entries.end());
  return finished;
}

// At exit: waits until every teardown has finished or is joining the threads that may be inside
// a host callback, then marks the process as exiting and joins the threads of the finished ones.
// On a library thread (a host that calls exit from inside a callback) it only marks it: the wait
// could be for this very thread.
void waitAtExit() {
  Teardowns& all = teardowns();
  try {
    if (!KelvoTeardownThreads::onLibraryThread() && !tOnTeardownThread) {
      {
        std::unique_lock<std::mutex> lock(all.mutex);
        all.changed.wait(lock, [&all] {
          return std::all_of(all.entries.begin(), all.entries.end(), [](const std::shared_ptr<Entry>& entry) {
            return entry->step != Step::kLibraryWork && entry->step != Step::kReleasing;
          });
        });
        KelvoProcessExit::markBegun();
      }
      for (const std::shared_ptr<Entry>& finished : takeFinished()) {
        finished->thread.join();
      }
    } else {
      std::lock_guard<std::mutex> lock(all.mutex);
      KelvoProcessExit::markBegun();
    }
  } catch (const std::exception&) {
    KelvoProcessExit::markBegun();  // nothing leaves an exit function
  }
  // A loop thread still inside a host callback writes the event loop's "stopped" line when it
  // leaves; not while the process's output is being closed.
  evloop::setTraceLevel(evloop::kTraceNone);
}

// The statics with destructors that a teardown uses (the log manager, the gray values), made before
// the exit wait is registered, so exit destroys them only after the wait. The engine's own are
// never destroyed.
void makeTeardownStatics() {
  KelvoLogManager::instance();
  KelvoGrayConfig::instance();
}

// Registered at the first hand-off and again only after a platform library made its statics
// (orvane::ExitWait), never once per teardown.
orvane::ExitWait& exitWait() {
  static auto* wait = new orvane::ExitWait(waitAtExit, makeTeardownStatics);
  return *wait;
}

}  // namespace

bool KelvoTeardownThreads::onLibraryThread() { return KelvoLoopThread::onLoopThread() || KelvoCallOut::active(); }

bool KelvoTeardownThreads::handOff(Teardown teardown) noexcept {
  try {
    // Threads of earlier teardowns that are over are joined here, so they do not pile up in a host
    // that ends every engine from a callback.
    for (const std::shared_ptr<Entry>& finished : takeFinished()) {
      finished->thread.join();
    }
    if (!exitWait().arm()) {
      logFailure("no exit wait for the teardowns", "atexit refused");
    }
    auto entry = std::make_shared<Entry>();
    entry->teardown = std::move(teardown);
    Teardowns& all = teardowns();
    std::lock_guard<std::mutex> lock(all.mutex);
    if (KelvoProcessExit::begun()) {
      // A host that destroys an engine while the process exits: the statics are going, so the
      // engine is kept as it is (the entry holds it).
      entry->step = Step::kKeptAtExit;
      all.entries.push_back(std::move(entry));
      return true;
    }
    entry->thread = std::thread([entry] { runTeardown(*entry); });
    all.entries.push_back(std::move(entry));
    return true;
  } catch (const std::exception& error) {
    logFailure("no thread for a teardown", error.what());
  }
  return false;
}

void KelvoTeardownThreads::waitAll() noexcept {
  if (tOnTeardownThread) {
    return;
  }
  Teardowns& all = teardowns();
  try {
    for (;;) {
      std::vector<std::shared_ptr<Entry>> started;
      {
        std::lock_guard<std::mutex> lock(all.mutex);
        started.swap(all.entries);
      }
      if (started.empty()) {
        return;
      }
      for (const std::shared_ptr<Entry>& entry : started) {
        if (entry->thread.joinable()) {
          entry->thread.join();
        }
      }
    }
  } catch (const std::exception& error) {
    logFailure("a teardown thread could not be joined", error.what());
  }
}

size_t KelvoTeardownThreads::exitWaitRegistrations() { return exitWait().registrations(); }

}  // namespace kelvo
