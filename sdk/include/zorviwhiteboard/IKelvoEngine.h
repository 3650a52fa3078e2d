// The SDK engine: one per participant of a channel. It owns the whiteboard and annotation objects
// it makes, each kept by its id until the engine is destroyed. Several engines may exist at once;
// they share only the process-wide logging, gray configuration and view maps.
//
// Pushes are routed by channel id alone, annotations first: when an annotation and a whiteboard of
// one engine join the same channel, every push of that channel reaches the annotation only (the
// session that joins second writes a warning line). Each participant of a channel therefore needs
// an engine of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IKelvoObjects.h"
#include "IKelvoSignalChannel.h"
#include "KelvoTypes.h"

namespace kelvo {

class IKelvoEngine {
 public:
  // Sets the channel that carries this engine's requests and registers the engine's sink with
  // it; the sink is withdrawn from a channel this call replaces while that channel still holds it
  // (a channel handed to another engine keeps that engine's sink). Returns once no request is
  // inside the replaced channel or will enter it, so the host may free it then; a request on the
  // calling thread itself is not waited for. 0 (-1 only when the process is out of memory).
  virtual int setSignalChannel(IKelvoSignalChannel* channel) = 0;
  // Directory of the resource cache shared by all objects of this engine: 0; -3 for null.
  virtual int setCachePath(const char* path) = 0;
  // The object with the config's id, made on first use (later sizes are ignored); null for a
  // null or empty id, an id that is not UTF-8, or when the process cannot make it (no thread).
  virtual IKelvoWhiteboard* createWhiteboard(WBConfig config) = 0;
  virtual IKelvoAnnotation* createAnnotation(AnnoConfig config) = 0;
  // The object with that id, or null.
  virtual IKelvoWhiteboard* getWhiteboard(const char* whiteboardId) = 0;
  virtual IKelvoAnnotation* getAnnotation(const char* annotationId) = 0;
  virtual ~IKelvoEngine() {}

  // Any thread. create returns null only when the process cannot make an engine.
  static IKelvoEngine* create();
  // Withdraws the sink (while the channel still holds it), destroys the engine and its objects and
  // sets the variable to null; the variable may hold null. Do not call the engine from other
  // threads meanwhile. Always 0.
  // It may be called from inside any callback of the engine's objects (for example onLeaveResult
  // after leave, or onWndCreated) and from inside a call the library makes to the host's channel or
  // view proxy: it then cuts the engine off from the host at once (no request is inside the
  // channel when it returns, no callback of the engine starts afterwards, the view proxy is no
  // longer called), returns, and the rest of the teardown runs on a thread of the library. A
  // destroy waits only for its own engine.
  // After such a destroy the callback may return at once, or block (wait for the host's UI
  // thread, say): the process's exit does not wait for a host callback. So what the callback
  // still uses once it has let main return must outlive the host's statics (a latch it opens:
  // notify under the latch's lock, so the waiter goes on only after the opener is done with it).
  // It must not call the destroyed engine or its objects (nor may a callback of that engine
  // still running on another thread), and once the process has begun to exit (main returned,
  // exit called) it must not call the library at all. The process's exit waits for the library's
  // own part of the teardown (stopping the engine's threads, freeing its windows, views and
  // caches), and so for a call to the host's channel or view proxy that a thread of the library
  // is still making: that thread goes on with the engine once the call returns. For the same
  // reason it waits for an onWndCreated or onWndDestroyed callback still running, since the
  // engine's work thread waits for the host to return from those two. What is left of a
  // teardown still waiting for a callback when the process exits is not freed.
  static int destroy(IKelvoEngine*& engine);
  static const char* getSdkVersion();
  // Levels outside 0..6 are clamped. dir null or empty keeps the earlier directory (none at
  // first: no log files); maxSize 0 keeps the earlier size budget. Always 0.
  static int configLogging(LogLevel level, const char* dir, size_t maxSize);
  // Gray configuration: process-wide, never reset; set values before creating the engines and
  // objects that read them. -3 for a null or empty key (or string value), else 0.
  static int updateGrayConfigStringValue(const char* key, const char* value);
  static int updateGrayConfigBoolValue(const char* key, bool value);
};

}  // namespace kelvo
