/*
 * Files handlers under their message's type and calls them on the publisher's own thread, without
 * locking.
 */
#include "foundation/MessageBus.h"

namespace MsgBus {

MessageBus& MessageBus::Instance() {
    static MessageBus _instance;
    return _instance;
}

void MessageBus::SubscribeHandler(std::type_index type, ErasedHandler handler) {
    auto& list = _Subscribers[type];
    if (!list)
        list = std::make_shared<HandlerList>();
    else if (list.use_count() > 1)
        list = std::make_shared<HandlerList>(*list);
    list->push_back(std::make_shared<const ErasedHandler>(std::move(handler)));
}

void MessageBus::UnsubscribeHandler(std::type_index type, const ErasedHandler& handler) {
    auto it = _Subscribers.find(type);
    if (it == _Subscribers.end()) return;
    auto& list = it->second;
    // Removes only the first match, so a handler subscribed twice still gets one call per message.
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i]->equals(handler)) {
            if (list.use_count() > 1) list = std::make_shared<HandlerList>(*list);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (list->empty()) _Subscribers.erase(it);
}

void MessageBus::PublishMessage(std::type_index type, const aMSG_Base& message) {
    auto it = _Subscribers.find(type);
    if (it == _Subscribers.end()) return;
    // This extra reference lifts use_count above 1, so a handler that subscribes or unsubscribes
    // here changes a copy. One removed mid-delivery is still called this time; one added waits for
    // the next publish.
    std::shared_ptr<const HandlerList> handlers = it->second;
    for (const auto& h : *handlers) h->call(message);
}

}  // namespace MsgBus
