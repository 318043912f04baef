#pragma once
// A small map that keeps its entries in the order they were first added, so the save file lists
// them the way they were set. An index beside the list keeps look-ups constant-time, so a file of
// many entries loads in linear time.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bolubo {

template <class TKey, class TValue>
class SaveDictionary {
public:
    using Entry = std::pair<TKey, TValue>;

    const TValue* Find(const TKey& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const TKey& key) const { return index_.count(key) > 0; }

    // Replaces the value in place, or appends a new entry.
    void Set(const TKey& key, TValue value) {
        const auto [it, added] = index_.try_emplace(key, entries_.size());
        if (!added) {
            entries_[it->second].second = std::move(value);
            return;
        }
        entries_.emplace_back(key, std::move(value));
    }
    // Appends; a key that is already present is an error.
    void Add(const TKey& key, TValue value) {
        if (!index_.try_emplace(key, entries_.size()).second)
            throw std::invalid_argument("an entry with the same key has already been added");
        entries_.emplace_back(key, std::move(value));
    }
    bool Remove(const TKey& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return false;
        const size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    void Reserve(size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }
    size_t Count() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<TKey, size_t> index_;  // key -> its place in entries_
};

}  // namespace bolubo
