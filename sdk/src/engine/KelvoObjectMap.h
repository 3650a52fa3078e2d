// The whiteboard or annotation objects of one SDK engine by id, under the map's own mutex. An
// object is made outside the mutex: its id is reserved, the object built (which starts its
// session's threads and makes its engine) and then published. Lookups of other ids, and the push
// routing by channel, never wait for a build; a second create of an id being built waits for that
// build and returns its object.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kelvo {

template <class Object>
class KelvoObjectMap {
 public:
  using Map = std::map<std::string, std::shared_ptr<Object>>;

  // The object under id, made with make() when there is none (a null result stores nothing). An
  // exception from make() frees the id and goes on to the caller.
  template <class Make>
  Object* createOrGet(const std::string& id, Make make) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      const auto found = objects_.find(id);
      if (found != objects_.end() && found->second != nullptr) {
        return found->second.get();
      }
      if (building_.count(id) == 0) {
        break;
      }
      built_.wait(lock);
    }
    building_.insert(id);
    lock.unlock();
    std::shared_ptr<Object> made;
    try {
      made = make();
    } catch (...) {
      publish(id, nullptr);
      throw;
    }
    publish(id, made);
    return made.get();
  }

  // The object under id, or null (also while it is being built).
  std::shared_ptr<Object> find(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = objects_.find(id);
    return found != objects_.end() ? found->second : nullptr;
  }

  // The id of the first object, in id order, for which matches() holds; called under the mutex.
  template <class Matches>
  bool findId(Matches matches, std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, object] : objects_) {
      if (object != nullptr && matches(*object)) {
        id = key;
        return true;
      }
    }
    return false;
  }

  // Every object, copied out under the mutex (the caller calls them outside it).
  std::vector<std::shared_ptr<Object>> all() {
    std::vector<std::shared_ptr<Object>> objects;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [id, object] : objects_) {
      if (object != nullptr) {
        objects.push_back(object);
      }
    }
    return objects;
  }

  // Every object, taken out of the map; they go when the caller lets go of the result (outside
  // the mutex, since an object's teardown waits for its threads).
  Map takeAll() {
    Map taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(objects_);
    return taken;
  }

 private:
  void publish(const std::string& id, std::shared_ptr<Object> made) {
    std::lock_guard<std::mutex> lock(mutex_);
    building_.erase(id);
    if (made != nullptr) {
      objects_[id] = std::move(made);
    }
    built_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable built_;
  Map objects_;
  std::set<std::string> building_;
};

}  // namespace kelvo
