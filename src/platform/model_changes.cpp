#include "platform/model_changes.h"

#include <algorithm>

namespace qinghe {

ModelChanges::Subscription& ModelChanges::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void ModelChanges::Subscription::reset() {
    if (const std::shared_ptr<State> state = state_.lock()) {
        auto& ls = state->listeners;
        ls.erase(
            std::remove_if(ls.begin(), ls.end(), [this](const auto& l) { return l.first == id_; }),
            ls.end());
    }
    state_.reset();
    id_ = 0;
}

ModelChanges::Hold::Hold(const ModelChanges& changes) : state_(changes.state_) {
    ++state_->holds;
}

ModelChanges::Hold::~Hold() {
    if (--state_->holds == 0 && state_->pending) ModelChanges::run(state_);
}

ModelChanges::~ModelChanges() {
    state_->listeners.clear();
}

ModelChanges::Subscription ModelChanges::subscribe(std::function<void()> listener) const {
    Subscription s;
    s.id_ = state_->next_id++;
    s.state_ = state_;
    state_->listeners.emplace_back(
        s.id_, std::make_shared<const std::function<void()>>(std::move(listener)));
    return s;
}

void ModelChanges::announce() const {
    if (state_->listeners.empty()) return;
    if (state_->holds > 0) {
        state_->pending = true;
        return;
    }
    run(state_);
}

void ModelChanges::run(std::shared_ptr<State> state) {
    state->pending = false;
    // A listener may open or close views while it runs. Those that subscribe meanwhile hear
    // from the next announcement; those whose subscription ends meanwhile (a view another
    // listener closed) are not called any more, since their view may be gone.
    const auto round = state->listeners;
    for (const auto& [id, listener] : round) {
        const auto& now = state->listeners;
        const auto still = std::lower_bound(
            now.begin(), now.end(), id, [](const auto& l, std::uint64_t i) { return l.first < i; });
        if (still == now.end() || still->first != id) continue;
        (*listener)();
    }
}

}  // namespace qinghe
