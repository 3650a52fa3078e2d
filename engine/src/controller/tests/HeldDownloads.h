// The downloads one participant asked for, held until the run's schedule completes them. Nothing is
// fetched: an address under https://pictures.test/ answers with a small PNG made for that address
// (the same bytes on every participant), one whose name starts with "garbled" with bytes that are no
// picture, and every other address (https://pictures.invalid/...) with a failure. Completions run
// on the calling thread, as the engine's work thread runs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace convergetest {

class HeldDownloads {
public:
    using Success = std::function<int(const std::vector<uint8_t>&)>;
    using Failure = std::function<int(const std::string&)>;

    void hold(const std::string& url, Success onSuccess, Failure onFail);
    size_t size() const { return held_.size(); }
    // Completes the oldest `count` downloads held now (fewer when fewer are held); downloads asked
    // for while they complete wait for a later call. Returns how many were completed.
    size_t complete(size_t count);
    // Completes downloads until none is held, those asked for meanwhile included.
    size_t completeAll();

    // Whether the address answers with a picture.
    static bool answersPicture(const std::string& url);
    // What the address answers with when it answers with bytes: its PNG, or bytes that are no picture.
    static const std::vector<uint8_t>& bytesFor(const std::string& url);

private:
    struct Held {
        std::string url;
        Success onSuccess;
        Failure onFail;
    };
    std::deque<Held> held_;
};

}  // namespace convergetest
