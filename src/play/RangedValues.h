/*
 * Stores values over stretches of positions in a sorted vector. Setting first clears the target
 * range, then inserts the new item at its sorted place and merges it with touching equal
 * neighbours. Lookups scan the items from the front. Value must be copyable and comparable with
 * ==.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace VeskPlay
{
/** Values attached to disjoint, half-open ranges of positions, kept in
    position order. Setting a range overwrites whatever the range covered
    before, splitting neighbours that it only partly covers; neighbouring
    ranges with equal values are joined. */
template <typename Value>
class RangedValues
{
public:
    using Range = juce::Range<juce::int64>;

    struct Item
    {
        Range range;
        Value value;
    };

    // Setting B on [4, 6) inside A on [0, 10) leaves A on [0, 4), B on [4, 6) and A on [6, 10).
    void set (Range range, Value value)
    {
        // An empty item would cover no position yet still sit in the list.
        if (range.isEmpty())
            return;
        // Once the range is cleared nothing overlaps it, so ordering by start alone finds the
        // right place.
        erase (range);
        auto it = std::lower_bound (items.begin(), items.end(), range.getStart(),
                                    [] (const Item& item, juce::int64 start) { return item.range.getStart() < start; });
        it = items.insert (it, { range, value });
        joinAround ((size_t) (it - items.begin()));
    }

    void erase (Range range)
    {
        std::vector<Item> kept;
        // Only one item can stick out on both sides of the range and become two, hence one extra
        // slot.
        kept.reserve (items.size() + 1);
        for (const auto& item : items)
        {
            if (! item.range.intersects (range))
            {
                kept.push_back (item);
                continue;
            }
            // The left remainder goes in before the right one, which keeps the list in position
            // order.
            if (item.range.getStart() < range.getStart())
                kept.push_back ({ { item.range.getStart(), range.getStart() }, item.value });
            if (item.range.getEnd() > range.getEnd())
                kept.push_back ({ { range.getEnd(), item.range.getEnd() }, item.value });
        }
        items = std::move (kept);
    }

    // Ends are exclusive: position 10 is not found in [0, 10), but belongs to an item starting at
    // 10.
    std::optional<Value> valueAt (juce::int64 position) const
    {
        for (const auto& item : items)
            if (item.range.contains (position))
                return item.value;
        return std::nullopt;
    }

    void clear() noexcept { items.clear(); }
    size_t size() const noexcept { return items.size(); }
    bool isEmpty() const noexcept { return items.empty(); }
    // The index is not checked, and the reference must not be kept across a set, erase or clear.
    const Item& operator[] (size_t index) const noexcept { return items[index]; }

private:
    // Expects the index of the item just inserted. The right neighbour is merged first because
    // that leaves the index valid, while merging to the left removes the item itself. Filling [4,
    // 6) with A between A on [0, 4) and A on [6, 8) ends as one item, [0, 8).
    void joinAround (size_t index)
    {
        if (index + 1 < items.size() && items[index].range.getEnd() == items[index + 1].range.getStart()
            && items[index].value == items[index + 1].value)
        {
            items[index].range = items[index].range.withEnd (items[index + 1].range.getEnd());
            items.erase (items.begin() + (long) index + 1);
        }
        if (index > 0 && items[index - 1].range.getEnd() == items[index].range.getStart()
            && items[index - 1].value == items[index].value)
        {
            items[index - 1].range = items[index - 1].range.withEnd (items[index].range.getEnd());
            items.erase (items.begin() + (long) index);
        }
    }

    std::vector<Item> items;
};
} // namespace VeskPlay
