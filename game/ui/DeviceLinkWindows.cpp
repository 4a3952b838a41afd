#include "ui/DeviceLinkWindows.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Navigation.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "progress/CloudSync.h"
#include "progress/SettingsInfo.h"
#include "services/GameServices.h"

namespace devicelink {

std::string CleanCode(const std::string& typed) {
    std::string code;
    for (char c : typed) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !std::isalnum(u)) continue;
        code += static_cast<char>(std::toupper(u));
        if (code.size() == kCodeLength) break;
    }
    return code;
}

}  // namespace devicelink

namespace {
// What these windows say is traced with --trace-ui for scripted runs: a link
// code lives ten minutes and is good once, so the trace may hold it.
using engine::UINavigation;

// This device plays as the other device's player from now on: signed in as
// it and opted in, so its progress is read here (before anything of this
// device is sent), as after a sign-in. Also when the window is gone.
void PlayAsLinkedPlayer() {
    using Oxlumen::Gaming::GameServices;
    if (GameManager::gameData && GameManager::gameData->settingsInfo)
        GameManager::gameData->settingsInfo->set_optedInGameServicesCloud(true);
    if (GameServices::IsConnected)
        progress::cloud::Reconcile();
    else
        GameManager::ConnectToGameServices(false);
}

// A reason the service left empty still tells the player that it failed.
std::string Reason(const std::string& reason) { return reason.empty() ? devicelink::kNoReason : reason; }
}  // namespace

void LinkCodeWindow::Request() {
    if (waiting_) return;
    waiting_ = true;
    if (auto* t = codeText.get()) t->SetText("");
    if (auto* t = messageText.get()) t->SetText(devicelink::kAsking);
    engine::Ref<LinkCodeWindow> self(this);
    Oxlumen::Gaming::GameServices::Client().CreateLinkCode([self](bool ok, const std::string& codeOrReason) {
        LinkCodeWindow* window = self.get();
        if (!window) return;  // closed meanwhile
        if (ok) window->ShowCode(codeOrReason);
        else window->ShowFailure(codeOrReason);
    });
}

void LinkCodeWindow::ShowCode(const std::string& code) {
    waiting_ = false;
    UINavigation::SetTracedText(codeText.get(), code);
    UINavigation::SetTracedText(messageText.get(), devicelink::kEnterWithin);
}

void LinkCodeWindow::ShowFailure(const std::string& reason) {
    waiting_ = false;
    engine::Log::Info("Game services: no link code: " + reason);
    if (auto* t = codeText.get()) t->SetText("");
    UINavigation::SetTracedText(messageText.get(), Reason(reason));
}

void EnterCodeWindow::Confirm() {
    if (waiting_) return;  // one claim at a time
    engine::InputField* field = codeField.get();
    const std::string code = devicelink::CleanCode(field ? field->text() : std::string());
    if (code.size() != devicelink::kCodeLength) return SetMessage(devicelink::kCodeTooShort);
    waiting_ = true;
    if (auto* b = okButton.get()) b->SetInteractable(false);
    SetMessage(devicelink::kAsking);
    engine::Ref<EnterCodeWindow> self(this);
    Oxlumen::Gaming::GameServices::Client().ClaimLinkCode(code, [self](bool ok, const std::string& reason) {
        if (ok) PlayAsLinkedPlayer();
        if (EnterCodeWindow* window = self.get()) window->Answered(ok, reason);
    });
}

void EnterCodeWindow::Answered(bool ok, const std::string& reason) {
    waiting_ = false;
    if (ok) {
        engine::Log::Info("Game services: this device is linked");
        SetMessage(devicelink::kLinked);
        // Linked: nothing is left to claim here.
        if (auto* f = codeField.get()) f->SetInteractable(false);
        return;
    }
    engine::Log::Info("Game services: the link code was not taken: " + reason);
    SetMessage(Reason(reason));
    if (auto* b = okButton.get()) b->SetInteractable(true);
}

void EnterCodeWindow::SetMessage(const std::string& message) { UINavigation::SetTracedText(messageText.get(), message); }

NABBER_COMPONENT(LinkCodeWindow, "LinkCodeWindow") {
    t.Field("codeText", &LinkCodeWindow::codeText).Field("messageText", &LinkCodeWindow::messageText);
}

NABBER_COMPONENT(EnterCodeWindow, "EnterCodeWindow") {
    t.Field("codeField", &EnterCodeWindow::codeField)
        .Field("okButton", &EnterCodeWindow::okButton)
        .Field("messageText", &EnterCodeWindow::messageText)
        .Action("Confirm", &EnterCodeWindow::Confirm);
}
