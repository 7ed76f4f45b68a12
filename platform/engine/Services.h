#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What one engine keeps beside its objects: links and other requests that leave the game, and the
// services of the layers above (one of each type, made on first use and gone with the engine), so
// two engines in one process never share state.
class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    // The last one made goes first, as a service may use those made before it.
    ~Services() {
        while (!owned_.empty()) owned_.pop_back();
    }

    void OpenURL(const std::string& url) {
        openedUrls_.push_back(url);
        if (urlOpener_) urlOpener_(url);
    }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void SetUrlOpener(std::function<void(const std::string&)> opener) {
        urlOpener_ = std::move(opener);
    }

    // The service of type T; on first use `make` makes it (a std::unique_ptr<T>).
    template <class T, class Make>
    T& Get(Make make) {
        return Made<T>(make);
    }
    template <class T>
    T& Get() {
        return Made<T>([] { return std::make_unique<T>(); });
    }
    // Made on first use here too: a reader sees the service as it starts.
    template <class T>
    const T& Get() const {
        return Made<T>([] { return std::make_unique<T>(); });
    }

private:
    // One address per type names its service.
    template <class T>
    struct Key {
        static constexpr char id = 0;
    };
    struct Owned {
        const void* key;
        std::shared_ptr<void> service;
    };

    template <class T, class Make>
    T& Made(Make make) const {
        for (const Owned& owned : owned_)
            if (owned.key == &Key<T>::id) return *static_cast<T*>(owned.service.get());
        std::shared_ptr<T> service = make();
        owned_.push_back({&Key<T>::id, service});
        return *service;
    }

    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> urlOpener_;
    mutable std::vector<Owned> owned_;  // in the order made
};

}  // namespace engine
