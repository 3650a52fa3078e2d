// The process-wide gray configuration: feature switches and values the host sets by key. Two
// maps (bool and string values) that only grow, behind one mutex; readers give their default for
// a key that was never set. Keys nobody reads are stored and ignored.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace kelvo {

// Keys read by the SDK.
inline constexpr const char* kGraySequenceCheckInterval = "kelvo_push_sequence_check_interval";
inline constexpr const char* kGrayMaxDrawDuration = "kelvo_max_draw_duration";
inline constexpr const char* kGrayMaxDrawPointNum = "kelvo_max_draw_point_num";
inline constexpr const char* kGraySignalNewApi = "signal_new_api";
inline constexpr const char* kGrayTavrix = "tavrix";

class KelvoGrayConfig {
 public:
  static KelvoGrayConfig& instance();

  void setBoolValue(const std::string& key, bool value);
  void setStringValue(const std::string& key, const std::string& value);
  bool getBoolValue(const std::string& key, bool defaultValue);
  std::string getStringValue(const std::string& key, const std::string& defaultValue);

 private:
  KelvoGrayConfig() = default;

  std::mutex mutex_;
  std::map<std::string, bool> boolValues_;
  std::map<std::string, std::string> stringValues_;
};

// The text as a decimal int read the way stream extraction reads it (leading blanks, optional
// sign, digits up to the first other character); defaultValue when that fails or overflows.
int toIntOrDefault(const std::string& text, int defaultValue);

// The host's updates: -3 for a null or empty key (or, for strings, value); otherwise the value
// is stored, keys containing "kelvo_orvane_" or "tavrix" also go to the engine's store, and 0.
int updateGrayStringValue(const char* key, const char* value);
int updateGrayBoolValue(const char* key, bool value);

}  // namespace kelvo
