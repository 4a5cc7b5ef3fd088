#pragma once
// Liveness handles: an owner hands out Handles; once the owner is gone (or revokes them),
// every Handle resolves to false. Used for anything that may outlive its target
// (HTTP responses, work handed over from other threads).
#include <atomic>
#include <memory>

namespace engine {

class Handle {
  public:
    Handle() = default;
    bool alive() const { return flag_ && flag_->load(); }
    explicit operator bool() const { return alive(); }

  private:
    friend class HandleOwner;
    explicit Handle(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> flag_;
};

// Embed in an owner; its destructor kills every handle it gave out.
class HandleOwner {
  public:
    HandleOwner() : flag_(std::make_shared<std::atomic<bool>>(true)) {}
    ~HandleOwner() { flag_->store(false); }
    HandleOwner(const HandleOwner&) : HandleOwner() {}
    HandleOwner& operator=(const HandleOwner&) { return *this; }

    Handle handle() const { return Handle(flag_); }
    void revoke() {
        flag_->store(false);
        flag_ = std::make_shared<std::atomic<bool>>(true);
    }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

} // namespace engine
