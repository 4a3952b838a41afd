/*
 * Runs the paged level menu. Awake works out the opening page from the levels passed, collects the
 * level buttons in name order and has SetLevelButtons draw the page; the paging actions change
 * currentPage and call it again. The same buttons serve every page, so each drawing must set or
 * hide all that the page before left on them. A button's index gives its level, while the digit
 * ending its name picks the score text and loot image that belong to it.
 */
#include "ui/LevelMenuManager.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "foundation/GameData.h"
#include "foundation/GameManager.h"
#include "level/LevelInfo.h"
#include "level/LevelStart.h"
#include "progress/SettingsInfo.h"

namespace {
// Without a sound manager the menu works on in silence.
void Play(AudioType type) {
    if (GameManager::soundManager) GameManager::soundManager->PlayAudioClip(type);
}

// The position a button's name ends in ("LevelButton3" -> 3), 0 for another name.
int PositionOf(const engine::GameObject& button) {
    // Only the last character counts, so a name ending in 12 would give 2. The range 1 to 6
    // matches the six fields behind the accessors below.
    const std::string& n = button.name();
    if (n.empty() || n.back() < '1' || n.back() > '6') return 0;
    return n.back() - '0';
}

// Visits direct children only, not deeper ones. The callback may switch a child on or off but must
// not add or remove any, as the loop goes by index.
template <class F>
void ForChildren(engine::GameObject& parent, F&& f) {
    engine::Transform* t = parent.transform();
    for (int i = 0; i < t->childCount(); ++i) f(*t->GetChild(i)->gameObject());
}

// A failed-only entry is no score for the menu.
std::shared_ptr<Score> CountingScore(const SettingsInfo& s, int32_t level) {
    // A level never played and one only failed both come back as null, so the caller shows no
    // score and zero stars for either.
    auto score = s.GetScoreByLevel(level);
    if (score && score->LevelsFailed >= 1 && score->LevelsPassed == 0 && !score->LevelPassed) return nullptr;
    return score;
}
}  // namespace

void LevelMenuManager::Awake() {
    GameData& gd = GameManager::EnsureGameData();
    const SettingsInfo& s = *gd.settingsInfo;
    // All three go off first, so at most one difficulty picture shows, and none for a mode outside
    // these three.
    for (engine::Image* image : {easyImage.get(), normalImage.get(), hardImage.get()})
        if (image) image->gameObject()->SetActive(false);
    engine::Image* shown = s.difficultyMode == DifficultyMode::Hard     ? hardImage.get()
                           : s.difficultyMode == DifficultyMode::Normal ? normalImage.get()
                           : s.difficultyMode == DifficultyMode::Easy   ? easyImage.get()
                                                                        : nullptr;
    if (shown) shown->gameObject()->SetActive(true);

    latestLevelPassed = s.GetTotalLevelsPassed();
    // At least 1, as it divides below.
    const int32_t per = std::max(1, maximumLevelsPerPage);
    // Opens on the page of the first level not yet passed. With 6 per page, 5 passed gives page 1,
    // 6 gives page 2, and 13 gives 13 / 6 + 1 = 3, which holds levels 13 to 18.
    currentPage = latestLevelPassed < per ? 1 : latestLevelPassed / per + 1;
    // A record with more passes than the building has levels still opens on a real page.
    const int32_t lastPage = std::max(1, (maximumLevelsPerWorld + per - 1) / per);
    currentPage = std::min(currentPage, lastPage);

    auto buttons = engine::GameObject::FindGameObjectsWithTag("LevelButton");
    // The order matters, because SetLevelButtons turns the index into a level number. Names are
    // compared as text, which is right for single digits; "LevelButton10" would come before
    // "LevelButton2".
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const engine::GameObject* a, const engine::GameObject* b) { return a->name() < b->name(); });
    allLevelButtons.clear();
    for (auto* b : buttons) allLevelButtons.emplace_back(b);

    // Needs the sorted buttons, currentPage and latestLevelPassed, so it comes after all three are
    // set.
    SetLevelButtons(currentPage, latestLevelPassed);
    // Says whose progress the menu shows (a started scene that missed the record shows none).
    engine::Log::Info("level menu opens on page " + std::to_string(currentPage) + ", " +
                      std::to_string(latestLevelPassed) + " levels passed");

    // A total of zero leaves the caption blank.
    const int32_t total = s.GetTotalScore();
    if (auto* t = totalScoreText.get())
        t->SetText(total != 0 ? engine::Format::Compose("TOTAL SCORE: {0:N0}", {std::to_string(total)}) : "");
}

void LevelMenuManager::SetLevelButtons(int32_t page, int32_t latestPassed) {
    const SettingsInfo& s = *GameManager::EnsureGameData().settingsInfo;
    const int32_t per = maximumLevelsPerPage;
    // Levels up to this one can be played. With 7 passed and 2 extra it is 9, so page 2 of six
    // shows 7 to 9 unlocked and 10 to 12 locked.
    const int32_t open = latestPassed + extraLevelsToShow;
    const int32_t max = maximumLevelsPerWorld;
    // True when the page's last level is both open and within the building; a last page that is
    // only partly filled goes through the level-by-level tests instead.
    const bool wholePageOpen = page * per <= open && page * per <= max;

    for (size_t i = 0; i < allLevelButtons.size() && static_cast<int32_t>(i) < per; ++i) {
        engine::GameObject* button = allLevelButtons[i].get();
        if (!button) continue;
        const int32_t k = static_cast<int32_t>(i) + 1;
        // On page 3 with 6 per page, the third button is level 2 * 6 + 3 = 15.
        const int32_t level = (page - 1) * per + k;
        // Past the building's last level a position shows nothing at all:
        // no caption, score or stars of a level that does not exist.
        button->SetActive(level <= max);
        // Each button object holds child buttons for its two states, told apart by "Unlocked" in
        // the name. Up to the last level one kind shows and the other hides; past it both hide.
        ForChildren(*button, [&](engine::GameObject& child) {
            if (!child.GetComponent<engine::Button>()) return;
            const bool unlocked = child.name().find("Unlocked") != std::string::npos;
            if (wholePageOpen)
                child.SetActive(unlocked);
            else
                child.SetActive(unlocked ? level <= open && level <= max : level > open && level <= max);
        });
        // On a fully open page the loot shows in colour; on other pages the loot of a level not
        // yet passed is a silhouette.
        if (wholePageOpen)
            DisplayLootImage(button, level, false, true);
        else
            DisplayLootImage(button, level, level > latestPassed, level <= max);

        auto score = CountingScore(s, level);
        const int position = PositionOf(*button);
        // Cleared when there is no score, or the score from the page before would stay.
        if (position >= 1)
            if (auto* t = levelScoreText(position)) t->SetText(score ? engine::Format::N0(score->Value) : "");
        const int stars = score ? score->Stars : 0;
        ForChildren(*button, [&](engine::GameObject& child) {
            if (!child.GetComponent<engine::Image>() || child.name().find("Stars") == std::string::npos) return;
            const std::string& n = child.name();
            // The whole name must match: with 2 stars only "Level2Stars" stays on, and without a
            // score only "Level0Stars" can.
            child.SetActive(n == "Level" + std::to_string(stars) + "Stars");
        });
    }
    // The captions go by currentPage, not by the page passed in, so a caller must set currentPage
    // first, as the callers here do.
    for (int p = 1; p <= 6; ++p)
        if (auto* t = levelButtonText(p)) t->SetText(std::to_string((currentPage - 1) * per + p));
}

// Sets the loot picture that belongs to the button's name. When it is not to be displayed, the
// image is just switched off, with its sprite and colour left alone.
void LevelMenuManager::DisplayLootImage(engine::GameObject* levelButtonObject, int32_t levelToProcess,
                                        bool justSilhouette, bool displayImage) {
    if (!levelButtonObject) return;
    const int position = PositionOf(*levelButtonObject);
    if (position < 1) return;
    engine::Image* image = lootImage(position);
    if (!image) return;
    if (displayImage) {
        if (engine::SpritePtr picture = GameManager::EnsureGameData().LootPicture(levelToProcess))
            image->SetOverrideSprite(picture);
        // Opaque black leaves only the outline. White has to be set again, because the same image
        // may have been a silhouette on another page.
        image->SetColor(justSilhouette ? engine::Color(0, 0, 0, 1) : engine::Color::White());
    }
    image->gameObject()->SetActive(displayImage);
}

// Positions count from 1 and the array from 0. The range test comes before the array is read, so
// another position gives null, as in the two accessors that follow.
engine::Text* LevelMenuManager::levelButtonText(int position) const {
    const engine::Ref<engine::Text>* all[] = {&levelButton1Text, &levelButton2Text, &levelButton3Text,
                                              &levelButton4Text, &levelButton5Text, &levelButton6Text};
    return position >= 1 && position <= 6 ? all[position - 1]->get() : nullptr;
}

engine::Text* LevelMenuManager::levelScoreText(int position) const {
    const engine::Ref<engine::Text>* all[] = {&levelScore1Text, &levelScore2Text, &levelScore3Text,
                                              &levelScore4Text, &levelScore5Text, &levelScore6Text};
    return position >= 1 && position <= 6 ? all[position - 1]->get() : nullptr;
}

engine::Image* LevelMenuManager::lootImage(int position) const {
    const engine::Ref<engine::Image>* all[] = {&lootImage1, &lootImage2, &lootImage3,
                                               &lootImage4, &lootImage5, &lootImage6};
    return position >= 1 && position <= 6 ? all[position - 1]->get() : nullptr;
}

// On the last page only the lock sound plays. With 100 levels at 6 per page, page 16 (96) still
// turns and page 17 (102) does not.
void LevelMenuManager::GoToNextPage() {
    if (currentPage * maximumLevelsPerPage >= maximumLevelsPerWorld) {
        Play(AudioType::LevelLock);
        return;
    }
    Play(AudioType::LevelPage);
    ++currentPage;
    SetLevelButtons(currentPage, latestLevelPassed);
}

void LevelMenuManager::GoToPreviousPage() {
    if (currentPage < 2) {
        Play(AudioType::LevelLock);
        return;
    }
    Play(AudioType::LevelPage);
    --currentPage;
    SetLevelButtons(currentPage, latestLevelPassed);
}

void LevelMenuManager::PlayPageSound() { Play(AudioType::LevelPage); }
void LevelMenuManager::PlayLockSound() { Play(AudioType::LevelLock); }

// The leading :: reaches the free function; without it the name would find this method, which
// takes a single argument.
void LevelMenuManager::StartLevel(int32_t levelPosition) {
    ::StartLevel(GetLevelNumberByPosition(levelPosition), LevelStartMode::Normal, LevelDoor::Overview);
}

// Positions count from 1: position 3 on page 2 with 6 per page is level 9. The same sum numbers
// the buttons in SetLevelButtons, and the two must agree.
int32_t LevelMenuManager::GetLevelNumberByPosition(int32_t levelPosition) const {
    return (currentPage - 1) * maximumLevelsPerPage + levelPosition;
}

std::string LevelMenuManager::GetLevelCaptionByPosition(int32_t levelPosition) const {
    return std::to_string(GetLevelNumberByPosition(levelPosition));
}

NABBER_COMPONENT(LevelMenuManager, "LevelMenuManager") {
    t.Field("maximumLevelsPerPage", &LevelMenuManager::maximumLevelsPerPage)
        .Field("maximumLevelsPerWorld", &LevelMenuManager::maximumLevelsPerWorld)
        .Field("extraLevelsToShow", &LevelMenuManager::extraLevelsToShow)
        .Field("easyImage", &LevelMenuManager::easyImage)
        .Field("normalImage", &LevelMenuManager::normalImage)
        .Field("hardImage", &LevelMenuManager::hardImage)
        .Field("totalScoreText", &LevelMenuManager::totalScoreText)
        .Action("GoToNextPage", &LevelMenuManager::GoToNextPage)
        .Action("GoToPreviousPage", &LevelMenuManager::GoToPreviousPage)
        .Action("PlayPageSound", &LevelMenuManager::PlayPageSound)
        .Action("PlayLockSound", &LevelMenuManager::PlayLockSound)
        .Action("StartLevel", &LevelMenuManager::StartLevel);
    // One field for each position. A seventh button would need fields here, entries in the
    // accessors' arrays, and wider ranges in those accessors, PositionOf and the caption loop.
    t.Field("levelButton1Text", &LevelMenuManager::levelButton1Text)
        .Field("levelButton2Text", &LevelMenuManager::levelButton2Text)
        .Field("levelButton3Text", &LevelMenuManager::levelButton3Text)
        .Field("levelButton4Text", &LevelMenuManager::levelButton4Text)
        .Field("levelButton5Text", &LevelMenuManager::levelButton5Text)
        .Field("levelButton6Text", &LevelMenuManager::levelButton6Text)
        .Field("levelScore1Text", &LevelMenuManager::levelScore1Text)
        .Field("levelScore2Text", &LevelMenuManager::levelScore2Text)
        .Field("levelScore3Text", &LevelMenuManager::levelScore3Text)
        .Field("levelScore4Text", &LevelMenuManager::levelScore4Text)
        .Field("levelScore5Text", &LevelMenuManager::levelScore5Text)
        .Field("levelScore6Text", &LevelMenuManager::levelScore6Text)
        .Field("lootImage1", &LevelMenuManager::lootImage1)
        .Field("lootImage2", &LevelMenuManager::lootImage2)
        .Field("lootImage3", &LevelMenuManager::lootImage3)
        .Field("lootImage4", &LevelMenuManager::lootImage4)
        .Field("lootImage5", &LevelMenuManager::lootImage5)
        .Field("lootImage6", &LevelMenuManager::lootImage6);
}
