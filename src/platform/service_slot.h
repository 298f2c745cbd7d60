#pragma once
// One replaceable instance of an outside service: the program installs the
// real backend, tests install doubles, and until then a harmless default serves.
#include <memory>

namespace rupa::platform {

template <class Service, class Default> class ServiceSlot {
public:
    static Service& get() { return *slot(); }
    // Installs a service (nullptr: the default again) and returns the previous one.
    static std::shared_ptr<Service> set(std::shared_ptr<Service> service) {
        auto previous = slot();
        slot() = service ? std::move(service) : std::make_shared<Default>();
        return previous;
    }

private:
    static std::shared_ptr<Service>& slot() {
        static std::shared_ptr<Service> current = std::make_shared<Default>();
        return current;
    }
};

} // namespace rupa::platform
