#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game {

// A multicast callback list that any thread may subscribe to and unsubscribe from. The list is
// immutable; a change builds a new one and publishes it with compare-and-exchange, retrying
// until no other change came in between, so that no change is ever lost and readers never wait.
template <class... Args>
class StaticEvent {
public:
    using Callback = std::function<void(Args...)>;
    using Id = std::uint64_t;

    // Returns the id that removes this callback again.
    Id Add(Callback callback) {
        const Id id = nextId_.fetch_add(1);
        Change([&](List& list) { list.push_back({id, callback}); });
        return id;
    }
    // Removing an unknown id changes nothing.
    void Remove(Id id) {
        Change(
            [id](List& list) { std::erase_if(list, [id](const Entry& e) { return e.id == id; }); });
    }

    bool HasSubscribers() const { return subscriberCount() > 0; }
    int subscriberCount() const {
        const auto list = list_.load();
        return list ? static_cast<int>(list->size()) : 0;
    }
    // Calls the callbacks subscribed when the call began, in the order they were added.
    void Invoke(Args... args) const {
        const auto list = list_.load();
        if (!list) return;
        for (const Entry& e : *list) e.callback(args...);
    }

private:
    struct Entry {
        Id id;
        Callback callback;
    };
    using List = std::vector<Entry>;

    template <class Edit>
    void Change(Edit edit) {
        std::shared_ptr<const List> seen = list_.load();
        std::shared_ptr<const List> next;
        do {
            auto copy = seen ? std::make_shared<List>(*seen) : std::make_shared<List>();
            edit(*copy);
            next = std::move(copy);
        } while (!list_.compare_exchange_weak(seen, next));
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> nextId_{1};
};

}  // namespace game
