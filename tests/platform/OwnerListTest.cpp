/*
 * Checks COwnerList by making the same change to it and to a std::vector of unique_ptr, then
 * comparing what the two hold. Each case runs from lists of zero to three objects, built afresh
 * for every run. The owned objects share one static count of the living, so an object lost or
 * destroyed twice shows even where the values agree. A second test looks at where the list keeps
 * its pointers.
 */
#include "platform/OwnerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// An owned object that counts the living ones, and may own a list of its own.
struct SOwned
{
    // Objects in a nested children list count here too, and the count must be back at 0 before the
    // next run for its figures to hold.
    static inline int alive = 0;
    int value;
    COwnerList<SOwned> children;
    explicit SOwned(int v) : value(v) { ++alive; }
    ~SOwned() { --alive; }
};

using List = COwnerList<SOwned>;
using Vector = std::vector<std::unique_ptr<SOwned>>;

template <class L> std::vector<int> Values(const L& list)
{
    std::vector<int> out;
    // A null entry becomes -1, a value no object here is given, so a null kept in the wrong place
    // shows up as a difference.
    for (const auto& p : list)
        out.push_back(p ? p->value : -1);
    return out;
}

template <class L> void Fill(L& list, int count, int first = 1)
{
    for (int i = 0; i < count; ++i)
        list.push_back(std::make_unique<SOwned>(first + i));
}

// Every change a list of owned units meets, made to the list and to a vector
// alike from lists of none, one, two and three objects (inside the list, and
// in one heap block): the objects, their order and the living count agree.
TEST(OwnerList, ChangesAsAVectorOfOwnedObjects)
{
    struct SCase
    {
        const char* name;
        std::function<void(List&)> onList;
        std::function<void(Vector&)> onVector;
    };
    // The generic change is compiled once for each container, so it may use only calls that both
    // offer. It is captured by copy because the stored functions outlive this call.
    auto both = [](const char* name, auto change) {
        return SCase{name, [change](List& l) { change(l); }, [change](Vector& v) { change(v); }};
    };
    const std::vector<SCase> cases = {
        both("push", [](auto& l) { l.push_back(std::make_unique<SOwned>(7)); }),
        both("emplace", [](auto& l) { l.emplace_back(new SOwned(8)); }),
        both("push a null", [](auto& l) { l.push_back(nullptr); }),
        both("insert first", [](auto& l) { l.insert(l.begin(), std::make_unique<SOwned>(9)); }),
        both("insert last", [](auto& l) { l.insert(l.end(), std::make_unique<SOwned>(9)); }),
        both("insert two in the middle",
             [](auto& l) {
                 Vector more;
                 Fill(more, 2, 20);
                 // From 1, 2, 3 the position is 3 / 2 = 1, giving 1, 20, 21, 2, 3. The move
                 // iterators are needed because a unique_ptr cannot be copied.
                 l.insert(l.begin() + long(l.size() / 2), std::make_move_iterator(more.begin()),
                          std::make_move_iterator(more.end()));
             }),
        both("erase first", [](auto& l) { if (!l.empty()) l.erase(l.begin()); }),
        both("erase last", [](auto& l) { if (!l.empty()) l.erase(l.end() - 1); }),
        both("erase all", [](auto& l) { l.erase(l.begin(), l.end()); }),
        both("erase none", [](auto& l) { l.erase(l.begin(), l.begin()); }),
        both("pop", [](auto& l) { if (!l.empty()) l.pop_back(); }),
        both("clear and push", [](auto& l) { l.clear(); l.push_back(std::make_unique<SOwned>(5)); }),
        both("take the first out", [](auto& l) { if (!l.empty()) { auto kept = std::move(l.front()); l.erase(l.begin()); } }),
        both("reserve", [](auto& l) { l.reserve(5); }),
        both("move into a new list and back",
             [](auto& l) {
                 auto moved = std::move(l);
                 EXPECT_TRUE(l.empty());
                 l = std::move(moved);
             }),
        both("swap with a list of two",
             [](auto& l) {
                 std::remove_reference_t<decltype(l)> other;
                 Fill(other, 2, 30);
                 using std::swap;
                 // From 1, 2 the swap leaves 30, 31 in l, and the insert then makes it 30, 31, 1,
                 // 2.
                 swap(l, other);
                 l.insert(l.end(), std::make_move_iterator(other.begin()), std::make_move_iterator(other.end()));
             }),
        {"take the first one's own list",
         [](List& l) {
             if (l.empty() || !l.front())
                 return;
             Fill(l.front()->children, 2, 40);
             // The source list lies inside an object that the target owns, so its pointers must be
             // taken out before the old objects are destroyed.
             l = std::move(l.front()->children);
         },
         [](Vector& v) {
             if (v.empty() || !v.front())
                 return;
             Vector children;
             Fill(children, 2, 40);
             v = std::move(children);
         }},
    };
    for (const SCase& c : cases) {
        for (int start = 0; start <= 3; ++start) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(start));
            {
                List list;
                Vector vector;
                Fill(list, start);
                c.onList(list);
                // Taken before the vector is filled, so it counts the list's objects alone.
                // Pushing onto three gives 4 here and 8 once the vector has changed, and 8 - 4
                // matches 4.
                const int listAlive = SOwned::alive;
                Fill(vector, start);
                c.onVector(vector);
                EXPECT_EQ(Values(list), Values(vector));
                EXPECT_EQ(SOwned::alive - listAlive, listAlive) << "as many objects live";
            }
            // Both containers have left their scope by now.
            EXPECT_EQ(SOwned::alive, 0);
        }
    }
}

// The list takes less than a vector, and nothing of the heap for one object.
TEST(OwnerList, KeepsOneObjectInsideItself)
{
    static_assert(sizeof(List) < sizeof(Vector));
    List list;
    list.push_back(std::make_unique<SOwned>(1));
    const void* inside = list.data();
    EXPECT_GE(inside, static_cast<const void*>(&list));
    EXPECT_LT(inside, static_cast<const void*>(&list + 1));
    list.push_back(std::make_unique<SOwned>(2));
    EXPECT_FALSE(list.data() >= static_cast<const void*>(&list) && list.data() < static_cast<const void*>(&list + 1));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
    EXPECT_THROW(list.at(2), std::out_of_range);
}

} // namespace
