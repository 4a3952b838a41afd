// The clip synthesiser behind sfxgen: a parameter file in, mono samples out.
// The format of the parameter files is described in assets/audio/README.md.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sfxgen {
namespace {
using json = nlohmann::json;
constexpr double kPi = 3.14159265358979323846;
// Limits the finished clip, and also the start, duration and every of a single voice.
constexpr double kMaxSeconds = 120;

// A small deterministic generator, so a clip is the same on every build.
struct Rng {
    uint64_t s;
    // The shift steps in Next map 0 to 0, so the state must not start there. Seeds from 0 to 1e9,
    // the range Synthesise accepts, cannot give 0: the product stays below 2.7e18 and the sum does
    // not wrap.
    explicit Rng(uint64_t seed) : s(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
    double Next() {  // [0, 1)
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // Keeps the top 53 bits and divides by 2^53, so the value is exact in a double and stays
        // below 1.
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    }
    double Signed() { return Next() * 2 - 1; }
};

// Note names: "A4" = 440 Hz, "C#5", "Bb3".
bool NoteFrequency(const std::string& n, double& hz) {
    // n[1] is read below, so two characters are the minimum. On failure hz is left untouched.
    if (n.size() < 2) return false;
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    auto it = base.find(static_cast<char>(std::toupper(static_cast<unsigned char>(n[0]))));
    if (it == base.end()) return false;
    int semis = it->second;
    size_t i = 1;
    // The note letter may be in either case, but a flat is a lower-case b only, so "bb3" is B
    // flat.
    if (n[i] == '#') { ++semis; ++i; }
    else if (n[i] == 'b') { --semis; ++i; }
    if (i >= n.size()) return false;
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(n.substr(i), &used);
        // stoi stops at the first odd character without complaint; used catches trailing text such
        // as in "A4x".
        if (used != n.size() - i) return false;
    } catch (...) {
        return false;
    }
    if (octave < 0 || octave > 9) return false;
    // MIDI numbering, where A4 is 69. "C#5" gives 6 * 12 + 1 = 73, four semitones above A4 and
    // about 554.4 Hz. "Cb4" gives 59, the same as "B3".
    int midi = (octave + 1) * 12 + semis;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// Reads fields of one object and names the file and field when one is wrong.
struct Reader {
    std::string file;
    std::string where;
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw Error(file + ": " + where + (where.empty() ? "" : ".") + field + ": " + what);
    }
    double Num(const json& j, const char* field, double fallback, double lo, double hi) const {
        if (!j.contains(field)) return fallback;
        const json& v = j.at(field);
        if (!v.is_number()) Fail(field, "expected a number");
        double d = v.get<double>();
        // Written as a negation so that NaN fails too. The fallback above is returned without this
        // check.
        if (!(d >= lo && d <= hi)) Fail(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return d;
    }
    // A frequency: a number in Hz or a note name.
    double Freq(const json& j, const char* field, double fallback) const {
        if (!j.contains(field)) return fallback;
        const json& v = j.at(field);
        if (v.is_string()) {
            double hz;
            if (!NoteFrequency(v.get<std::string>(), hz)) Fail(field, "not a note name (like \"A4\" or \"C#5\")");
            return hz;
        }
        // The limits apply to numbers only, but note names from octaves 0 to 9 fall inside them
        // anyway. The lower one keeps freq above zero, which the exponential sweep in Render
        // divides by.
        return Num(j, field, fallback, 1, 20000);
    }
    // A number or a [from, to] pair.
    void Range(const json& j, const char* field, double& from, double& to, double lo, double hi) const {
        // An absent field leaves from and to as the caller set them.
        if (!j.contains(field)) return;
        const json& v = j.at(field);
        if (v.is_array()) {
            if (v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail(field, "expected [from, to]");
            from = v[0].get<double>();
            to = v[1].get<double>();
        } else if (v.is_number()) {
            from = to = v.get<double>();
        } else {
            Fail(field, "expected a number or [from, to]");
        }
        if (!(from >= lo && from <= hi && to >= lo && to <= hi))
            Fail(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    }
    std::string Str(const json& j, const char* field, const std::string& fallback) const {
        if (!j.contains(field)) return fallback;
        if (!j.at(field).is_string()) Fail(field, "expected a text");
        return j.at(field).get<std::string>();
    }
};

enum class Wave { Sine, Square, Saw, Triangle, Noise, Brown };

// A resonance whose centre moves from f0 to f1 Hz over the sound. A higher q makes it narrower and
// lets it ring longer.
struct Formant {
    double f0, f1, q;
};

// One sound: a waveform with a pitch sweep, an envelope and filters.
struct Voice {
    Wave wave = Wave::Sine;
    // Share of each cycle a square wave is high; the other waves ignore it.
    double duty = 0.5;
    double freq = 440, to = -1;  // to < 0: no sweep
    bool linear = false;
    double bend = 0;  // semitones over the sound (used by instruments)
    // Rates are in Hz. vibDepth is in semitones, while tremDepth is the largest share of the level
    // taken away, from 0 to 1.
    double vibRate = 0, vibDepth = 0;
    double tremRate = 0, tremDepth = 0;
    bool tremRandom = false;
    double attack = 0.005, decay = 0, sustain = 1, release = 0.05;
    double gain = 1;
    // Cutoffs in Hz at the start and the end of the sound. A start value of 0 turns the filter
    // off, whatever the end value is.
    double lp0 = 0, lp1 = 0, hp0 = 0, hp1 = 0;
    std::vector<Formant> formants;
    double start = 0, duration = 0.2;
    int repeat = 1;
    // Used by RenderRepeats: every is the time in seconds between starts, drop the gain factor
    // from one repeat to the next, stepSemis the pitch change per repeat, and jitter the largest
    // random offset in semitones either way.
    double every = 0.1, jitter = 0, drop = 1, stepSemis = 0;
    double detune = 0;  // cents: a second copy detuned for a fuller sound
};

Wave ParseWave(const Reader& r, const std::string& s) {
    static const std::map<std::string, Wave> m = {{"sine", Wave::Sine},         {"square", Wave::Square},
                                                  {"saw", Wave::Saw},           {"triangle", Wave::Triangle},
                                                  {"noise", Wave::Noise},       {"brown", Wave::Brown}};
    auto it = m.find(s);
    if (it == m.end()) r.Fail("wave", "unknown wave \"" + s + "\" (sine, square, saw, triangle, noise, brown)");
    return it->second;
}

// ReadVoice refuses keys not listed here, so a new field has to be added to this list too. legato
// and length are read by Synthesise for instruments, and comment is accepted but not used.
const char* kVoiceKeys[] = {"wave", "duty", "freq", "to", "curve", "bend", "vibrato", "tremolo", "rumble",
                            "attack", "decay", "sustain", "release", "gain", "lowpass", "highpass", "formants",
                            "start", "duration", "repeat", "every", "jitter", "drop", "step", "detune", "comment",
                            "legato", "length"};

// Reads the sound fields present in j over v.
void ReadVoice(const Reader& r, const json& j, Voice& v) {
    if (!j.is_object()) r.Fail("", "expected an object");
    for (auto& [k, _] : j.items()) {
        bool known = false;
        for (const char* key : kVoiceKeys) known |= k == key;
        if (!known) r.Fail(k, "unknown field");
    }
    if (j.contains("wave")) v.wave = ParseWave(r, r.Str(j, "wave", "sine"));
    // Here and below the present value is the fallback, so a field missing from j leaves v as it
    // was.
    v.duty = r.Num(j, "duty", v.duty, 0.01, 0.99);
    v.freq = r.Freq(j, "freq", v.freq);
    // Stays negative when absent, since Render takes a positive value as the target and then
    // ignores bend.
    if (j.contains("to")) v.to = r.Freq(j, "to", v.freq);
    std::string curve = r.Str(j, "curve", v.linear ? "linear" : "exp");
    if (curve != "linear" && curve != "exp") r.Fail("curve", "expected \"linear\" or \"exp\"");
    v.linear = curve == "linear";
    v.bend = r.Num(j, "bend", v.bend, -48, 48);
    // The pair is [rate, depth] here, not a sweep; the same goes for tremolo and rumble.
    r.Range(j, "vibrato", v.vibRate, v.vibDepth, 0, 100);
    if (j.contains("tremolo")) r.Range(j, "tremolo", v.tremRate, v.tremDepth, 0, 100);
    if (j.contains("rumble")) {
        // Shares its rate and depth with tremolo and is read after it, so rumble wins when both
        // are given.
        r.Range(j, "rumble", v.tremRate, v.tremDepth, 0, 100);
        v.tremRandom = true;
    }
    // Above 1 the level factor in Render could turn negative.
    if (v.tremDepth > 1) r.Fail("tremolo", "depth must be at most 1");
    v.attack = r.Num(j, "attack", v.attack, 0, 30);
    v.decay = r.Num(j, "decay", v.decay, 0, 30);
    v.sustain = r.Num(j, "sustain", v.sustain, 0, 1);
    v.release = r.Num(j, "release", v.release, 0, 30);
    v.gain = r.Num(j, "gain", v.gain, 0, 10);
    r.Range(j, "lowpass", v.lp0, v.lp1, 0, 20000);
    r.Range(j, "highpass", v.hp0, v.hp1, 0, 20000);
    if (j.contains("formants")) {
        const json& f = j.at("formants");
        if (!f.is_array()) r.Fail("formants", "expected a list of [freq, q] or [freq, q, toFreq]");
        // A given list replaces the formants already in v instead of adding to them.
        v.formants.clear();
        for (size_t i = 0; i < f.size(); ++i) {
            const json& e = f[i];
            std::string field = "formants[" + std::to_string(i) + "]";
            if (!e.is_array() || e.size() < 2 || e.size() > 3)
                r.Fail(field, "expected [freq, q] or [freq, q, toFreq]");
            for (auto& x : e)
                if (!x.is_number()) r.Fail(field, "expected numbers");
            // The file order is [freq, q, toFreq], but the struct holds q last. [800, 5, 1200]
            // becomes f0 800, f1 1200, q 5; [800, 5] keeps the centre at 800.
            Formant fm{e[0].get<double>(), e.size() == 3 ? e[2].get<double>() : e[0].get<double>(), e[1].get<double>()};
            if (fm.f0 < 20 || fm.f0 > 10000 || fm.f1 < 20 || fm.f1 > 10000 || fm.q < 0.1 || fm.q > 100)
                r.Fail(field, "frequency 20..10000 Hz, q 0.1..100");
            v.formants.push_back(fm);
        }
    }
    v.start = r.Num(j, "start", v.start, 0, kMaxSeconds);
    v.duration = r.Num(j, "duration", v.duration, 0.001, kMaxSeconds);
    // Fractions are cut off, so 2.7 gives 2.
    v.repeat = static_cast<int>(r.Num(j, "repeat", v.repeat, 1, 1000));
    v.every = r.Num(j, "every", v.every, 0, kMaxSeconds);
    v.jitter = r.Num(j, "jitter", v.jitter, 0, 24);
    v.drop = r.Num(j, "drop", v.drop, 0, 2);
    v.stepSemis = r.Num(j, "step", v.stepSemis, -48, 48);
    v.detune = r.Num(j, "detune", v.detune, 0, 100);
}

// Level of the sound t seconds after its start. With the defaults and a duration of 0.2 it rises
// to 1 within 0.005 s, holds, then falls from 0.15 s on: at 0.175 s it is 0.5.
double Envelope(const Voice& v, double t) {
    double d = v.duration;
    if (t < 0 || t >= d) return 0;
    double level;
    // A zero attack or decay fails its comparison first, so neither division can be by zero.
    if (t < v.attack) level = t / v.attack;
    else if (t < v.attack + v.decay) level = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
    else level = v.sustain;
    double relStart = d - v.release;
    // Release scales whatever level the other stages give. If it is longer than the sound, the
    // fade is already under way at the start: duration 0.05 with release 0.1 begins with a factor
    // of 0.5.
    if (t > relStart && v.release > 0) level *= std::max(0.0, (d - t) / v.release);
    return level;
}

// Polynomial correction of a jump of 2 at phase 0, for a phase step dt.
double Blep(double t, double dt) {
    if (dt <= 0) return 0;
    // Just after the jump the result runs from -1 to 0, and just before it from 0 to 1. Added to a
    // step from -1 to 1, both sides meet at 0, which spreads the edge over about two samples.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Renders one voice (one copy) into out at its start, pitch times mult.
void Render(const Voice& v, double startSec, double mult, double gain, Rng& rng, std::vector<double>& out) {
    // Samples are added into out, which grows when needed, so overlapping sounds mix. The position
    // comes from startSec; v.start is not read here.
    size_t first = static_cast<size_t>(startSec * kRate);
    size_t n = static_cast<size_t>(v.duration * kRate);
    if (first + n > out.size()) out.resize(first + n, 0.0);
    // An explicit target wins over bend. A bend of 12 ends at twice freq, and a bend of 0 makes
    // both ends equal, so the pitch stands still.
    double to = v.to > 0 ? v.to : v.freq * std::pow(2.0, v.bend / 12.0);
    int copies = v.detune > 0 ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
        double cents = c == 0 ? 0 : v.detune;
        // Each copy starts at a random point of its cycle. Both draws are made whatever the wave
        // is, so swapping a sine for a saw does not change the random numbers that later sounds
        // get.
        double phase = rng.Next(), hold = rng.Signed(), brown = 0;
        double lp = 0, hpIn = 0, hpOut = 0;
        std::vector<double> bz1(v.formants.size() * 2, 0.0), by1(v.formants.size() * 2, 0.0);
        double rumble = 1, rumbleTarget = 1, rumblePhase = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate;
            double u = v.duration > 0 ? t / v.duration : 0;
            // The exponential sweep covers equal musical intervals in equal times: from 440 to 880
            // Hz it passes 622 Hz halfway, where the linear one passes 660 Hz.
            double f = v.linear ? v.freq + (to - v.freq) * u : v.freq * std::pow(to / v.freq, u);
            f *= mult * std::pow(2.0, cents / 1200.0);
            if (v.vibDepth > 0) f *= std::pow(2.0, v.vibDepth * std::sin(2 * kPi * v.vibRate * t) / 12.0);
            double prev = phase;
            // The phase is summed step by step, not computed from f * t, so a changing pitch bends
            // the wave without jumps.
            phase += f / kRate;
            phase -= std::floor(phase);
            double s = 0;
            switch (v.wave) {
                case Wave::Sine: s = std::sin(2 * kPi * phase); break;
                // Band-limited edges: a naive square or saw folds its high
                // harmonics back below the pitch, which whistles on sweeps.
                case Wave::Square: {
                    // Capped at half a cycle so that the correction zones before and after an edge
                    // do not overlap.
                    double dt = std::min(0.5, f / kRate);
                    // The rising edge is at phase 0 and the falling one at duty. The fmod shifts
                    // the falling edge to 0 so the same correction fits; it is subtracted because
                    // that jump goes down.
                    s = (phase < v.duty ? 1 : -1) + Blep(phase, dt) - Blep(std::fmod(phase - v.duty + 1, 1.0), dt);
                    break;
                }
                case Wave::Saw: s = 2 * phase - 1 - Blep(phase, std::min(0.5, f / kRate)); break;
                // The level does not jump here, so no edge correction is applied.
                case Wave::Triangle: s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
                case Wave::Noise:
                    if (phase < prev) hold = rng.Signed();  // a new value each cycle: pitched noise
                    s = hold;
                    break;
                case Wave::Brown:
                    // A random walk with a slight pull back to 0, so it does not stick to one
                    // side. It does not use the phase, so pitch, sweep and vibrato have no effect
                    // on this wave.
                    brown = std::clamp(brown * 0.998 + rng.Signed() * 0.06, -1.0, 1.0);
                    s = brown * 2.5;
                    break;
            }
            if (v.lp0 > 0) {
                double fc = v.lp0 + (v.lp1 - v.lp0) * u;
                // One-pole low-pass: lp moves towards the input by the share a. As the cutoff
                // nears 0, so does a, and the output almost stands still.
                double a = 1 - std::exp(-2 * kPi * fc / kRate);
                lp += a * (s - lp);
                s = lp;
            }
            if (v.hp0 > 0) {
                double fc = v.hp0 + (v.hp1 - v.hp0) * u;
                // u stays below 1 within the sound, so even a sweep down to 0 Hz keeps fc above
                // zero in this division.
                double rc = 1 / (2 * kPi * fc), a = rc / (rc + 1.0 / kRate);
                hpOut = a * (hpOut + s - hpIn);
                hpIn = s;
                s = hpOut;
            }
            // The resonators run side by side on the filtered sound and their sum replaces it, so
            // only what they let through remains.
            if (!v.formants.empty()) {
                double sum = 0;
                for (size_t k = 0; k < v.formants.size(); ++k) {
                    const Formant& fm = v.formants[k];
                    double fc = fm.f0 + (fm.f1 - fm.f0) * u;
                    // Two-pole resonator, gain normalised at its centre.
                    double r = std::exp(-kPi * (fc / fm.q) / kRate);
                    double b1 = 2 * r * std::cos(2 * kPi * fc / kRate), b2 = -r * r;
                    double y = (1 - r) * s + b1 * by1[2 * k] + b2 * by1[2 * k + 1];
                    // by1 holds the last two outputs of each formant, the newest first. The older
                    // slot must be filled before the newer one is overwritten.
                    by1[2 * k + 1] = by1[2 * k];
                    by1[2 * k] = y;
                    sum += y;
                }
                s = sum * 4;
            }
            // The envelope comes after the filters, so their ringing is shaped by it too and ends
            // with the sound.
            double amp = Envelope(v, t);
            if (v.tremDepth > 0) {
                if (v.tremRandom) {
                    rumblePhase += v.tremRate / kRate;
                    if (rumblePhase >= 1) {
                        rumblePhase -= 1;
                        rumbleTarget = rng.Next();
                    }
                    // Glides towards the random level instead of jumping to it, at a speed tied to
                    // tremRate. With depth 0.6 and rumble at 0.5 the next line gives a factor of
                    // 0.7.
                    rumble += (rumbleTarget - rumble) * (v.tremRate * 4 / kRate);
                    amp *= 1 - v.tremDepth * (1 - rumble);
                } else {
                    // The factor swings between 1 and 1 - tremDepth and starts halfway between
                    // them.
                    amp *= 1 - v.tremDepth * 0.5 * (1 + std::sin(2 * kPi * v.tremRate * t));
                }
            }
            // Dividing by copies keeps a detuned sound from being louder than a plain one.
            out[first + i] += s * amp * gain / copies;
        }
    }
}

void RenderRepeats(const Voice& v, Rng& rng, std::vector<double>& out) {
    double gain = v.gain;
    for (int k = 0; k < v.repeat; ++k) {
        // With step 12, drop 0.5 and three repeats, the pitch factors are 1, 2, 4 and the gains 1,
        // 0.5, 0.25 of v.gain. Jitter also applies to the first one, and a random number is drawn
        // only when jitter is set.
        double mult = std::pow(2.0, (v.stepSemis * k + (v.jitter > 0 ? rng.Signed() * v.jitter : 0)) / 12.0);
        Render(v, v.start + k * v.every, mult, gain, rng, out);
        gain *= v.drop;
    }
}

// ---- music ----
struct Instrument {
    // Serves as a template: each note works on its own copy.
    Voice voice;
    double legato = 0.9;  // part of the note's time it sounds before its release
    double length = 0;    // fixed sound length in seconds (drums); 0: follows the note
};

// Expands "[ a b ]*3" groups and drops bar lines.
std::vector<std::string> Tokens(const Reader& r, const std::string& text, const std::string& field) {
    std::vector<std::string> raw;
    std::istringstream in(text);
    for (std::string t; in >> t;)
        if (t != "|") raw.push_back(t);
    // The bottom list is the result, and each open "[" adds a list on top. "a [ b c ]*2 d" gives a
    // b c b c d, and groups may be nested.
    std::vector<std::vector<std::string>> stack(1);
    for (auto& t : raw) {
        // Brackets are recognised only at the start of a token, so "[" has to stand apart from the
        // note after it.
        if (t == "[") {
            stack.emplace_back();
        } else if (t[0] == ']') {
            if (stack.size() < 2) r.Fail(field, "\"]\" without \"[\"");
            int times = 1;
            if (t.size() > 1) {
                if (t[1] != '*') r.Fail(field, "expected ]*N, got " + t);
                try { times = std::stoi(t.substr(2)); } catch (...) { r.Fail(field, "bad repeat count in " + t); }
                if (times < 1 || times > 64) r.Fail(field, "repeat count must be 1..64 in " + t);
            }
            // Taken out before the pop destroys it; afterwards back() is the enclosing list, which
            // receives the copies.
            auto group = std::move(stack.back());
            stack.pop_back();
            for (int i = 0; i < times; ++i) stack.back().insert(stack.back().end(), group.begin(), group.end());
        } else {
            stack.back().push_back(t);
        }
    }
    if (stack.size() != 1) r.Fail(field, "\"[\" without \"]\"");
    return stack[0];
}

}  // namespace

// Renders voices and then parts into one buffer, fixes the length, and then folds loops, adds
// echo, fades and scales, in that order. loop is an output: it is reset to false and can become
// true only when the document has parts.
std::vector<double> Synthesise(const json& doc, const std::string& file, bool& loop) {
    Reader r{file, ""};
    if (!doc.is_object()) r.Fail("", "expected an object");
    // One generator serves the whole clip in document order, so adding or moving a sound that
    // draws numbers changes the noise of those after it.
    Rng rng(static_cast<uint64_t>(r.Num(doc, "seed", 1, 0, 1e9)));
    std::vector<double> out;
    loop = false;
    double total = 0;
    if (doc.contains("voices")) {
        const json& vs = doc.at("voices");
        if (!vs.is_array()) r.Fail("voices", "expected a list");
        for (size_t i = 0; i < vs.size(); ++i) {
            Reader vr{file, "voices[" + std::to_string(i) + "]"};
            Voice v;
            ReadVoice(vr, vs[i], v);
            RenderRepeats(v, rng, out);
        }
        total = static_cast<double>(out.size()) / kRate;
    }
    if (doc.contains("parts")) {
        double tempo = r.Num(doc, "tempo", 120, 20, 400);
        // Seconds per beat: 0.5 at a tempo of 120.
        double beat = 60.0 / tempo;
        loop = doc.contains("loop") && doc.at("loop").is_boolean() && doc.at("loop").get<bool>();
        std::map<std::string, Instrument> instruments;
        if (doc.contains("instruments")) {
            const json& is = doc.at("instruments");
            if (!is.is_object()) r.Fail("instruments", "expected an object of named instruments");
            for (auto& [name, def] : is.items()) {
                Reader ir{file, "instruments." + name};
                Instrument ins;
                ReadVoice(ir, def, ins.voice);
                ins.legato = ir.Num(def, "legato", 0.9, 0.05, 4);
                ins.length = ir.Num(def, "length", 0, 0, 10);
                instruments[name] = ins;
            }
        }
        const json& ps = doc.at("parts");
        if (!ps.is_array()) r.Fail("parts", "expected a list");
        double songBeats = 0;
        for (size_t i = 0; i < ps.size(); ++i) {
            Reader pr{file, "parts[" + std::to_string(i) + "]"};
            const json& p = ps[i];
            if (!p.is_object()) pr.Fail("", "expected an object");
            std::string insName = pr.Str(p, "instrument", "");
            auto it = instruments.find(insName);
            if (it == instruments.end()) pr.Fail("instrument", "no instrument named \"" + insName + "\"");
            const Instrument& ins = it->second;
            double partGain = pr.Num(p, "gain", 1, 0, 10);
            double transpose = pr.Num(p, "transpose", 0, -48, 48);
            // Each part counts from its own start, so parts play on top of each other unless this
            // offset sets them apart.
            double at = pr.Num(p, "start", 0, 0, 1000);  // in beats
            // Notes are one text or a list of texts (one line of bars each).
            std::string notes;
            if (p.contains("notes") && p.at("notes").is_array()) {
                for (auto& line : p.at("notes")) {
                    if (!line.is_string()) pr.Fail("notes", "expected texts");
                    // The space keeps the last note of one line apart from the first of the next.
                    // A group may therefore run over several lines.
                    notes += line.get<std::string>() + " ";
                }
            } else {
                notes = pr.Str(p, "notes", "");
            }
            for (auto& tok : Tokens(pr, notes, "notes")) {
                auto colon = tok.find(':');
                if (colon == std::string::npos) pr.Fail("notes", "expected NOTE:BEATS, got \"" + tok + "\"");
                double beats = 0;
                try { beats = std::stod(tok.substr(colon + 1)); } catch (...) { beats = -1; }
                // Text that is not a number arrives as -1 and fails here; the negated test also
                // stops "nan", which stod accepts.
                if (!(beats > 0 && beats <= 64)) pr.Fail("notes", "bad length in \"" + tok + "\"");
                std::string pitch = tok.substr(0, colon);
                // A rest makes no sound but still moves at forward below.
                if (pitch != "r") {
                    std::istringstream chord(pitch);
                    // Notes joined by "+" start together: "C4+E4:2" sounds both for two beats.
                    for (std::string n; std::getline(chord, n, '+');) {
                        Voice v = ins.voice;
                        double hz = v.freq;
                        if (n != "x" && !NoteFrequency(n, hz)) pr.Fail("notes", "bad note \"" + n + "\" in \"" + tok + "\"");
                        double ratio = (hz / v.freq) * std::pow(2.0, transpose / 12.0);
                        // "x" plays the instrument at its own pitch and ignores transpose.
                        if (n == "x") ratio = 1;
                        v.freq *= ratio;
                        // The target moves with the start so the sweep keeps its interval: an
                        // instrument from 440 to 220 Hz played at A5 runs from 880 to 440 Hz.
                        if (v.to > 0) v.to *= ratio;
                        // The release is added after the legato share. One beat at tempo 120 with
                        // legato 0.9 and release 0.05 lasts 0.5 * 0.9 + 0.05 = 0.5 s.
                        v.duration = ins.length > 0 ? ins.length : beats * beat * ins.legato + v.release;
                        v.start = at * beat;
                        // Calls Render directly, so repeat, every, jitter, drop and step of the
                        // instrument do not act on notes.
                        Render(v, v.start, 1, v.gain * partGain, rng, out);
                    }
                }
                at += beats;
            }
            songBeats = std::max(songBeats, at);
        }
        // bars is a count of beats. By default it ends with the longest part, so releases that
        // ring on past the last beat do not lengthen the clip.
        double bars = r.Num(doc, "beats", songBeats, 0, 10000);
        total = std::max(total, bars * beat);
    }
    if (total * kRate > kMaxSeconds * kRate) r.Fail("", "longer than " + std::to_string(kMaxSeconds) + " s");
    total = r.Num(doc, "length", total, 0.01, kMaxSeconds);
    size_t n = static_cast<size_t>(total * kRate);
    if (loop) {
        // Sound hanging over the end comes back in at the start, so the loop is seamless.
        for (size_t i = n; i < out.size(); ++i) out[i % n] += out[i];
    }
    out.resize(n, 0.0);
    // Echo: a feedback delay over the whole clip.
    if (doc.contains("echo")) {
        Reader er{file, "echo"};
        const json& e = doc.at("echo");
        double delay = er.Num(e, "delay", 0.12, 0.005, 2), feedback = er.Num(e, "feedback", 0.35, 0, 0.95),
               mix = er.Num(e, "mix", 0.3, 0, 1);
        size_t d = static_cast<size_t>(delay * kRate);
        std::vector<double> wet(n, 0.0);
        for (size_t i = 0; i < n; ++i) {
            // out stays dry until the loop after this one, so wet carries the repeats. With the
            // defaults they come back at 0.3, then 0.3 * 0.35 = 0.105 of the sound. The clip is
            // not lengthened for them.
            double in = i >= d ? out[i - d] + wet[i - d] * feedback : (loop ? out[(i + n - d) % n] : 0.0);
            wet[i] = in;
        }
        for (size_t i = 0; i < n; ++i) out[i] += wet[i] * mix;
    }
    // Short fades at both ends against clicks (not for loops: they join up).
    if (!loop) {
        // Two milliseconds, or half of a very short clip so that the two fades do not overlap.
        size_t f = std::min<size_t>(n / 2, kRate / 500);
        for (size_t i = 0; i < f; ++i) {
            out[i] *= static_cast<double>(i) / f;
            out[n - 1 - i] *= static_cast<double>(i) / f;
        }
    }
    double peak = r.Num(doc, "peak", 0.9, 0, 1);
    double maxAbs = 0;
    for (double s : out) maxAbs = std::max(maxAbs, std::abs(s));
    // Scaling comes last, so gains matter only relative to each other. A peak of 0 leaves the
    // level alone, and a silent clip is skipped to avoid dividing by zero.
    if (peak > 0 && maxAbs > 0)
        for (double& s : out) s *= peak / maxAbs;
    return out;
}

void WriteWav(const std::string& path, const std::vector<double>& s) {
    std::vector<char> data;
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the machine.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto tag = [&](const char* t) { data.insert(data.end(), t, t + 4); };
    uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
    tag("RIFF"); put32(36 + bytes); tag("WAVE");
    // Format chunk: PCM, one channel, sample rate, bytes per second, two bytes per frame, 16 bits
    // per sample.
    tag("fmt "); put32(16); put16(1); put16(1); put32(kRate); put32(kRate * 2); put16(2); put16(16);
    tag("data"); put32(bytes);
    // Clamped first, because a value beyond full scale would wrap around in 16 bits and turn into
    // a loud click.
    for (double v : s) put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    std::filesystem::path p(path);
    std::error_code ec;
    // An error here is not reported on its own; if the folder is still missing, writing the
    // temporary file fails and throws.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Written beside the target and then renamed over it, so a failed write leaves an existing
    // clip as it was. The inner braces close the file before the rename.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary);
        if (!f.write(data.data(), static_cast<std::streamsize>(data.size()))) throw Error("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) throw Error("cannot replace " + path + ": " + ec.message());
}

std::vector<double> SynthesiseFile(const std::string& in, bool& loop) {
    std::ifstream f(in, std::ios::binary);
    if (!f) throw Error(in + ": cannot open");
    json doc;
    try {
        // The last argument lets parameter files contain comments, which plain JSON does not
        // allow.
        doc = json::parse(f, nullptr, true, true);
    } catch (const json::exception& e) {
        throw Error(in + ": not valid JSON: " + e.what());
    }
    return Synthesise(doc, in, loop);
}

}  // namespace sfxgen
