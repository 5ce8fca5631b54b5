// Owns one reference to a COM object (a DirectSound device or buffer) for a scope.
#pragma once

// Releases the object at the end of the scope unless it was kept.
template <typename Interface>
class ComHolder {
  public:
    ComHolder() = default;
    ComHolder(const ComHolder&) = delete;
    ComHolder& operator=(const ComHolder&) = delete;
    ~ComHolder() {
        if (object_ != nullptr) object_->Release();
    }
    Interface** out() { return &object_; }
    Interface* get() const { return object_; }
    Interface* keep() {
        Interface* object = object_;
        object_ = nullptr;
        return object;
    }

  private:
    Interface* object_ = nullptr;
};
