// Dictionary: a hash map that iterates in insertion order. The framework's conversions and typed
// dictionaries promise "the map's order" (records listed, JSON objects written), which neither
// std::unordered_map (no order) nor std::map (key order) keeps.
//
//   Selvik::Tools::Dictionary<std::string, int> scores;
//   scores.insert_or_assign("b", 2); scores.insert_or_assign("a", 1);
//   for (const auto& [key, value] : scores) ...   // "b" then "a"
//
// The API follows std::map where it can (find, contains, at, operator[], insert_or_assign,
// try_emplace, erase, iteration over std::pair<const K, V>). Replacing a value keeps the key's
// place; erasing a key and adding it again puts it last. Iterators and references stay valid
// until their own entry is erased (entries are list nodes). Not thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Selvik::Tools {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class Dictionary {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<const K, V>;
  using size_type = std::size_t;
  using iterator = typename std::list<value_type>::iterator;
  using const_iterator = typename std::list<value_type>::const_iterator;

  Dictionary() = default;
  Dictionary(std::initializer_list<value_type> entries) {
    for (const auto& [key, value] : entries) insert_or_assign(key, value);
  }
  Dictionary(const Dictionary& other) : _entries(other._entries) { Reindex(); }
  Dictionary& operator=(const Dictionary& other) {
    if (this != &other) {
      // Through a temporary: list's copy assignment would assign into the const keys.
      _entries = std::list<value_type>(other._entries);
      Reindex();
    }
    return *this;
  }
  // List nodes move with the list, so the index (which points into them) stays right.
  Dictionary(Dictionary&&) noexcept = default;
  Dictionary& operator=(Dictionary&&) noexcept = default;
  ~Dictionary() = default;

  iterator begin() { return _entries.begin(); }
  iterator end() { return _entries.end(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }

  size_type size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

  iterator find(const K& key) {
    auto found = _index.find(std::cref(key));
    return found == _index.end() ? _entries.end() : found->second;
  }
  const_iterator find(const K& key) const {
    auto found = _index.find(std::cref(key));
    return found == _index.end() ? _entries.cend() : const_iterator(found->second);
  }
  bool contains(const K& key) const { return _index.find(std::cref(key)) != _index.end(); }

  // The value, or std::out_of_range for a key that is not there.
  V& at(const K& key) {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("Dictionary: the key is not present");
    return it->second;
  }
  const V& at(const K& key) const {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("Dictionary: the key is not present");
    return it->second;
  }
  // The value, added as V() at the end when the key is missing.
  V& operator[](const K& key) { return try_emplace(key).first->second; }

  // Adds the key at the end when missing; otherwise changes nothing. True when added.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    if (auto it = find(key); it != end()) return {it, false};
    _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    auto it = std::prev(_entries.end());
    _index.emplace(std::cref(it->first), it);
    return {it, true};
  }
  // Replaces the value in place, or adds the key at the end. True when added.
  template <class M>
  std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
    if (auto it = find(key); it != end()) {
      it->second = std::forward<M>(value);
      return {it, false};
    }
    return try_emplace(key, std::forward<M>(value));
  }

  // Number of entries removed (0 or 1).
  size_type erase(const K& key) {
    auto found = _index.find(std::cref(key));
    if (found == _index.end()) return 0;
    iterator it = found->second;
    _index.erase(found);  // before the node (which the index key refers to) goes
    _entries.erase(it);
    return 1;
  }
  void clear() {
    _index.clear();
    _entries.clear();
  }

  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(size());
    for (const auto& entry : _entries) keys.push_back(entry.first);
    return keys;
  }

  // Same entries in the same order.
  friend bool operator==(const Dictionary& a, const Dictionary& b) {
    if (a.size() != b.size()) return false;
    auto other = b.begin();
    for (const auto& entry : a) {
      if (!Eq{}(entry.first, other->first) || !(entry.second == other->second)) return false;
      ++other;
    }
    return true;
  }

 private:
  struct RefHash {
    std::size_t operator()(std::reference_wrapper<const K> key) const { return Hash{}(key.get()); }
  };
  struct RefEq {
    bool operator()(std::reference_wrapper<const K> a, std::reference_wrapper<const K> b) const {
      return Eq{}(a.get(), b.get());
    }
  };

  void Reindex() {
    _index.clear();
    for (auto it = _entries.begin(); it != _entries.end(); ++it) _index.emplace(std::cref(it->first), it);
  }

  std::list<value_type> _entries;
  // Keys refer to the keys inside the list nodes, so each key is stored once.
  std::unordered_map<std::reference_wrapper<const K>, iterator, RefHash, RefEq> _index;
};

}  // namespace Selvik::Tools
