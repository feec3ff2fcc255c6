// sfxgen: makes every sound of the game from a few lines of synthesis each,
// so the sounds stay ours, small and easy to retune. Sounds of a second or
// more (the music, the longer jingles) are written as Ogg Vorbis, the rest
// as WAV, whose attacks stay exact; a file of the same name in the other
// format is removed, so the game never finds a stale one.
//   sfxgen <output folder>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "OggWriter.h"
#include "Synth.h"

namespace {

// libvorbis's quality scale: 0.5 keeps these soft tunes clean at about an
// eighth of the size of the same sounds as WAV.
constexpr float kOggQuality = 0.5f;
// The test in main is "at least", on the length of the whole buffer, so silence left after the
// last note counts towards it as well.
constexpr float kOggFromSeconds = 1.0f;

// The name is both the file's stem, to which main adds the extension, and a switch: a "Music_"
// prefix makes main leave the level alone. The sound is only made when main calls make.
struct Recipe {
    const char* name;
    std::function<Sound()> make;
};

// Two square-wave notes, B5 then E6, back to back: the second starts at 0.07 s, where the first
// stops, and ends at 0.32 s with the buffer. Only the second has a decay, so it rings out.
Sound Coin() {
    Sound s(0.32f);
    s.Tone(0.0f, 0.07f, 988.0f, 988.0f, Wave::Square, 0.5f, {0.002f, 0.0f, 0.01f});
    s.Tone(0.07f, 0.25f, 1319.0f, 1319.0f, Wave::Square, 0.5f, {0.002f, 0.08f, 0.05f});
    return s;
}

// Decay times scale with the length, so short and long bounces keep the same shape. The overtone
// an octave up lasts half as long and so reaches its end pitch early: Boing(220, 660, 0.3) adds
// 440 to 1320 Hz within 0.15 s.
Sound Boing(float f0, float f1, float length) {
    Sound s(length);
    s.Tone(0.0f, length, f0, f1, Wave::Sine, 0.8f, {0.003f, length * 0.5f, 0.05f}, 25.0f);
    s.Tone(0.0f, length * 0.5f, f0 * 2.0f, f1 * 2.0f, Wave::Triangle, 0.2f, {0.003f, length * 0.2f, 0.03f});
    return s;
}

// A short noise burst gives the scuff and a falling sine the weight; a thump of 180 slides to 126
// Hz. Callers vary both arguments a little so that repeated steps differ.
Sound Step(float cutoff, float thump) {
    Sound s(0.08f);
    s.Noise(0.0f, 0.05f, cutoff, cutoff * 0.5f, 0.6f, {0.001f, 0.012f, 0.01f});
    s.Tone(0.0f, 0.06f, thump, thump * 0.7f, Wave::Sine, 0.5f, {0.001f, 0.02f, 0.01f});
    return s;
}

// The caller must keep the arguments in step: each bar takes eight melody entries and one root,
// and seconds should cover them all. Nothing here checks this. With loop set, the buffer is
// circular and a tail past the end is mixed into the start.
Sound Music(float seconds, int bpmTimes10, const std::vector<int>& melody, const std::vector<int>& roots,
            bool loop) {
    // Melody in eighth notes (0 = rest), one chord root per bar (major or minor triads by degree).
    Sound s(seconds, loop);
    // The tempo comes in tenths of a beat per minute, so 60 s / (bpmTimes10 / 10) becomes 600 /
    // bpmTimes10: 1280 gives 0.46875 s a beat, 1200 gives 0.5 s. It must be above zero.
    const float beat = 600.0f / static_cast<float>(bpmTimes10);
    const float eighth = beat * 0.5f;
    // The start comes from the index, so a rest still takes up its eighth. Notes last 1.8 eighths
    // and overlap the next one, which makes the tune sound joined up.
    for (std::size_t i = 0; i < melody.size(); ++i)
        if (melody[i] > 0)
            s.Note(static_cast<float>(i) * eighth, eighth * 1.8f, melody[i], 0.35f, Wave::Triangle, 2.0f);
    for (std::size_t bar = 0; bar < roots.size(); ++bar) {
        const float t = static_cast<float>(bar) * beat * 4.0f;
        const int root = roots[bar];
        // The remainder is the pitch class with C as 0, so A, D and E get minor chords, the minor
        // degrees of C major. The test doesn't know the tune's key: in F it suits the roots F, B
        // flat and C used below, but a G root would come out major.
        const bool minor = (root % 12 == 9) || (root % 12 == 2) || (root % 12 == 4);
        for (int b = 0; b < 4; ++b) {
            // The bass plays an octave below the root on beats one and three and a fifth above
            // that on two and four: root 60 gives 48, 55, 48, 55.
            s.Note(t + beat * static_cast<float>(b), beat * 0.9f, root - 12 + (b % 2 ? 7 : 0), 0.3f,
                   Wave::Sine);
            // Soft brush on the off-beats.
            s.Noise(t + beat * (static_cast<float>(b) + 0.5f), 0.05f, 6000.0f, 3000.0f, 0.05f,
                    {0.001f, 0.015f, 0.01f});
        }
        // Root, third and fifth, held for the whole bar: 60 gives 60, 64, 67 and the minor 57
        // gives 57, 60, 64. The slow attack and release soften the change of chord.
        for (int n : {0, minor ? 3 : 4, 7})
            s.Tone(t, beat * 4.0f, MidiToHz(root + n), MidiToHz(root + n), Wave::Sine, 0.07f,
                   {0.08f, beat * 3.0f, 0.2f});
    }
    // This has to come after all the mixing, and main doesn't repeat it for music. The peak is a
    // little lower than the 0.7 used for effects.
    s.Normalize(0.6f);
    return s;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {"L_WaterSplash",
         [] {
             Sound s(0.6f);
             s.Noise(0.0f, 0.5f, 4000.0f, 500.0f, 0.8f, {0.005f, 0.15f, 0.1f});
             // Four drops, 0.09 s apart, start at 500, 650, 800 and 950 Hz and all rise to 1100
             // Hz.
             for (int i = 0; i < 4; ++i)
                 s.Tone(0.1f + 0.09f * static_cast<float>(i), 0.06f, 500.0f + 150.0f * static_cast<float>(i),
                        1100.0f, Wave::Sine, 0.3f, {0.002f, 0.02f, 0.02f});
             return s;
         }},
        {"L_BounceOnEnemy", [] { return Boing(220.0f, 660.0f, 0.3f); }},
        {"L_WagonTrailsLoop",
         [] {
             Sound s(1.0f, true);
             // The rumble fills the whole circular second with no attack, decay or release, as any
             // fade would be heard as a dip at each repeat.
             s.Noise(0.0f, 1.0f, 300.0f, 300.0f, 0.35f, {0.0f, 0.0f, 0.0f});
             // Clicks at 0, 0.25, 0.5 and 0.75 s keep an even beat across the join too.
             for (int i = 0; i < 4; ++i)
                 s.Noise(0.25f * static_cast<float>(i), 0.05f, 2500.0f, 800.0f, 0.5f,
                         {0.001f, 0.015f, 0.01f});
             return s;
         }},
        {"L_Coin", Coin},
        {"L_LevelFinish",
         [] {
             Sound s(1.1f);
             const int notes[] = {72, 76, 79, 84};
             // A rising C major chord; the last note is held from 0.36 to 1.06 s, and the shimmer
             // below starts with it.
             for (int i = 0; i < 4; ++i)
                 s.Note(0.12f * static_cast<float>(i), i == 3 ? 0.7f : 0.2f, notes[i], 0.5f, Wave::Square);
             s.Noise(0.36f, 0.5f, 9000.0f, 6000.0f, 0.08f, {0.01f, 0.2f, 0.1f});
             return s;
         }},
        {"L_SwingForward",
         [] {
             Sound s(0.45f);
             // Attack and release add up to the full 0.45 s, so the whoosh swells and fades
             // without a steady middle.
             s.Noise(0.0f, 0.45f, 400.0f, 1800.0f, 0.8f, {0.25f, 0.0f, 0.2f});
             return s;
         }},
        {"L_WoodBreak",
         [] {
             Sound s(0.5f);
             s.Noise(0.0f, 0.08f, 6000.0f, 2000.0f, 0.9f, {0.001f, 0.02f, 0.02f});
             s.Noise(0.05f, 0.35f, 1500.0f, 300.0f, 0.5f, {0.002f, 0.08f, 0.05f});
             s.Tone(0.0f, 0.3f, 140.0f, 80.0f, Wave::Triangle, 0.5f, {0.002f, 0.08f, 0.05f});
             return s;
         }},
        {"L_Trampoline1", [] { return Boing(150.0f, 520.0f, 0.45f); }},
        {"L_Trampoline2", [] { return Boing(190.0f, 700.0f, 0.4f); }},
        {"P_Jump",
         [] {
             Sound s(0.18f);
             s.Tone(0.0f, 0.16f, 330.0f, 760.0f, Wave::Square, 0.45f, {0.003f, 0.08f, 0.03f});
             return s;
         }},
        {"P_Land",
         [] {
             Sound s(0.15f);
             s.Tone(0.0f, 0.13f, 130.0f, 60.0f, Wave::Sine, 0.9f, {0.002f, 0.04f, 0.03f});
             s.Noise(0.0f, 0.08f, 900.0f, 300.0f, 0.4f, {0.001f, 0.02f, 0.02f});
             return s;
         }},
        {"P_Step_1", [] { return Step(2500.0f, 180.0f); }},
        {"P_Step_2", [] { return Step(3000.0f, 200.0f); }},
        {"P_Step_3", [] { return Step(2200.0f, 165.0f); }},
        {"E_Agree",
         [] {
             Sound s(0.45f);
             // Two syllables that climb from 300 to 420 Hz say yes; E_Disagree has the same timing
             // but falls from 360 to 250 Hz.
             s.Voice(0.0f, 0.16f, 300.0f, 330.0f, 0.3f, 0.2f);
             s.Voice(0.2f, 0.22f, 360.0f, 420.0f, 0.3f, 0.2f);
             return s;
         }},
        {"E_AngryGrouch",
         [] {
             Sound s(0.5f);
             s.Voice(0.0f, 0.45f, 200.0f, 170.0f, 0.35f, 0.8f);
             s.Tone(0.0f, 0.45f, 50.0f, 45.0f, Wave::Saw, 0.1f, {0.03f, 0.0f, 0.08f});
             return s;
         }},
        {"E_Disagree",
         [] {
             Sound s(0.45f);
             s.Voice(0.0f, 0.16f, 360.0f, 340.0f, 0.3f, 0.3f);
             s.Voice(0.2f, 0.22f, 300.0f, 250.0f, 0.3f, 0.3f);
             return s;
         }},
        {"E_FallLanded",
         [] {
             Sound s(0.35f);
             s.Voice(0.0f, 0.3f, 420.0f, 260.0f, 0.35f, 0.6f);
             return s;
         }},
        {"E_Fear",
         [] {
             Sound s(0.5f);
             s.Voice(0.0f, 0.45f, 520.0f, 560.0f, 0.3f, 0.9f);
             return s;
         }},
        {"E_FlyTakeOff",
         [] {
             Sound s(0.55f);
             s.Voice(0.0f, 0.5f, 300.0f, 700.0f, 0.3f, 1.0f);
             return s;
         }},
        {"E_Hello",
         [] {
             Sound s(0.5f);
             s.Voice(0.0f, 0.16f, 330.0f, 360.0f, 0.3f, 0.7f);
             s.Voice(0.2f, 0.26f, 420.0f, 460.0f, 0.3f, 0.3f);
             return s;
         }},
        {"E_JoyLaugh",
         [] {
             Sound s(0.7f);
             // Each "ha" starts 35 Hz lower than the one before: 520, 485, 450, 415. They last
             // 0.11 s of every 0.16 s, and the gaps make it a laugh.
             for (int i = 0; i < 4; ++i) {
                 float f = 520.0f - 35.0f * static_cast<float>(i);
                 s.Voice(0.16f * static_cast<float>(i), 0.11f, f, f * 0.95f, 0.3f, 0.8f);
             }
             return s;
         }},
        {"E_JumpThrow",
         [] {
             Sound s(0.2f);
             s.Voice(0.0f, 0.15f, 380.0f, 460.0f, 0.35f, 0.5f);
             return s;
         }},
        {"E_Singing",
         [] {
             Sound s(1.1f);
             const float notes[] = {392.0f, 440.0f, 494.0f, 523.0f};
             // The last note runs from 0.75 s to 1.1 s, right up to the end of the buffer, so a
             // longer one needs a longer Sound.
             for (int i = 0; i < 4; ++i)
                 s.Voice(0.25f * static_cast<float>(i), i == 3 ? 0.35f : 0.22f, notes[i], notes[i], 0.3f,
                         0.6f);
             return s;
         }},
        {"E_Sorrow",
         [] {
             Sound s(0.7f);
             s.Voice(0.0f, 0.65f, 400.0f, 300.0f, 0.3f, 0.4f);
             return s;
         }},
        {"E_Win",
         [] {
             Sound s(0.8f);
             s.Voice(0.0f, 0.2f, 350.0f, 520.0f, 0.3f, 0.8f);
             // Starts at the time and pitch where the first part ends, so the two are heard as one
             // cry.
             s.Voice(0.2f, 0.55f, 520.0f, 540.0f, 0.3f, 0.9f);
             return s;
         }},
        {"R_RacoonIdle",
         [] {
             Sound s(0.4f);
             for (int i = 0; i < 3; ++i)
                 s.Tone(0.12f * static_cast<float>(i), 0.07f, 900.0f, 1200.0f, Wave::Triangle, 0.4f,
                        {0.003f, 0.03f, 0.02f}, 40.0f);
             return s;
         }},
        {"R_RacoonSpoted",
         [] {
             Sound s(0.3f);
             s.Tone(0.0f, 0.1f, 700.0f, 900.0f, Wave::Triangle, 0.5f, {0.002f, 0.0f, 0.02f});
             s.Tone(0.12f, 0.15f, 1100.0f, 1400.0f, Wave::Triangle, 0.5f, {0.002f, 0.0f, 0.04f});
             return s;
         }},
        {"R_RacoonAttack_1",
         [] {
             Sound s(0.3f);
             s.Tone(0.0f, 0.28f, 240.0f, 180.0f, Wave::Saw, 0.4f, {0.01f, 0.12f, 0.05f}, 30.0f);
             s.Noise(0.0f, 0.2f, 1500.0f, 600.0f, 0.2f, {0.005f, 0.06f, 0.04f});
             return s;
         }},
        {"R_RacoonAttack_2",
         [] {
             Sound s(0.3f);
             s.Tone(0.0f, 0.28f, 280.0f, 200.0f, Wave::Saw, 0.4f, {0.01f, 0.12f, 0.05f}, 35.0f);
             s.Noise(0.0f, 0.2f, 1800.0f, 700.0f, 0.2f, {0.005f, 0.06f, 0.04f});
             return s;
         }},
        {"R_RacoonDamage",
         [] {
             Sound s(0.5f);
             s.Tone(0.0f, 0.45f, 1300.0f, 350.0f, Wave::Triangle, 0.5f, {0.003f, 0.2f, 0.06f}, 60.0f);
             return s;
         }},
        {"G_ButtonClick",
         [] {
             Sound s(0.07f);
             s.Tone(0.0f, 0.06f, 1250.0f, 1000.0f, Wave::Sine, 0.7f, {0.001f, 0.015f, 0.01f});
             return s;
         }},
        // Music: C major, I-V-vi-IV, eight bars at 128 bpm; notes wrap so the loop joins without a seam.
        {"Music_Loop",
         [] {
             // Each row holds two bars of eight eighths, so the 64 entries match the eight roots
             // below.
             std::vector<int> melody = {72, 0, 76, 79, 76, 0, 74, 72, 74, 0, 71, 74, 79, 0, 77, 74,
                                        76, 0, 72, 76, 81, 0, 79, 76, 77, 0, 76, 74, 72, 0, 74, 0,
                                        72, 0, 76, 79, 84, 0, 83, 81, 79, 0, 74, 77, 79, 0, 77, 74,
                                        76, 0, 79, 76, 72, 0, 74, 76, 77, 0, 74, 71, 72, 0, 0,  0};
             // The length is exactly eight bars, 32 beats at 128 bpm or 15 s. The tempo appears
             // twice, as 128 and 1280; change both together, or the loop gains a gap or an overlap
             // at the join.
             return Music(8 * 4 * 60.0f / 128.0f, 1280, melody, {60, 67, 57, 65, 60, 67, 57, 65}, true);
         }},
        // Fail stinger: a gentle "oh no" that slides down, never scary.
        {"Music_Stinger",
         [] {
             Sound s(2.4f);
             const int notes[] = {67, 66, 65, 64};
             // Three held notes step down by semitones; the last is longer, wavers and slides to
             // 0.94 of its pitch, about one more semitone. It ends at 2.35 s, just inside the
             // buffer.
             for (int i = 0; i < 4; ++i) {
                 float f = MidiToHz(notes[i]);
                 float len = i == 3 ? 1.0f : 0.4f;
                 s.Tone(0.45f * static_cast<float>(i), len, f, i == 3 ? f * 0.94f : f, Wave::Saw, 0.35f,
                        {0.02f, 0.0f, 0.15f}, i == 3 ? 6.0f : 0.0f);
             }
             s.Normalize(0.6f);
             return s;
         }},
        // Opening cut-scene: a bouncy little tune in F.
        {"Music_30",
         [] {
             std::vector<int> melody = {65, 69, 72, 69, 70, 74, 77, 0,  76, 72, 74, 70, 72, 0, 69, 0,
                                        65, 69, 72, 77, 76, 74, 72, 70, 69, 72, 67, 70, 65, 0, 0,  0};
             // Four bars at 120 bpm take 8 s, and one more second follows them. The tune isn't
             // circular, as it doesn't repeat.
             return Music(4 * 4 * 60.0f / 120.0f + 1.0f, 1200, melody, {65, 70, 60, 65}, false);
         }},
    };
    return recipes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    int failures = 0;
    for (const Recipe& r : Recipes()) {
        Sound s = r.make();
        // rfind from position 0 can only match at the start, so this asks whether the name begins
        // with "Music_". Those recipes must call Normalize themselves; for the others, the levels
        // in a recipe only set the balance between its parts.
        if (std::string(r.name).rfind("Music_", 0) != 0) s.Normalize(0.7f);
        const bool ogg = s.Seconds() >= kOggFromSeconds;
        const std::string base = dir + "/" + r.name;
        const std::string path = base + (ogg ? ".ogg" : ".wav");
        if (!(ogg ? WriteOgg(path, s.Samples(), kRate, kOggQuality) : WriteWav(path, s))) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
            ++failures;
            // A failed sound doesn't stop the rest, and skipping the removal keeps the file in the
            // other format when there is no new one to replace it.
            continue;
        }
        std::error_code ignored;
        // Usually there is nothing to remove; the error_code overload keeps a file system error
        // from throwing and ending the run.
        std::filesystem::remove(base + (ogg ? ".wav" : ".ogg"), ignored);
        std::printf("%-28s %5.2f s\n", (std::string(r.name) + (ogg ? ".ogg" : ".wav")).c_str(), s.Seconds());
    }
    // 1 means that at least one sound wasn't written, 2 above means wrong arguments, so a build
    // script can tell them apart.
    return failures == 0 ? 0 : 1;
}
