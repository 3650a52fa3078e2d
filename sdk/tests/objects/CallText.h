// Text of a call and its arguments, for comparing what a stand-in received with what a test sent:
// call("setColor", 0.25f, 0.5f) is "setColor(0.25,0.5)". Texts print as themselves (null as
// "(null)"), other pointers as addresses, records field by field.
#pragma once

#include "signal/SignalAnswer.h"

#include <zorviwhiteboard/KelvoTypes.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace kelvo::testing {

inline std::string text(const char* value) { return value != nullptr ? value : "(null)"; }
inline std::string text(const std::string& value) { return "'" + value + "'"; }
inline std::string text(bool value) { return value ? "true" : "false"; }
// Any other pointer prints as its address, so two texts match only when the very same object was
// passed.
template <class T>
std::string text(T* pointer) {
  std::ostringstream out;
  out << static_cast<const void*>(pointer);
  return out.str();
}
// Enums print as their number through long long. Arithmetic values go through unary plus, so
// char-sized types print as numbers, not characters. Floats use the stream's default format, so
// 0.25f prints "0.25".
template <class T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
std::string text(T value) {
  std::ostringstream out;
  if constexpr (std::is_enum_v<T>) {
    out << static_cast<long long>(value);
  } else {
    out << +value;
  }
  return out.str();
}
// A function pointer cannot go through the pointer template's static_cast to const void*, so it is
// reinterpreted as void* first and then printed as an address.
inline std::string text(void (*callback)(void*, const char*)) { return text(reinterpret_cast<void*>(callback)); }
// Items are joined unquoted: {"m1", "m2"} prints "[m1,m2]". The text holds only "[" until the
// first item is added, so the size check puts a comma before every item except the first.
inline std::string text(const std::vector<std::string>& list) {
  std::string joined = "[";
  for (const std::string& item : list) {
    joined += (joined.size() > 1 ? "," : "") + item;
  }
  return joined + "]";
}
inline std::string text(const KelvoUserParam& user) {
  return "{" + text(user.appId) + "," + text(user.userId) + "," + text(user.userName) + "}";
}
inline std::string text(const KelvoStampParam& stamp) {
  return "{" + text(stamp.stampId) + "," + text(stamp.image) + "," + text(stamp.flag) + "}";
}
inline std::string text(const KelvoExtDocParam& doc) {
  return "{" + text(doc.name) + "," + text(doc.pages) + "," + text(doc.width) + "," + text(doc.height) + "}";
}
inline std::string text(const KelvoDocDesc& doc) {
  return "{" + text(doc.type) + "," + text(doc.name) + "," + text(doc.urls) + "," + text(doc.count) + "," +
         text(doc.extra) + "}";
}
// Serial, then channel, with no quotes: {12, "room"} prints "{12,room}".
inline std::string text(const SignalAnswer& answer) {
  return "{" + std::to_string(answer.serial) + "," + answer.channel + "}";
}
inline std::string text(SignalRequestKind kind) { return signalRequestKindName(kind); }
// A null exception prints "(null)"; otherwise its code and reason print in braces.
inline std::string text(const SignalException* exception) {
  return exception == nullptr ? "(null)" : "{" + text(exception->code) + "," + text(exception->reason) + "}";
}
inline std::string text(const std::vector<KelvoUserInfo>& users) {
  std::string joined = "[";
  for (const KelvoUserInfo& user : users) {
    joined += (joined.size() > 1 ? "," : "") + text(user.userId) + "/" + text(user.data);
  }
  return joined + "]";
}

// The fold appends each argument's text in order, with a comma before all but the first. With no
// arguments, joined stays empty, so call("undo") is "undo()".
template <class... Args>
std::string call(const std::string& name, const Args&... args) {
  std::string joined;
  ((joined += (joined.empty() ? "" : ",") + text(args)), ...);
  return name + "(" + joined + ")";
}

}  // namespace kelvo::testing
