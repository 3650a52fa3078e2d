/*
 * Hands out held download requests in the order they were held. hold appends to a queue, and
 * complete takes up to count entries from its front. Each taken entry gets its success callback
 * with bytesFor's answer when the address is under the picture host, and its failure callback
 * otherwise. bytesFor keeps one result per address, so repeated asks get the same bytes.
 */
#include "controller/tests/HeldDownloads.h"

#include <map>
#include <memory>

#include "resources/tests/TestImages.h"

namespace convergetest {

namespace {

const std::string kPictureHost = "https://pictures.test/";
const std::string kGarbled = "garbled";

bool servedHere(const std::string& url) { return url.rfind(kPictureHost, 0) == 0; }

// Only reached after servedHere has matched, through the && in answersPicture, so the URL is at
// least as long as the host prefix and compare's start position is in range.
bool garbled(const std::string& url) { return url.compare(kPictureHost.size(), kGarbled.size(), kGarbled) == 0; }

// A PNG of a size and colour taken from the address, made once per address.
std::vector<uint8_t> makePicture(const std::string& url) {
    const size_t hash = std::hash<std::string>{}(url);
    // Sizes come from the address's hash: width is 2 to 10 and height 2 to 8. For a hash of 100,
    // width is 2 + 100 % 9 = 3 and height is 2 + (11 % 7) = 6.
    const int width = 2 + static_cast<int>(hash % 9);
    const int height = 2 + static_cast<int>((hash / 9) % 7);
    zvtest::Rgba image(width, height);
    image.fill(0, 0, width, height, static_cast<uint32_t>(hash) | 0xffu);
    // One directory serves every encode for the whole run.
    static zvtest::TempDir dir;
    return zvtest::encodePng(dir, image);
}

}  // namespace

void HeldDownloads::hold(const std::string& url, Success onSuccess, Failure onFail) {
    held_.push_back({url, std::move(onSuccess), std::move(onFail)});
}

bool HeldDownloads::answersPicture(const std::string& url) { return servedHere(url) && !garbled(url); }

const std::vector<uint8_t>& HeldDownloads::bytesFor(const std::string& url) {
    // Never emptied, and std::map nodes do not move, so the returned references stay valid for the
    // rest of the program.
    static std::map<std::string, std::vector<uint8_t>> made;
    auto it = made.find(url);
    if (it != made.end()) return it->second;
    std::vector<uint8_t> bytes;
    if (answersPicture(url)) {
        bytes = makePicture(url);
    } else {
        const std::string text = "not a picture: " + url;
        bytes.assign(text.begin(), text.end());
    }
    return made.emplace(url, std::move(bytes)).first->second;
}

size_t HeldDownloads::complete(size_t count) {
    // A completion may ask for more downloads; those join the queue behind the ones taken here.
    std::deque<Held> now;
    for (size_t i = 0; i < count && !held_.empty(); ++i) {
        now.push_back(std::move(held_.front()));
        held_.pop_front();
    }
    for (Held& h : now) {
        if (servedHere(h.url)) {
            h.onSuccess(bytesFor(h.url));
        } else {
            h.onFail("Could not resolve host");
        }
    }
    return now.size();
}

size_t HeldDownloads::completeAll() {
    size_t done = 0;
    while (!held_.empty()) done += complete(held_.size());
    return done;
}

}  // namespace convergetest
