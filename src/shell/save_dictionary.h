#pragma once
// A small map that keeps its entries in the order they were first added, so the save file lists
// them the way they were set.
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bolubo {

template <class TKey, class TValue>
class SaveDictionary {
public:
    using Entry = std::pair<TKey, TValue>;

    const TValue* Find(const TKey& key) const {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : &it->second;
    }
    bool Contains(const TKey& key) const { return Find(key) != nullptr; }

    // Replaces the value in place, or appends a new entry.
    void Set(const TKey& key, TValue value) {
        if (const TValue* found = Find(key)) {
            *const_cast<TValue*>(found) = std::move(value);
            return;
        }
        entries_.emplace_back(key, std::move(value));
    }
    // Appends; a key that is already present is an error.
    void Add(const TKey& key, TValue value) {
        if (Contains(key)) throw std::invalid_argument("an entry with the same key has already been added");
        entries_.emplace_back(key, std::move(value));
    }
    bool Remove(const TKey& key) {
        return std::erase_if(entries_, [&](const Entry& e) { return e.first == key; }) > 0;
    }
    void Clear() { entries_.clear(); }
    void Reserve(size_t n) { entries_.reserve(n); }
    size_t Count() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace bolubo
