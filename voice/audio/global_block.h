// A block of movable, shareable global memory, locked for its whole life, as the wave-input
// driver is handed its headers and buffers.
#pragma once

#include <windows.h>

class GlobalBlock {
  public:
    explicit GlobalBlock(SIZE_T bytes) {
        handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
        if (handle_ != nullptr) pointer_ = GlobalLock(handle_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    ~GlobalBlock() {
        if (pointer_ != nullptr) GlobalUnlock(handle_);
        if (handle_ != nullptr) GlobalFree(handle_);
    }
    // NULL when the memory could not be had.
    void* pointer() const { return pointer_; }

  private:
    HGLOBAL handle_ = nullptr;
    void* pointer_ = nullptr;
};
