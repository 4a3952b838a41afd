#include "foundation/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

void GameManager::Awake() { engine::Runtime::Get().LoadScene("MainMenuScene"); }

void GameManager::OnApplicationQuit() { engine::Log::Info("Application quit"); }

NABBER_COMPONENT(GameManager, "GameManager") {}
