#include "data/record_pool.h"

#include <cstddef>
#include <memory>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RUPA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUPA_ASAN 1
#endif
#endif
#if defined(RUPA_ASAN)
#include <sanitizer/asan_interface.h>
#define RUPA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RUPA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RUPA_POISON(p, n) ((void)(p), (void)(n))
#define RUPA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rupa {

namespace {

RecordPoolUse& use() {
    thread_local RecordPoolUse counted;
    return counted;
}

// A free list of equal blocks carved from slabs of 64 KiB. Slabs are never
// given back: a block may be freed on another thread than the one that made
// it (it then joins that thread's list), so no list owns its blocks' memory.
// The memory is reused by the next load; what a file once needed stays ready.
template <std::size_t Size, std::size_t Align> class BlockPool {
public:
    static BlockPool& forThisThread() {
        thread_local BlockPool* pool = new BlockPool; // lives as long as the process
        return *pool;
    }
    void* take() {
        if (!free_)
            grow();
        Node* n = free_;
        free_ = n->next;
        use().inUseBytes += kStride;
        RUPA_UNPOISON(n, kStride);
        return n;
    }
    void give(void* p) {
        auto* n = static_cast<Node*>(p);
        n->next = free_;
        free_ = n;
        use().inUseBytes -= kStride;
        // A record used after it was dropped is caught in sanitizer builds
        // as it would be without the pool (all but the list's link).
        RUPA_POISON(static_cast<std::byte*>(p) + sizeof(Node), kStride - sizeof(Node));
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kStride = (Size + Align - 1) / Align * Align;
    static constexpr std::size_t kSlab = 64 * 1024;

    void grow() {
        auto* slab = static_cast<std::byte*>(::operator new(kSlab, std::align_val_t(Align)));
        use().slabBytes += kSlab;
        for (std::size_t at = 0; at + kStride <= kSlab; at += kStride) {
            use().inUseBytes += kStride; // give() counts it back
            give(slab + at);
        }
    }
    Node* free_ = nullptr;
};

// Hands allocate_shared its one block (the record with its reference counts) from the pool.
template <typename T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U> PoolAllocator(const PoolAllocator<U>&) {}
    static_assert(alignof(T) <= 16);

    T* allocate(std::size_t n) {
        if (n != 1)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(BlockPool<sizeof(T), alignof(T)>::forThisThread().take());
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        BlockPool<sizeof(T), alignof(T)>::forThisThread().give(p);
    }
    template <typename U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

} // namespace

RecordPoolUse recordPoolUse() {
    return use();
}

RecordPtr makeRecord() {
    return std::allocate_shared<OneData>(PoolAllocator<OneData>());
}

} // namespace rupa
