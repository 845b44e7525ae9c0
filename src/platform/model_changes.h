// How a model tells every view that shows it that it changed, so commands never repaint by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qinghe {

// Listeners run at once after each change, or once when the outermost hold ends, so a command
// that rewrites thousands of cells repaints its views once. A copy of a model starts with no
// listeners: the views watch the model they were given, never a snapshot taken from it.
class ModelChanges {
    struct State {
        // In the order they subscribed, so by rising id. Shared so that a listener that ends its
        // own subscription while it runs is not destroyed under its own call.
        std::vector<std::pair<std::uint64_t, std::shared_ptr<const std::function<void()>>>>
            listeners;
        std::uint64_t next_id = 1;
        int holds = 0;
        bool pending = false;
    };

  public:
    // Ends the listening when destroyed; may outlive the model it listened to.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }
        void reset();

      private:
        friend class ModelChanges;
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    // Holds announcements while it lives; the last hold to end announces what changed meanwhile.
    class Hold {
      public:
        explicit Hold(const ModelChanges& changes);
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

      private:
        std::shared_ptr<State> state_;
    };

    // A command that changes the model: announces once when it ends, as one change with
    // whatever it changed meanwhile, however many steps it took.
    class Change {
      public:
        explicit Change(const ModelChanges& changes) : changes_(changes), hold_(changes) {}
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
        ~Change() { changes_.announce(); }

      private:
        const ModelChanges& changes_;
        Hold hold_;
    };

    ModelChanges() = default;
    ModelChanges(const ModelChanges&) {}
    ModelChanges& operator=(const ModelChanges&) { return *this; }
    // Ends every subscription: a model that goes during an announcement tells no further view,
    // which would read the model that is gone.
    ~ModelChanges();

    [[nodiscard]] Subscription subscribe(std::function<void()> listener) const;
    void announce() const;

  private:
    // By value: a listener may destroy the model, and with it the model's own pointer.
    static void run(std::shared_ptr<State> state);
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qinghe
