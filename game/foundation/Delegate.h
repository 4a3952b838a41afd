#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>
#include <vector>

// A callable bound to a receiver and an operation. Two delegates built for the
// same receiver and the same member function (or the same free function)
// compare equal, so a subscriber can remove its handler with a newly built one.
// A delegate made from any other callable equals only its own copies.
template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    // receiver->*method; the receiver may be of a class derived from the method's.
    template <class O, class C, class M,
              class = std::enable_if_t<std::is_function_v<M> && std::is_base_of_v<C, std::remove_const_t<O>>>>
    Delegate(O* receiver, M C::*method) : methodType_(typeid(M C::*)) {
        auto* target = static_cast<std::conditional_t<std::is_const_v<O>, const C*, C*>>(receiver);
        call_ = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
        receiver_ = target;
        static_assert(sizeof(method) <= sizeof(methodBytes_));
        std::memcpy(methodBytes_, &method, sizeof(method));
    }
    Delegate(R (*fn)(A...)) : call_(fn), methodType_(typeid(fn)) {
        std::memcpy(methodBytes_, &fn, sizeof(fn));
    }
    // Any other callable: equal only to its copies.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, A...> &&
                                                !std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_convertible_v<F, R (*)(A...)>>>
    Delegate(F fn) : call_(std::move(fn)), methodType_(typeid(Unique)), unique_(NextUnique()) {}

    R operator()(A... args) const { return call_(std::forward<A>(args)...); }
    explicit operator bool() const { return static_cast<bool>(call_); }

    bool operator==(const Delegate& o) const {
        return receiver_ == o.receiver_ && methodType_ == o.methodType_ && unique_ == o.unique_ &&
               std::memcmp(methodBytes_, o.methodBytes_, sizeof(methodBytes_)) == 0;
    }
    const void* receiver() const { return receiver_; }

private:
    struct Unique {};
    static uint64_t NextUnique() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
    std::function<R(A...)> call_;
    const void* receiver_ = nullptr;
    std::type_index methodType_ = typeid(void);
    uint64_t unique_ = 0;
    alignas(8) unsigned char methodBytes_[2 * sizeof(void*)] = {};
};

// An event whose handler list is replaced as a whole under a short lock, so
// adding and removing are safe against concurrent callers; raising walks the
// list as it was when the raise began (handlers may add or remove freely).
template <class... A>
class Event {
public:
    using Handler = Delegate<void(A...)>;
    using List = std::vector<Handler>;

    void Add(Handler h) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back(std::move(h));
        list_ = std::move(next);
    }
    // Removes the last registered handler equal to h, as a multicast delegate does.
    void Remove(const Handler& h) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if (!((*list_)[i] == h)) continue;
            if (list_->size() == 1) {
                list_.reset();
                return;
            }
            auto next = std::make_shared<List>(*list_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            list_ = std::move(next);
            return;
        }
    }
    void operator+=(Handler h) { Add(std::move(h)); }
    void operator-=(const Handler& h) { Remove(h); }

    // Calls every handler; with none registered nothing happens.
    void Raise(A... args) const {
        std::shared_ptr<const List> cur = Snapshot();
        if (!cur) return;
        for (const Handler& h : *cur) h(args...);
    }
    size_t size() const {
        auto cur = Snapshot();
        return cur ? cur->size() : 0;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        list_.reset();
    }

private:
    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return list_;
    }
    // No std::atomic<std::shared_ptr>: libc++ 14 (the browser build's) lacks it.
    mutable std::mutex mutex_;
    std::shared_ptr<const List> list_;
};
