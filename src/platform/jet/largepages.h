#pragma once
// An allocator for buffers of many megabytes that are filled once and soon freed (a sort's
// rows): such a buffer asks the system for its large pages, where it offers them, since
// otherwise the first write to each 4 KB page traps to the system, which on a virtual machine
// costs more than the work done on the page.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace nelbo::jet {

template <typename T>
class LargePages {
public:
    using value_type = T;

    LargePages() = default;
    template <typename U>
    LargePages(const LargePages<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargePage) {
            if (void* p = std::malloc(bytes))
                return static_cast<T*>(p);
            throw std::bad_alloc();
        }
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* p = std::aligned_alloc(kLargePage, rounded);
        if (!p)
            throw std::bad_alloc();
        madvise(p, rounded, MADV_HUGEPAGE); // a hint: where it is refused, the pages are small
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <typename U>
    bool operator==(const LargePages<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kLargePage = std::size_t(2) << 20;
};

} // namespace nelbo::jet
