// The four music tracks: the round (bright, C major), the title (gentle, F major) and the last
// stage (driving, A minor) as an intro that ends and a loop that follows it.
#include "platform/sdl/synth/recipes.h"

#include <vector>

#include "platform/sdl/synth/voices.h"

namespace engine::sdl::synth {
namespace {

// Positions in bars and beats (4/4) at a tempo.
class Score {
public:
    // A beat lasts 60 / bpm seconds, so bpm must be above zero. At 120 bpm it is 0.5 s, and At(1,
    // 2) gives (4 + 2) * 0.5 = 3 s.
    Score(Buffer& out, double bpm) : out_(out), beat_(60.0 / bpm) {}
    double At(int bar, double beat) const { return (bar * 4 + beat) * beat_; }
    void Note(Instrument i, int bar, double beat, double beats, int midi, float velocity, float pan = 0) {
        // The length covers the held part of the note. The instrument adds its own release after
        // it, so notes written end to end overlap a little.
        Play(out_, i, {At(bar, beat), beats * beat_, Midi(midi), velocity, pan});
    }
    // A drum takes no length, because each kind has a fixed ringing time in Hit.
    void Drum(Drum d, int bar, double beat, float velocity, float pan = 0) { Hit(out_, d, At(bar, beat), velocity, pan); }
    double beat() const { return beat_; }

private:
    Buffer& out_;
    double beat_;
};

// Pitches are MIDI note numbers. The tones are listed from low to high, which the arpeggios rely
// on for their shape.
struct Chord {
    int root;           // bass note
    int tones[3];       // the chord in the middle register
};

// The bar counts from 0 and the beat from 0 within it, and both it and the length may be fractions
// of a beat.
struct MelodyNote {
    int bar;
    double beat, beats;
    int midi;
};

void Chords(Score& s, const std::vector<Chord>& bars, float padLevel, float arpLevel, double arpStep) {
    for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar) {
        const Chord& c = bars[static_cast<size_t>(bar)];
        // The pad is held for the full four beats, and its slow release blends it into the next
        // chord.
        for (int t : c.tones) s.Note(Instrument::Pad, bar, 0, 4, t, padLevel, 0);
        // Leaving here also protects the loop below: the intro passes 0 for both level and step,
        // and a step of 0 would never reach beat 4.
        if (arpLevel <= 0) continue;
        int step = 0;
        // Steps of 0.25 and 0.5 are exact in binary, so a bar gets exactly 16 or 8 notes with no
        // stray one from rounding.
        for (double b = 0; b < 4; b += arpStep, ++step) {
            // Up and back down through the chord. An octave higher, C gives 72, 76, 79, 76 and
            // then starts again.
            const int order[4] = {0, 1, 2, 1};
            s.Note(Instrument::Pluck, bar, b, arpStep, c.tones[order[step % 4]] + 12, arpLevel, 0.45f);
        }
    }
}

void Bassline(Score& s, const std::vector<Chord>& bars, float level, bool octaves) {
    for (int bar = 0; bar < static_cast<int>(bars.size()); ++bar) {
        const int root = bars[static_cast<size_t>(bar)].root;
        for (int e = 0; e < 8; ++e) {
            // With octaves on, the off-beat eighths jump up: a root of 36 plays 36, 48, 36, 48.
            const int note = octaves && e % 2 == 1 ? root + 12 : root;
            // Held for 0.45 of a beat out of 0.5, so repeated notes are struck apart and do not
            // run together.
            s.Note(Instrument::Bass, bar, e * 0.5, 0.45, note, level, -0.1f);
        }
    }
}

void Melody(Score& s, Instrument i, const std::vector<MelodyNote>& notes, float level, float pan = -0.15f) {
    for (const auto& n : notes) s.Note(i, n.bar, n.beat, n.beats, n.midi, level, pan);
}

// ---- "MainBgm": the round, stages 1 to 4

const Chord C{36, {60, 64, 67}}, Am{33, {57, 60, 64}}, F{41, {53, 57, 60}}, G{43, {55, 59, 62}}, Em{40, {52, 55, 59}};

std::vector<MelodyNote> MainTheme() {
    // A phrase of four bars, numbered from 0 so that it can be shifted when repeated.
    std::vector<MelodyNote> a = {
        {0, 0, 1, 76}, {0, 1, 0.5, 79}, {0, 1.5, 0.5, 76}, {0, 2, 1, 74}, {0, 3, 1, 72},
        {1, 0, 0.5, 72}, {1, 0.5, 0.5, 74}, {1, 1, 1, 76}, {1, 2, 1.5, 69},
        {2, 0, 0.5, 69}, {2, 0.5, 0.5, 72}, {2, 1, 1, 77}, {2, 2, 0.5, 76}, {2, 2.5, 0.5, 74}, {2, 3, 1, 72},
        {3, 0, 1.5, 74}, {3, 1.5, 0.5, 71}, {3, 2, 2, 67},
    };
    std::vector<MelodyNote> out;
    for (int rep = 0; rep < 2; ++rep)
        for (auto n : a) {
            // The repeat leaves out its last bar, tested before the shift, because the list below
            // has a different bar 7. Without this both endings would sound at once.
            if (rep == 1 && n.bar == 3) continue;
            // n is a copy, so the phrase itself keeps its bar numbers for the second pass.
            n.bar += rep * 4;
            out.push_back(n);
        }
    // These bar numbers are final and not shifted. The tune stops after beat 2 of bar 15, which
    // leaves half a bar of air before the loop returns to bar 0.
    const std::vector<MelodyNote> rest = {
        {7, 0, 0.5, 74}, {7, 0.5, 0.5, 76}, {7, 1, 0.5, 77}, {7, 1.5, 0.5, 76}, {7, 2, 2, 74},
        {8, 0, 1, 81}, {8, 1, 0.5, 79}, {8, 1.5, 0.5, 77}, {8, 2, 1, 76}, {8, 3, 1, 77},
        {9, 0, 1.5, 79}, {9, 1.5, 0.5, 74}, {9, 2, 1, 71}, {9, 3, 1, 74},
        {10, 0, 0.5, 76}, {10, 0.5, 0.5, 79}, {10, 1, 1, 83}, {10, 2, 0.5, 81}, {10, 2.5, 0.5, 79}, {10, 3, 1, 76},
        {11, 0, 2, 81}, {11, 2, 1, 76}, {11, 3, 1, 72},
        {12, 0, 0.5, 69}, {12, 0.5, 0.5, 72}, {12, 1, 1, 77}, {12, 2, 0.5, 76}, {12, 2.5, 0.5, 74}, {12, 3, 1, 72},
        {13, 0, 1.5, 74}, {13, 1.5, 0.5, 71}, {13, 2, 2, 67},
        {14, 0, 1, 76}, {14, 1, 1, 74}, {14, 2, 2, 72},
        {15, 0, 0.5, 67}, {15, 0.5, 0.5, 69}, {15, 1, 0.5, 71}, {15, 1.5, 0.5, 74},
    };
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

void MainBgm(Buffer& out, const assets::ClipEntry& clip) {
    Score s(out, clip.bpm);
    // Sixteen bars are 64 beats, which last 30 s at 128 bpm. The loop joins evenly when the clip
    // length equals this span, so the chart and the catalogue must change together.
    const std::vector<Chord> bars = {C, Am, F, G, C, Am, F, G, F, G, Em, Am, F, G, C, C};
    Chords(s, bars, 0.35f, 0.28f, 0.25);
    Bassline(s, bars, 0.7f, true);
    const auto theme = MainTheme();
    Melody(s, Instrument::Lead, theme, 0.75f);
    // The lead sits slightly left by default and the bell to the right, which widens the tune.
    Melody(s, Instrument::Bell, theme, 0.2f, 0.3f);  // a quiet bell doubling the lead
    for (int bar = 0; bar < 16; ++bar) {
        s.Drum(Drum::Kick, bar, 0, 0.9f);
        s.Drum(Drum::Kick, bar, 2, 0.85f);
        // An extra kick in the odd bars makes the beat a pattern of two bars.
        if (bar % 2 == 1) s.Drum(Drum::Kick, bar, 2.5, 0.6f);
        s.Drum(Drum::Snare, bar, 1, 0.7f);
        s.Drum(Drum::Snare, bar, 3, 0.7f);
        // Even eighths fall on the beat and are struck harder than those between.
        for (int e = 0; e < 8; ++e) s.Drum(Drum::Hat, bar, e * 0.5, e % 2 ? 0.35f : 0.55f, 0.3f);
    }
    s.Drum(Drum::Crash, 0, 0, 0.5f);
    // Marks bar 8, where the repeated phrase gives way to the second half of the tune.
    s.Drum(Drum::Crash, 8, 0, 0.5f);
}

// ---- "TitleBgm"

void TitleBgm(Buffer& out, const assets::ClipEntry& clip) {
    Score s(out, clip.bpm);
    // The tones are inverted to lie close together, so the pad moves by small steps: from Ft to Ct
    // they go 57, 60, 65 to 55, 60, 64.
    const Chord Ft{41, {57, 60, 65}}, Ct{36, {55, 60, 64}}, Dm{38, {57, 62, 65}}, Bb{34, {58, 62, 65}};
    // Twelve bars, and the loop below indexes this list with a fixed count of 12, so the two must
    // agree.
    const std::vector<Chord> bars = {Ft, Ct, Dm, Bb, Ft, Ct, Bb, Ct, Dm, Bb, Ft, Ct};
    Chords(s, bars, 0.4f, 0.3f, 0.5);
    for (int bar = 0; bar < 12; ++bar) {
        s.Note(Instrument::Bass, bar, 0, 1.5, bars[static_cast<size_t>(bar)].root, 0.6f);
        // Seven semitones above the root is the fifth, which belongs to each chord used here.
        s.Note(Instrument::Bass, bar, 2, 1.5, bars[static_cast<size_t>(bar)].root + 7, 0.45f);
        s.Drum(Drum::Kick, bar, 0, 0.5f);
        for (int e = 0; e < 8; ++e) s.Drum(Drum::Shaker, bar, e * 0.5, e % 2 ? 0.3f : 0.45f, 0.35f);
    }
    const std::vector<MelodyNote> theme = {
        {0, 0, 1.5, 81}, {0, 1.5, 0.5, 79}, {0, 2, 2, 77},
        {1, 0, 1, 76}, {1, 1, 1, 79}, {1, 2, 2, 84},
        {2, 0, 1, 86}, {2, 1, 0.5, 84}, {2, 1.5, 0.5, 81}, {2, 2, 2, 77},
        {3, 0, 1, 77}, {3, 1, 1, 79}, {3, 2, 1, 81}, {3, 3, 1, 82},
        {4, 0, 2, 84}, {4, 2, 2, 81},
        {5, 0, 1, 79}, {5, 1, 1, 76}, {5, 2, 1, 79}, {5, 3, 1, 84},
        {6, 0, 1.5, 86}, {6, 1.5, 0.5, 84}, {6, 2, 1, 82}, {6, 3, 1, 81},
        {7, 0, 4, 79},
        {8, 0, 1, 77}, {8, 1, 1, 81}, {8, 2, 2, 86},
        {9, 0, 1, 84}, {9, 1, 1, 82}, {9, 2, 2, 77},
        {10, 0, 1, 81}, {10, 1, 1, 84}, {10, 2, 2, 89},
        {11, 0, 2, 88}, {11, 2, 1, 84}, {11, 3, 1, 79},
    };
    Melody(s, Instrument::Bell, theme, 0.7f, -0.1f);
}

// ---- "LastStageBgm_1" and "LastStageBgm_2"

const Chord Ams{33, {57, 60, 64}}, Fs{29, {53, 57, 60}}, Gs{31, {55, 59, 62}}, Es{28, {52, 56, 59}}, Dms{26, {50, 53, 57}};

void LastStageIntro(Buffer& out, const assets::ClipEntry& clip) {
    Score s(out, clip.bpm);
    // The last chord is E major, whose G sharp (56) pulls back to A minor, the first chord of the
    // loop that follows.
    const std::vector<Chord> bars = {Ams, Fs, Gs, Es};
    // Pads alone; the arpeggio is written out below because it climbs and grows louder.
    Chords(s, bars, 0.45f, 0, 0);
    // A rising arpeggio that climbs an octave per bar.
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = bars[static_cast<size_t>(bar)];
        for (int i = 0; i < 16; ++i) {
            // The tones cycle by threes and rise an octave after each six notes, with another
            // octave added from bar 2. In bar 0, note 7 is 60 + 12 = 72 and note 15 is 57 + 24 =
            // 81.
            const int note = c.tones[i % 3] + 12 * (i / 6) + (bar >= 2 ? 12 : 0);
            // One velocity step per beat across the four bars, from 0.25 on the first beat to 0.7
            // on the last.
            s.Note(Instrument::Pluck, bar, i * 0.25, 0.25, note, 0.25f + 0.03f * static_cast<float>(bar * 4 + i / 4), 0.4f);
        }
        s.Note(Instrument::Bass, bar, 0, 3.5, c.root, 0.7f);
        s.Drum(Drum::Kick, bar, 0, 0.9f);
        s.Drum(Drum::Kick, bar, 2, 0.8f);
    }
    // The snare roll builds through the last bar; the brass announces the loop.
    for (int i = 0; i < 16; ++i) s.Drum(Drum::Snare, 3, i * 0.25, 0.25f + 0.045f * static_cast<float>(i));
    // Four toms cross from left to right over the second half of bar 2 and lead into the snare
    // roll of bar 3.
    for (int i = 0; i < 4; ++i) s.Drum(Drum::Tom, 2, 2 + i * 0.5, 0.7f, -0.3f + 0.2f * static_cast<float>(i));
    // Held for 3.5 beats, so the brass lets go just before the track ends.
    for (int t : Es.tones) s.Note(Instrument::Brass, 3, 0, 3.5, t + 12, 0.6f);
    s.Drum(Drum::Crash, 0, 0, 0.6f);
}

void LastStageLoop(Buffer& out, const assets::ClipEntry& clip) {
    Score s(out, clip.bpm);
    const std::vector<Chord> bars = {Ams, Fs, Gs, Es, Ams, Fs, Gs, Es, Dms, Ams, Fs, Es, Dms, Fs, Gs, Es};
    Chords(s, bars, 0.3f, 0.3f, 0.25);
    Bassline(s, bars, 0.8f, true);
    // The lead rests in bars 8 to 11, where the brass list below takes over the tune. Notes added
    // to those bars would sound against it.
    const std::vector<MelodyNote> theme = {
        {0, 0, 0.5, 81}, {0, 0.5, 0.5, 76}, {0, 1, 0.5, 81}, {0, 1.5, 0.5, 84}, {0, 2, 1, 83}, {0, 3, 0.5, 81}, {0, 3.5, 0.5, 79},
        {1, 0, 1.5, 81}, {1, 1.5, 0.5, 77}, {1, 2, 1, 84}, {1, 3, 1, 81},
        {2, 0, 0.5, 83}, {2, 0.5, 0.5, 79}, {2, 1, 1, 86}, {2, 2, 0.5, 84}, {2, 2.5, 0.5, 83}, {2, 3, 1, 79},
        {3, 0, 1, 80}, {3, 1, 1, 83}, {3, 2, 2, 88},
        {4, 0, 0.5, 81}, {4, 0.5, 0.5, 76}, {4, 1, 0.5, 81}, {4, 1.5, 0.5, 84}, {4, 2, 1, 83}, {4, 3, 0.5, 81}, {4, 3.5, 0.5, 79},
        {5, 0, 1.5, 81}, {5, 1.5, 0.5, 77}, {5, 2, 1, 84}, {5, 3, 1, 81},
        {6, 0, 0.5, 83}, {6, 0.5, 0.5, 79}, {6, 1, 1, 86}, {6, 2, 0.5, 84}, {6, 2.5, 0.5, 83}, {6, 3, 1, 79},
        {7, 0, 0.5, 88}, {7, 0.5, 0.5, 86}, {7, 1, 0.5, 84}, {7, 1.5, 0.5, 83}, {7, 2, 2, 80},
        {12, 0, 1, 86}, {12, 1, 1, 84}, {12, 2, 2, 81},
        {13, 0, 1, 84}, {13, 1, 1, 81}, {13, 2, 2, 77},
        {14, 0, 0.5, 79}, {14, 0.5, 0.5, 83}, {14, 1, 1, 86}, {14, 2, 2, 91},
        {15, 0, 3, 88},
    };
    Melody(s, Instrument::Lead, theme, 0.75f);
    const std::vector<MelodyNote> brass = {
        {8, 0, 2, 74}, {8, 2, 1, 77}, {8, 3, 1, 81},
        {9, 0, 2, 76}, {9, 2, 1, 81}, {9, 3, 1, 84},
        {10, 0, 1, 77}, {10, 1, 1, 81}, {10, 2, 2, 84},
        {11, 0, 1, 76}, {11, 1, 1, 80}, {11, 2, 2, 83},
    };
    Melody(s, Instrument::Brass, brass, 0.8f, 0.1f);
    for (int bar = 0; bar < 16; ++bar) {
        for (int b = 0; b < 4; ++b) s.Drum(Drum::Kick, bar, b, 0.85f);
        s.Drum(Drum::Snare, bar, 1, 0.75f);
        s.Drum(Drum::Snare, bar, 3, 0.75f);
        // The accent falls on the third sixteenth of each beat, halfway between the kicks, which
        // gives the drive.
        for (int x = 0; x < 16; ++x) s.Drum(Drum::Hat, bar, x * 0.25, x % 4 == 2 ? 0.5f : 0.25f, 0.3f);
        // An open hat on the last eighth of bars 3, 7, 11 and 15 closes each group of four.
        if (bar % 4 == 3) s.Drum(Drum::OpenHat, bar, 3.5, 0.5f, 0.3f);
    }
    s.Drum(Drum::Crash, 0, 0, 0.55f);
    s.Drum(Drum::Crash, 8, 0, 0.55f);
}

}  // namespace

const std::vector<MusicScore>& MusicScores() {
    // The looping tracks have no fade, since one would dip the sound at each return to the start.
    // The intro does not loop, and its 0.03 s fade ends it without a click.
    static const std::vector<MusicScore> scores = {
        {"MainBgm", true, 0.8f, 0, MainBgm},
        {"TitleBgm", true, 0.75f, 0, TitleBgm},
        {"LastStageBgm_1", false, 0.8f, 0.03, LastStageIntro},
        {"LastStageBgm_2", true, 0.8f, 0, LastStageLoop},
    };
    return scores;
}

}  // namespace engine::sdl::synth
