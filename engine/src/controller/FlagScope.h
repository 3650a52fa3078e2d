// Sets a flag for the length of a scope: the controller's work-thread markers (a snapshot batch
// being unpacked, a dump being replayed) that the receive path reads.
#pragma once

class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};
