// Where KelvoStats hands its records: the signalling adaptor's event-tracking request of the
// session that owns the statistics (the session passes its channel id with every record).
#pragma once

#include <string>

namespace kelvo {

class IKelvoStatsSender {
public:
    virtual ~IKelvoStatsSender() = default;
    // One record text; the result is the adaptor's (0 when the channel took it).
    virtual int sendEventTracking(const std::string& channelId, const std::string& log) = 0;
};

}  // namespace kelvo
