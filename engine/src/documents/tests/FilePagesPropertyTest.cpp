// Long random sequences of page operations on several documents keep the page model consistent.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "documents/OrvaneWbFileManager.h"
#include "foundation/TextForms.h"

namespace {

// One document under test, with every sequence number it must never hand out again; takeNextSeq
// results are checked against this set.
struct Tracked {
    std::shared_ptr<OrvaneWbFile> file;
    std::set<uint32_t> usedSeqs;  // issued locally or seen in a listed id
};

// Returns N for an id of the form fileId-N and 0 for any other form. At most nine digits keep n
// within uint32_t. Example: fileId a-1 and id a-1-12 give 12, while a-1-x gives 0.
uint32_t seqOf(const std::string& fileId, const std::string& id) {
    const std::string prefix = fileId + "-";
    if (id.rfind(prefix, 0) != 0 || id.size() == prefix.size() || id.size() - prefix.size() > 9) return 0;
    uint32_t n = 0;
    for (size_t i = prefix.size(); i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') return 0;
        n = n * 10 + static_cast<uint32_t>(id[i] - '0');
    }
    return n;
}

// Checked after every step: at least one page, a count matching the list, unique ids, and a
// current number within 1..count that names the current id.
void checkInvariants(const Tracked& t) {
    const auto ids = t.file->getPageIds();
    ASSERT_FALSE(ids.empty());
    ASSERT_EQ(t.file->getPageCount(), ids.size());
    ASSERT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "ids unique";
    const uint32_t num = t.file->getCurPageNum();
    ASSERT_GE(num, 1u);
    ASSERT_LE(num, ids.size());
    ASSERT_EQ(ids[num - 1], t.file->getCurPageId());
    for (const auto& id : ids) {
        const uint32_t seq = seqOf(t.file->fileId, id);
        if (seq != 0) {
            // An own page listed at or above maxSeq would let a later takeNextSeq hand out an id
            // that is already in the list.
            ASSERT_LT(seq, t.file->getMaxSeq()) << id;
        }
    }
}

void randomStep(Tracked& t, std::mt19937& rng) {
    // Uniform index in 0..n-1. n is never zero here, because checkInvariants keeps the id list
    // non-empty.
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    OrvaneWbFile& f = *t.file;
    const auto ids = f.getPageIds();
    // Cases 0 to 3 each take one of seven outcomes and the default takes three, so received lists
    // are the most frequent step.
    switch (pick(7)) {
        case 0: {  // a local page
            const uint32_t seq = f.takeNextSeq();
            ASSERT_NE(seq, 0u);
            ASSERT_EQ(t.usedSeqs.count(seq), 0u) << "sequence " << seq << " reused";
            t.usedSeqs.insert(seq);
            // The index reaches up to two past the end, which exercises appending. Half of the
            // inserts also select the new page.
            f.addPage(static_cast<uint32_t>(pick(ids.size() + 3)), orvane::toPageID(f.fileId, seq), pick(2) == 0);
            break;
        }
        // One call in four names an unknown id, so the refusal paths must leave the state intact.
        case 1: f.delPage(pick(4) == 0 ? "nope" : ids[pick(ids.size())], pick(2) == 0); break;
        case 2: f.selectPage(pick(4) == 0 ? "nope" : ids[pick(ids.size())]); break;
        // Values 0..59 are often below the current counter. Lowering the counter would make
        // takeNextSeq repeat a number already in usedSeqs.
        case 3: f.mergeMaxSeq(static_cast<uint32_t>(pick(60))); break;
        default: {  // a received list: some known ids, some new ones, sometimes broken
            std::vector<std::string> list;
            const size_t n = pick(6);
            for (size_t i = 0; i < n; ++i) {
                if (pick(2) == 0) {
                    list.push_back(ids[pick(ids.size())]);
                } else {
                    // New ids take numbers 1..80, which may exceed maxSeq, so an accepted list
                    // must raise the counter past them.
                    list.push_back(orvane::toPageID(f.fileId, static_cast<uint32_t>(1 + pick(80))));
                }
            }
            // An empty id, like a repeated pick, can make syncPage refuse the list. Only the
            // numbers of an accepted list go into usedSeqs.
            if (pick(10) == 0) list.push_back("");
            // The named current id is sometimes absent from the list, which exercises the fallback
            // choice of current page.
            const std::string current = list.empty() || pick(4) == 0 ? "missing" : list[pick(list.size())];
            if (f.syncPage(list, current) == 0) {
                // seqOf gives 0 for foreign ids, so 0 can enter the set. This is harmless because
                // takeNextSeq is asserted never to return 0.
                for (const auto& id : list) t.usedSeqs.insert(seqOf(f.fileId, id));
            }
            break;
        }
    }
}

TEST(FilePagesProperty, RandomPageOperationsKeepTheInvariants) {
    // Twenty fixed seeds make every failure reproducible; the failure message names the seed, the
    // step and the document.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        OrvaneWbFileManager m;
        std::vector<Tracked> docs;
        // The dashed id a-1 produces own page ids such as a-1-3, whose parsing must start after
        // the whole fileId and its dash.
        for (const std::string id : {"doc0", "a-1", "b"}) {
            Tracked t{m.addDocFile(id, id, "", {}), {}};
            const uint32_t first = t.file->takeNextSeq();
            t.usedSeqs.insert(first);
            t.file->setFirstPage(orvane::toPageID(id, first));
            docs.push_back(std::move(t));
        }
        for (int i = 0; i < 2000; ++i) {
            Tracked& t = docs[std::uniform_int_distribution<size_t>(0, docs.size() - 1)(rng)];
            randomStep(t, rng);
            checkInvariants(t);
            // ASSERTs inside the helpers return only from the helper, so a fatal failure is
            // detected here and the run stops.
            if (HasFatalFailure()) {
                ADD_FAILURE() << "seed " << seed << " step " << i << " doc " << t.file->fileId;
                return;
            }
        }
    }
}

}  // namespace
