// Statistics records in short form for table tests: "event/module/code" per record.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace kelvo::testing {

// The event name of each record a sender kept (its records()), with its module and code.
template <class Sender>
std::vector<std::string> statsSummary(Sender& stats) {
  std::vector<std::string> out;
  const std::regex event(R"re("code":(-?\d+).*"event":"([a-z_0-9]+)".*"module":"([a-z]+)")re");
  for (const std::string& record : stats.records()) {
    std::smatch m;
    if (std::regex_search(record, m, event)) {
      out.push_back(m[2].str() + "/" + m[3].str() + "/" + m[1].str());
    } else {
      out.push_back("unparsed: " + record);
    }
  }
  return out;
}

}  // namespace kelvo::testing
