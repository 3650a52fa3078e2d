// The fading vanishing-pen strokes: each shape with the time its fade started. A stroke fades from
// opaque to transparent over 4 s and expires 4.001 s after its fade started. A plain value: the
// input controller guards it with its vanishing-pen mutex.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class IOvShapeObj;

class VanishingPens {
public:
    static constexpr int64_t kLifetimeNs = 4'001'000'000;

    struct Fade {
        std::shared_ptr<IOvShapeObj> shape;
        float alpha;
    };
    struct Tick {
        std::vector<Fade> fading;                          // still shown, with their new alpha
        std::vector<std::shared_ptr<IOvShapeObj>> expired;  // taken out of the table
    };

    // Enters a shape, or restarts the fade of one already entered.
    void enter(std::shared_ptr<IOvShapeObj> shape, int64_t nowNs);
    // The alpha of every stroke still fading at nowNs; the expired ones leave the table.
    Tick tick(int64_t nowNs);
    bool empty() const { return pens_.empty(); }
    // 1 − elapsed / 4000 ms, the elapsed time in whole milliseconds.
    static float alphaAfter(int64_t elapsedNs);

private:
    std::map<std::shared_ptr<IOvShapeObj>, int64_t> pens_;
};
