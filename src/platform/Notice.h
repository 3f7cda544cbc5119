// Process-wide notices without arguments (catalog received, close shop, …).
//
// Add(obj, &Class::Method) subscribes; Remove(obj, &Class::Method) takes the
// last matching subscription away (removing an absent one is harmless);
// Raise() calls every handler over a snapshot, so a handler may subscribe or
// unsubscribe while it runs; with no subscriber nothing happens. The usual
// pattern is Remove-then-Add in OnEnable and Remove in OnDisable.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

class Notice {
 public:
  template <class C>
  void Add(C* obj, void (C::*method)()) {
    entries_.push_back({obj, Key(method), [obj, method] { (obj->*method)(); }});
  }
  template <class C>
  void Remove(C* obj, void (C::*method)()) {
    auto key = Key(method);
    for (size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].owner == obj && entries_[i].key == key) {
        entries_.erase(entries_.begin() + static_cast<long>(i));
        return;
      }
  }
  // Free functions and lambdas, identified by a token of the caller's choice.
  void Add(const void* token, std::function<void()> fn) { entries_.push_back({token, {}, std::move(fn)}); }
  void Remove(const void* token) {
    for (size_t i = entries_.size(); i-- > 0;)
      if (entries_[i].owner == token && entries_[i].key == MethodKey{}) {
        entries_.erase(entries_.begin() + static_cast<long>(i));
        return;
      }
  }

  void Raise() const {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (StillSubscribed(e)) e.call();
  }
  size_t count() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Entry {
    const void* owner;
    MethodKey key;
    std::function<void()> call;
  };
  template <class M>
  static MethodKey Key(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer too large");
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(M));
    return k;
  }
  // A handler removed by an earlier handler of the same Raise is not called.
  bool StillSubscribed(const Entry& e) const {
    for (const Entry& x : entries_)
      if (x.owner == e.owner && x.key == e.key) return true;
    return false;
  }
  std::vector<Entry> entries_;
};

}  // namespace engine
