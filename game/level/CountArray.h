#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A fixed-length array of counters held by reference: copies share the
// counts. A new level makes new arrays instead of clearing these, so whoever
// holds the last level's arrays (the result scenes) keeps what they had.
class CountArray {
public:
    using value_type = int32_t;
    using iterator = int32_t*;
    using const_iterator = const int32_t*;

    CountArray() = default;  // empty
    explicit CountArray(size_t length) : counts_(std::make_shared<std::vector<int32_t>>(length, 0)) {}

    size_t size() const { return counts_ ? counts_->size() : 0; }
    bool empty() const { return size() == 0; }
    int32_t& operator[](size_t i) { return (*counts_)[i]; }
    const int32_t& operator[](size_t i) const { return (*counts_)[i]; }
    iterator begin() { return counts_ ? counts_->data() : nullptr; }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return counts_ ? counts_->data() : nullptr; }
    const_iterator end() const { return begin() + size(); }

    friend bool operator==(const CountArray& a, const std::vector<int32_t>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const CountArray& a, const CountArray& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::shared_ptr<std::vector<int32_t>> counts_;
};
