// Tables that hand out Win32 handles for the platform's objects.
#ifndef KESTROVA_PLATFORM_HANDLES_H
#define KESTROVA_PLATFORM_HANDLES_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Owns objects of one kind and names each by a handle that is never reused,
// so that a stale handle finds nothing instead of a newer object. Each kind
// of object takes its handles from its own numeric range, so a handle of one
// kind never finds an object of another. A lookup is an index into a vector:
// drawing calls look up two handles per pixel.
template <typename Object>
class HandleTable {
public:
    explicit HandleTable(uintptr_t base) : base_(base) {}

    template <typename... Args>
    std::pair<uintptr_t, Object*> Add(Args&&... args) {
        uintptr_t handle = base_ + slots_.size() * kStep;
        slots_.push_back(std::make_unique<Object>(std::forward<Args>(args)...));
        ++count_;
        return {handle, slots_.back().get()};
    }

    Object* Find(uintptr_t handle) const {
        uintptr_t offset = handle - base_;  // wraps for handles below the base
        if (offset % kStep != 0) return nullptr;
        size_t index = offset / kStep;
        return index < slots_.size() ? slots_[index].get() : nullptr;
    }

    template <typename Handle>
    Object* Find(Handle handle) const {
        return Find(reinterpret_cast<uintptr_t>(handle));
    }

    bool Remove(uintptr_t handle) {
        if (!Find(handle)) return false;
        slots_[(handle - base_) / kStep].reset();
        --count_;
        return true;
    }

    template <typename Handle>
    bool Remove(Handle handle) {
        return Remove(reinterpret_cast<uintptr_t>(handle));
    }

    size_t Count() const { return count_; }

    // Calls visit(handle, object) for each live object, in the order of creation.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i]) visit(base_ + i * kStep, *slots_[i]);
    }

private:
    static constexpr uintptr_t kStep = 4;
    uintptr_t base_;
    size_t count_ = 0;
    std::vector<std::unique_ptr<Object>> slots_;
};

template <typename Handle>
Handle AsHandle(uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

}  // namespace platform

#endif
