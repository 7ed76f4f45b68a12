#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace adnet {

// Handlers that a network calls on the main thread when something happens to an ad.
// Handlers added or removed while the event is being raised take effect from the next raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Unsubscribe.
    int Subscribe(Handler handler) {
        handlers_.emplace_back(nextId_, std::move(handler));
        return nextId_++;
    }
    Event& operator+=(Handler handler) {
        Subscribe(std::move(handler));
        return *this;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    int handlerCount() const { return static_cast<int>(handlers_.size()); }

    // Calls every handler in the order subscribed; returns whether there was any.
    bool Raise(Args... args) const {
        if (handlers_.empty()) return false;
        const auto snapshot = handlers_;
        for (const auto& entry : snapshot) entry.second(args...);
        return true;
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace adnet
