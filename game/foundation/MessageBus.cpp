#include "foundation/MessageBus.h"

namespace MsgBus {

MessageBus& MessageBus::Instance() {
    static MessageBus _instance;
    return _instance;
}

void MessageBus::SubscribeHandler(std::type_index type, ErasedHandler handler) {
    _Subscribers[type].push_back(std::move(handler));
}

void MessageBus::UnsubscribeHandler(std::type_index type, const ErasedHandler& handler) {
    auto it = _Subscribers.find(type);
    if (it == _Subscribers.end()) return;
    auto& list = it->second;
    for (auto h = list.begin(); h != list.end(); ++h) {
        if (h->equals(handler)) {
            list.erase(h);
            break;
        }
    }
    if (list.empty()) _Subscribers.erase(it);
}

void MessageBus::PublishMessage(std::type_index type, const aMSG_Base& message) {
    auto it = _Subscribers.find(type);
    if (it == _Subscribers.end()) return;
    // Walk a copy: a handler that (against the rules) changes the list while
    // it is delivered must not leave the walk on a dangling position.
    std::vector<ErasedHandler> handlers = it->second;
    for (const ErasedHandler& h : handlers) h.call(message);
}

}  // namespace MsgBus
