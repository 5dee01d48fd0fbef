#pragma once
// How long a plug-in's state lives.
//
// ProjectState<T>: belongs to the open project. Created on first use and
// released by releaseProjectState(), which the plug-in calls at the project
// events its description names (BeforeLoadProject, BeforeCloseProject).
// LibraryState<T>: lives as long as the library is loaded. Created on first
// use and released when the library is unloaded, before its static objects
// are destroyed, so that a window it holds still closes through a live UI
// backend.
//
// Both are meant as module-level objects; each library keeps its own.
#include <memory>

namespace kx {

enum class Lifetime { Project, Library };

// Releases all state of the open project held by this library.
void releaseProjectState() noexcept;
// Releases all state held by this library, the project's included. Runs by
// itself when the library is unloaded.
void releaseLibraryState() noexcept;

namespace detail {

// A holder known to the library's release calls.
class HeldState {
 public:
  HeldState(const HeldState&) = delete;
  HeldState& operator=(const HeldState&) = delete;
  virtual void release() noexcept = 0;
  Lifetime lifetime() const { return lifetime_; }

 protected:
  explicit HeldState(Lifetime lifetime);
  ~HeldState();

 private:
  friend void kx::releaseProjectState() noexcept;
  friend void kx::releaseLibraryState() noexcept;
  Lifetime lifetime_;
  HeldState* next_ = nullptr;
  HeldState* previous_ = nullptr;
};

template <class T, Lifetime L>
class Held final : public HeldState {
 public:
  Held() : HeldState(L) {}
  ~Held() { release(); }

  // The state, created on first use.
  T& get() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  T& operator*() { return get(); }
  T* operator->() { return &get(); }
  // The state if it exists; never creates it.
  T* find() const { return value_.get(); }

  // Destroys the state; the next use creates it afresh.
  void release() noexcept override {
    // Taken out first, so that a destructor that asks for it sees none.
    std::unique_ptr<T> gone = std::move(value_);
    try {
      gone.reset();
    } catch (...) {
    }
  }

 private:
  std::unique_ptr<T> value_;
};

}  // namespace detail

template <class T>
using ProjectState = detail::Held<T, Lifetime::Project>;
template <class T>
using LibraryState = detail::Held<T, Lifetime::Library>;

}  // namespace kx
