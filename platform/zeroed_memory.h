// Large tables that start as zeros: a machine's memory, the port table. They are taken from the
// system as fresh pages (calloc maps a block this large directly, already zero), so a page
// costs something only once the run touches it: a program that uses a few hundred KB of its
// 1 MiB, or a handful of the 65,536 ports, never pays for the rest, and a short run starts that
// much sooner than with every byte cleared first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

// `T` is a byte or a pointer, whose zero bits are 0 and nullptr on every host we build for.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivial_v<T>);

  public:
    explicit ZeroedArray(size_t size)
        : items_(static_cast<T*>(std::calloc(size, sizeof(T)))), size_(size) {
        if (!items_) throw std::bad_alloc();
    }

    T* data() { return items_.get(); }
    const T* data() const { return items_.get(); }
    size_t size() const { return size_; }
    T& operator[](size_t at) { return items_.get()[at]; }
    const T& operator[](size_t at) const { return items_.get()[at]; }

  private:
    struct Free {
        void operator()(T* items) const { std::free(items); }
    };
    std::unique_ptr<T, Free> items_;
    size_t size_;
};
