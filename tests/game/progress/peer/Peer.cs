// Test peer: builds the shared sample records with the platform's binary
// serializer, checks records we wrote, and times its own round trip.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using Oxlumen.Gaming;
using Oxlumen.NabberNed.Enumerations;

public static class Peer
{
    // Keep in step with SampleRecords in the C++ tests.
    struct Case { public string name; public int easy, normal, hard, achievements; public bool unicode, minDates, evenDated; }

    static readonly Case[] Cases = {
        new Case { name = "fresh" },
        new Case { name = "small", easy = 1, normal = 5, hard = 4, achievements = 3 },
        new Case { name = "lists300", easy = 300, normal = 300, hard = 300, achievements = 20 },
        new Case { name = "unicode", easy = 2, normal = 0, hard = 1, achievements = 4, unicode = true },
        new Case { name = "mindates", easy = 3, normal = 3, hard = 0, achievements = 2, minDates = true },
        new Case { name = "firstdated", easy = 2, normal = 1, hard = 0, achievements = 2, evenDated = true },
        new Case { name = "onedated", hard = 1, achievements = 1, evenDated = true },
        new Case { name = "oneundated", normal = 1, hard = 1, achievements = 1 },
    };

    const string Unicode = "Ned \u00dcn\u00efc\u00f8d\u00e9 \u65e5\u672c \ud83c\udfae";

    static DateTime Utc(long ticks) { return new DateTime(ticks, DateTimeKind.Utc); }

    static SettingsInfo Build(Case c)
    {
        var s = new SettingsInfo();
        s.difficultyMode = (DifficultyMode)(c.easy % 3 + 1);
        s.lastDateSaved = c.minDates ? DateTime.MinValue : Utc(638400000000000000L + c.easy * 7L);
        s.settingsVersion = c.unicode ? "1.0.8-" + Unicode : "1.0.8";
        s.lastLevelPassed = c.normal;
        s.playMusic = c.easy % 2 == 0;
        s.playSoundEffects = c.hard % 2 == 1;
        s.musicVolume = 0.25f + c.achievements / 64.0f;
        s.soundEffectsVolume = 0.75f;
        FillScores(s.easyScores, c.easy, 0, c.minDates);
        FillScores(s.normalScores, c.normal, 1, c.minDates);
        FillScores(s.hardScores, c.hard, 2, c.minDates);
        s.showTutorial = c.hard == 0;
        s.DeviceId = c.unicode ? new string('x', 130) + Unicode : "device-" + c.name;
        s.controlsType = (ControlsType)(c.normal % 3);
        s.optedInGameServices = c.achievements > 2;
        s.totalTimePlayed = new TimeSpan(123456789L * (c.easy + 1));
        s.showAds = c.normal % 2 == 0;
        s.coinBalance = 1000 + c.hard;
        for (int i = 0; i < 10; i++) { s.inventory[i].available = (i * 3 + c.easy) % 7; s.inventory[i].activeCount = i % 2; }
        s.inventoryNeedsSaving = c.easy > 1;
        s.lastRewardedDate = c.minDates ? DateTime.MinValue : Utc(638300000000000000L + c.hard);
        s.rewardsAccepted = c.achievements % 8;
        for (int j = 0; j < c.achievements; j++) {
            var a = new Achievement();
            a.Id = c.unicode ? Unicode + j : "ach_" + j;
            a.Progress = j * 5.5;
            a.Type = j % 2 == 0 ? AchievementType.Standard : AchievementType.Incremental;
            a.ReportProgress = j % 3 == 0;
            a.Reported = j % 2 == 1;
            if (j % 2 == (c.evenDated ? 0 : 1)) a.ReportedDate = c.minDates ? DateTime.MinValue : Utc(638000000000000000L + j * 1000L);
            s.achievements.Add(a);
        }
        return s;
    }

    static void FillScores(List<Score> list, int n, int which, bool minDates)
    {
        for (int i = 0; i < n; i++) {
            var sc = new Score();
            sc.Building = 1;
            sc.Level = i + 1;
            sc.Value = (i * 37 + which * 1000) % 20000;
            sc.Stars = i % 4;
            sc.ObtainedDate = minDates ? DateTime.MinValue : Utc(637000000000000000L + i * 36000000000L);
            sc.LevelsPassed = i % 5;
            sc.LevelsFailed = i % 3;
            sc.LevelPassed = i % 2 == 0;
            list.Add(sc);
        }
    }

    static byte[] Serialize(object o)
    {
        using (var ms = new MemoryStream()) { new BinaryFormatter().Serialize(ms, o); return ms.ToArray(); }
    }

    static object Deserialize(byte[] b)
    {
        using (var ms = new MemoryStream(b)) return new BinaryFormatter().Deserialize(ms);
    }

    static List<string> diffs;
    static void Eq<T>(string field, T a, T b) { if (!EqualityComparer<T>.Default.Equals(a, b)) diffs.Add(field + ": " + a + " != " + b); }
    static void EqDate(string field, DateTime a, DateTime b) { Eq(field, a.Ticks, b.Ticks); Eq(field + ".Kind", a.Kind, b.Kind); }

    static void Compare(SettingsInfo a, SettingsInfo b)
    {
        Eq("difficultyMode", a.difficultyMode, b.difficultyMode);
        EqDate("lastDateSaved", a.lastDateSaved, b.lastDateSaved);
        Eq("settingsVersion", a.settingsVersion, b.settingsVersion);
        Eq("lastLevelPassed", a.lastLevelPassed, b.lastLevelPassed);
        Eq("playMusic", a.playMusic, b.playMusic);
        Eq("playSoundEffects", a.playSoundEffects, b.playSoundEffects);
        Eq("musicVolume", a.musicVolume, b.musicVolume);
        Eq("soundEffectsVolume", a.soundEffectsVolume, b.soundEffectsVolume);
        CompareScores("easyScores", a.easyScores, b.easyScores);
        CompareScores("normalScores", a.normalScores, b.normalScores);
        CompareScores("hardScores", a.hardScores, b.hardScores);
        Eq("showTutorial", a.showTutorial, b.showTutorial);
        Eq("DeviceId", a.DeviceId, b.DeviceId);
        Eq("controlsType", a.controlsType, b.controlsType);
        Eq("optedInGameServices", a.optedInGameServices, b.optedInGameServices);
        Eq("totalTimePlayed", a.totalTimePlayed, b.totalTimePlayed);
        Eq("showAds", a.showAds, b.showAds);
        Eq("coinBalance", a.coinBalance, b.coinBalance);
        Eq("inventory.Length", a.inventory.Length, b.inventory.Length);
        for (int i = 0; i < Math.Min(a.inventory.Length, b.inventory.Length); i++) {
            Eq("inventory[" + i + "].itemType", a.inventory[i].itemType, b.inventory[i].itemType);
            Eq("inventory[" + i + "].available", a.inventory[i].available, b.inventory[i].available);
            Eq("inventory[" + i + "].activeCount", a.inventory[i].activeCount, b.inventory[i].activeCount);
        }
        Eq("inventoryNeedsSaving", a.inventoryNeedsSaving, b.inventoryNeedsSaving);
        EqDate("lastRewardedDate", a.lastRewardedDate, b.lastRewardedDate);
        Eq("rewardsAccepted", a.rewardsAccepted, b.rewardsAccepted);
        Eq("achievements.Count", a.achievements.Count, b.achievements.Count);
        for (int j = 0; j < Math.Min(a.achievements.Count, b.achievements.Count); j++) {
            var x = a.achievements[j]; var y = b.achievements[j]; string p = "achievements[" + j + "].";
            Eq(p + "Id", x.Id, y.Id);
            Eq(p + "Progress", x.Progress, y.Progress);
            Eq(p + "Type", x.Type, y.Type);
            Eq(p + "ReportProgress", x.ReportProgress, y.ReportProgress);
            Eq(p + "Reported", x.Reported, y.Reported);
            Eq(p + "ReportedDate.HasValue", x.ReportedDate.HasValue, y.ReportedDate.HasValue);
            if (x.ReportedDate.HasValue && y.ReportedDate.HasValue) EqDate(p + "ReportedDate", x.ReportedDate.Value, y.ReportedDate.Value);
        }
    }

    static void CompareScores(string name, List<Score> a, List<Score> b)
    {
        Eq(name + ".Count", a.Count, b.Count);
        for (int i = 0; i < Math.Min(a.Count, b.Count); i++) {
            var x = a[i]; var y = b[i]; string p = name + "[" + i + "].";
            Eq(p + "Building", x.Building, y.Building);
            Eq(p + "Level", x.Level, y.Level);
            Eq(p + "Value", x.Value, y.Value);
            Eq(p + "Stars", x.Stars, y.Stars);
            EqDate(p + "ObtainedDate", x.ObtainedDate, y.ObtainedDate);
            Eq(p + "LevelsPassed", x.LevelsPassed, y.LevelsPassed);
            Eq(p + "LevelsFailed", x.LevelsFailed, y.LevelsFailed);
            Eq(p + "LevelPassed", x.LevelPassed, y.LevelPassed);
        }
    }

    public static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "make") {
            foreach (var c in Cases) File.WriteAllBytes(Path.Combine(args[1], c.name + ".peer.dat"), Serialize(Build(c)));
            return 0;
        }
        if (args.Length == 2 && args[0] == "check") {
            int bad = 0;
            foreach (var c in Cases) {
                diffs = new List<string>();
                string path = Path.Combine(args[1], c.name + ".ours.dat");
                try {
                    var read = Deserialize(File.ReadAllBytes(path)) as SettingsInfo;
                    if (read == null) diffs.Add("root is not a SettingsInfo");
                    else Compare(Build(c), read);
                } catch (Exception e) { diffs.Add(e.GetType().Name + ": " + e.Message); }
                if (diffs.Count == 0) Console.WriteLine("OK " + c.name);
                else { bad++; foreach (var d in diffs) Console.WriteLine("MISMATCH " + c.name + " " + d); }
            }
            return bad == 0 ? 0 : 1;
        }
        if (args.Length == 2 && args[0] == "bench") {
            // Serialize and deserialize the benchmark record; prints nanoseconds per round trip.
            int n = int.Parse(args[1]);
            var s = Build(Cases[2]);
            for (int i = 0; i < 20; i++) Deserialize(Serialize(s));
            var sw = Stopwatch.StartNew();
            for (int i = 0; i < n; i++) Deserialize(Serialize(s));
            sw.Stop();
            Console.WriteLine("ns_per_roundtrip " + (long)(sw.Elapsed.TotalMilliseconds * 1e6 / n));
            return 0;
        }
        Console.Error.WriteLine("usage: peer make DIR | check DIR | bench N");
        return 2;
    }
}
