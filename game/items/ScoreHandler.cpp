/*
 * Mirrors the level's score into a text. It keeps no number of its own: Start, a score message and
 * set_score all lead to Show, which reads the score afresh from the shared game data.
 */
#include "items/ScoreHandler.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Graphic.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "foundation/MessageBus.h"
#include "level/LevelInfo.h"

void ScoreHandler::Awake() {
    scoreText = gameObject()->GetComponentInChildren<engine::Text>(true);
    MsgBus::MessageBus::Instance().Subscribe<MSG_ScoreUpdate>(this, &ScoreHandler::UpdateScore);
    subscribed_ = true;
}

void ScoreHandler::Start() { Show(); }

void ScoreHandler::OnDestroy() {
    if (subscribed_) MsgBus::MessageBus::Instance().Unsubscribe<MSG_ScoreUpdate>(this, &ScoreHandler::UpdateScore);
    subscribed_ = false;
}

int32_t ScoreHandler::score() const {
    const auto& info = GameManager::EnsureGameData().levelInfo;
    // Without a level record the display shows 0.
    return info ? info->levelScore() : 0;
}

void ScoreHandler::set_score(int32_t) { Show(); }

void ScoreHandler::UpdateScore(const MSG_ScoreUpdate&) { Show(); }

void ScoreHandler::Show() {
    // An object without a text simply shows nothing.
    if (auto* text = scoreText.get()) text->SetText(engine::Format::N0(score()));
}

NABBER_COMPONENT(ScoreHandler, "ScoreHandler") {}
