// An allocator whose containers grow without zeroing: `resize(n)` leaves new elements as a
// plain declaration would (unset for numbers), `resize(n, value)` and everything else construct
// as std::allocator does. For buffers whose every new element is written straight after
// growing, where zeroing them first would be work thrown away.
#pragma once

#include <memory>
#include <new>
#include <utility>

template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* where) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(where)) U;
    }
    template <typename U, typename... Args>
    void construct(U* where, Args&&... args) {
        std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this),
                                                            where, std::forward<Args>(args)...);
    }
};
