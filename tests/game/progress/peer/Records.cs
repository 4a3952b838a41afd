// The game's record classes as the platform's binary serializer sees them.
using System;
using System.Collections.Generic;

namespace Oxlumen.NabberNed.Enumerations
{
    public enum DifficultyMode { Easy = 1, Normal = 2, Hard = 3 }
    public enum ControlsType { JumpOnRight = 0, JumpOnLeft = 1, JumpOnBoth = 2 }
    public enum CollectibleTypes { None = 0, Coin = 1, Gem = 2, Star = 3, InvisPotion = 4, AdrenalinePotion = 5, Clock = 6, EMP = 7, Extra8 = 8, Extra9 = 9 }
}

namespace Oxlumen.Gaming
{
    public enum AchievementType { Standard = 1, Incremental = 2 }

    [Serializable]
    public class Achievement
    {
        public string Id { get; set; }
        public double Progress { get; set; }
        public AchievementType Type { get; set; }
        public bool ReportProgress { get; set; }
        public bool Reported { get; set; }
        public DateTime? ReportedDate { get; set; }
    }
}

[Serializable]
public class Score
{
    public int Building { get; set; }
    public int Level { get; set; }
    public int Value { get; set; }
    public int Stars { get; set; }
    public DateTime ObtainedDate { get; set; }
    public int LevelsPassed { get; set; }
    public int LevelsFailed { get; set; }
    public bool LevelPassed { get; set; }
}

[Serializable]
public class InventoryItem
{
    public Oxlumen.NabberNed.Enumerations.CollectibleTypes itemType;
    public int available;
    public int activeCount;
}

[Serializable]
public class SettingsInfo
{
    [NonSerialized] public float difficultyLevel = 2.0f;
    public Oxlumen.NabberNed.Enumerations.DifficultyMode difficultyMode = Oxlumen.NabberNed.Enumerations.DifficultyMode.Normal;
    public DateTime lastDateSaved;
    public string settingsVersion;
    public int lastLevelPassed;
    public bool playMusic = true;
    public bool playSoundEffects = true;
    public float musicVolume = 1.0f;
    public float soundEffectsVolume = 1.0f;
    public List<Score> easyScores = new List<Score>();
    public List<Score> normalScores = new List<Score>();
    public List<Score> hardScores = new List<Score>();
    public bool showTutorial = true;
    public string DeviceId;
    public Oxlumen.NabberNed.Enumerations.ControlsType controlsType = Oxlumen.NabberNed.Enumerations.ControlsType.JumpOnBoth;
    public bool optedInGameServices;
    public TimeSpan totalTimePlayed;
    public bool showAds = true;
    public int coinBalance;
    public InventoryItem[] inventory = NewInventory();
    public bool inventoryNeedsSaving;
    public DateTime lastRewardedDate = DateTime.MinValue;
    public int rewardsAccepted;
    public List<Oxlumen.Gaming.Achievement> achievements = new List<Oxlumen.Gaming.Achievement>();

    static InventoryItem[] NewInventory()
    {
        var items = new InventoryItem[10];
        for (int i = 0; i < items.Length; i++) items[i] = new InventoryItem();
        return items;
    }
}
