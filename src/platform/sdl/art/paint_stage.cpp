// Stage backdrops (a climb from the meadow to the night sky), the border and game-over lines,
// the skull warnings and the red danger edges.
#include <cmath>

#include "platform/assets/art_names.h"
#include "platform/sdl/art/cairo_kit.h"
#include "platform/sdl/art/painters.h"

namespace engine::sdl::art {
namespace {

// Draws the stage pictures and the warning graphics with cairo from fixed colour tables and a
// repeatable scatter, keeping no state between calls. A backdrop is built back to front on a 1080
// x 1920 canvas scaled to the entry: sky, landscape, mist where a neighbouring stage joins, then
// ground over the lower mist. DrawLandscape reuses sky and landscape, without mist, for a box of
// another shape. The line, skull and danger painters work directly in the entry's own width and
// height. Order matters throughout: later fills cover earlier ones, and a shape is the current
// path until a fill or stroke consumes it.
constexpr double kPi = 3.14159265358979323846;
constexpr double W = 1080, H = 1920;  // the landscape is designed on the reference canvas

// far, mid and near usually colour the layers from back to front, but a landscape may use them
// differently: Cliffs takes far for the sea and near for the rock bands, and Night takes nothing
// from the look, so there only the sky colours and the mist rules apply.
struct StageLook {
    Rgb skyTop, skyBottom;
    Rgb far, mid, near;
    Rgb mist;  // where this stage's picture runs on into the next
};

// Rows share their index with kLandscapes and kGrounds, so a new stage has to go in at the same
// place in all three. A row's mist serves the top of its own picture and the bottom of the next,
// which is what keeps a join in one colour when it is edited here.
const StageLook kStages[engine::art::kStages] = {
    {Hex(0x74C3F5), Hex(0xDDF4FF), Hex(0xA8DE8E), Hex(0x74C66B), Hex(0x4FAD52), Hex(0xE6F5FF)},  // meadow
    {Hex(0x8ACFE0), Hex(0xE6F7EE), Hex(0x74B98A), Hex(0x4A9966), Hex(0x2F774C), Hex(0xEAF4F2)},  // forest
    {Hex(0xFF9E6E), Hex(0xFFE2B0), Hex(0x4E86C8), Hex(0xB9825C), Hex(0x8C5A3C), Hex(0xF6E3F2)},  // sea cliffs at dusk
    {Hex(0x5A8FD8), Hex(0xDCEAFA), Hex(0xC8D8EE), Hex(0x9FB5D6), Hex(0xF4F8FF), Hex(0x9A93D6)},  // snow peaks
    {Hex(0x0C0E2E), Hex(0x3B2E7C), Hex(0x2A2466), Hex(0x1C1A4A), Hex(0x121032), Hex(0x1A1740)},  // night sky
};

// A deterministic scatter, so the same picture comes out on every start.
double Hash(int i, int salt) {
    // Keeps the fraction of a large scaled sine, so the result lies between 0 and 1 even when the
    // sine is negative: floor(-2.3) is -3, which leaves 0.7. Each salt gives its own sequence over
    // i; two properties drawn with one salt would rise and fall together.
    const double v = std::sin(i * 12.9898 + salt * 78.233) * 43758.5453;
    return v - std::floor(v);
}

// A ridge of hills across the width at baseline y with amplitude a.
void Hills(cairo_t* cr, double y, double a, double waves, double phase, Rgb c) {
    // The outline starts and ends at the canvas foot, so a ridge is a solid area that hides
    // whatever was painted below it. Callers therefore go from the farthest ridge to the nearest.
    cairo_move_to(cr, 0, H);
    for (int x = 0; x <= 1080; x += 20) {
        const double t = x / W;
        // The weights 0.6 and 0.4 add up to 1, so the ridge stays within a of y: y 1250 with a 70
        // keeps between 1180 and 1320. waves counts half periods of the main sine across the
        // width, and the second sine's factor 2.3 stops the crests from looking regular.
        cairo_line_to(cr, x, y - a * (0.6 * std::sin(t * waves * kPi + phase) + 0.4 * std::sin(t * waves * 2.3 * kPi + phase * 1.7)));
    }
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
}

// The puffs are gathered in one path and filled once, so at an alpha below 1 their overlaps do not
// come out denser. Starting a new sub-path before each further shape stops cairo from joining the
// arcs with straight lines.
void Cloud(cairo_t* cr, double x, double y, double s, Rgb c, double alpha) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, s, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + s * 1.1, y + s * 0.25, s * 0.8, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x - s * 1.1, y + s * 0.3, s * 0.7, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    RoundedRect(cr, x - s * 1.8, y + s * 0.1, s * 3.7, s * 0.95, s * 0.45);
    SetColor(cr, c, alpha);
    cairo_fill(cr);
}

void Pine(cairo_t* cr, double x, double base, double h, Rgb c) {
    cairo_move_to(cr, x, base - h);
    // Goes down the right side, out to each branch tip and back in to 0.45 of its width. With h
    // 200 the tiers end 140, 80 and 20 above the base and reach 36, 52 and 68 to the side.
    for (int tier = 0; tier < 3; ++tier) {
        const double y = base - h + h * (tier + 1) * 0.3;
        const double hw = h * (0.18 + tier * 0.08);
        cairo_line_to(cr, x + hw, y);
        cairo_line_to(cr, x + hw * 0.45, y);
    }
    cairo_line_to(cr, x + h * 0.06, base);
    cairo_line_to(cr, x - h * 0.06, base);
    // The left side climbs back with the tiers and the two points of each in reverse order, which
    // mirrors the right side and keeps the outline from crossing itself.
    for (int tier = 2; tier >= 0; --tier) {
        const double y = base - h + h * (tier + 1) * 0.3;
        const double hw = h * (0.18 + tier * 0.08);
        cairo_line_to(cr, x - hw * 0.45, y);
        cairo_line_to(cr, x - hw, y);
    }
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
}

void Sky(cairo_t* cr, const StageLook& s) {
    cairo_rectangle(cr, 0, 0, W, H);
    FillVertical(cr, 0, H * 0.85, s.skyTop, s.skyBottom);
    // Drops the sky rectangle in case the gradient fill leaves it as the current path; otherwise
    // the next shape's fill would include the whole canvas.
    cairo_new_path(cr);
}

void Meadow(cairo_t* cr, const StageLook& s) {
    Glow(cr, 850, 620, 260, Hex(0xFFF6C8), 0.9);
    cairo_arc(cr, 850, 620, 90, 0, 2 * kPi);
    SetColor(cr, Hex(0xFFF3A0));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) Cloud(cr, 140 + i * 260, 720 + Hash(i, 1) * 260, 45 + Hash(i, 2) * 25, {1, 1, 1}, 0.85);
    Hills(cr, 1250, 70, 1.5, 0.3, s.far);
    Hills(cr, 1420, 80, 2.2, 1.2, s.mid);
    Hills(cr, 1620, 60, 1.7, 2.0, s.near);
    const Rgb petals[4] = {Hex(0xFFFFFF), Hex(0xFFD1E8), Hex(0xFFF08A), Hex(0xFF9EC4)};
    // Flowers start at 1560, below the lowest dip of the middle ridge (1420 + 80), so they land on
    // a hill and not in the sky.
    for (int i = 0; i < 70; ++i) {
        const double x = Hash(i, 3) * W, y = 1560 + Hash(i, 4) * 360;
        Star(cr, x, y, 9, 4, 5, Hash(i, 5));
        SetColor(cr, petals[i % 4], 0.9);
        cairo_fill(cr);
    }
}

void Forest(cairo_t* cr, const StageLook& s) {
    for (int i = 0; i < 3; ++i) Cloud(cr, 200 + i * 340, 650 + Hash(i, 6) * 200, 40, {1, 1, 1}, 0.7);
    Hills(cr, 1150, 90, 1.2, 0.8, s.far);
    // Each row of pines is painted between two ridges. These bases, 1250 to 1290, lie below the
    // far ridge (1060 to 1240) and above the middle one (1340 to 1460), so the trunks stand on the
    // far hill; the second row fits its own gap the same way.
    for (int i = 0; i < 14; ++i) Pine(cr, i * 82 + Hash(i, 7) * 30, 1250 + Hash(i, 8) * 40, 190 + Hash(i, 9) * 60, Darker(s.far, 0.15));
    Hills(cr, 1400, 60, 2.0, 2.2, s.mid);
    for (int i = 0; i < 10; ++i) Pine(cr, i * 115 + Hash(i, 10) * 40, 1480 + Hash(i, 11) * 40, 260 + Hash(i, 12) * 80, Darker(s.mid, 0.2));
    Hills(cr, 1650, 50, 1.4, 0.4, s.near);
    for (int i = 0; i < 40; ++i) {  // fireflies
        Glow(cr, Hash(i, 13) * W, 900 + Hash(i, 14) * 900, 10, Hex(0xFFF7A0), 0.6);
    }
}

void Cliffs(cairo_t* cr, const StageLook& s) {
    Glow(cr, 300, 1010, 320, Hex(0xFFD08A), 0.9);
    // With y running downwards, the arc from pi to 2 pi is the upper half of the disc. Its flat
    // side sits on the horizon at 1060, where the sea begins.
    cairo_arc(cr, 300, 1060, 120, kPi, 2 * kPi);
    SetColor(cr, Hex(0xFFF0B8));
    cairo_fill(cr);
    // Painted after the sun, so the sea also covers the part of the glow that falls below the
    // horizon.
    cairo_rectangle(cr, 0, 1060, W, H - 1060);
    FillVertical(cr, 1060, H, s.far, Darker(s.far, 0.35));
    cairo_new_path(cr);
    for (int i = 0; i < 18; ++i) {  // glints on the water
        // Glints spread and widen towards the viewer while they fade: the first is 60 wide at
        // alpha 0.7, the last (i = 17) is 162 wide at alpha 0.19. More than 23 of them would take
        // the alpha below zero.
        const double y = 1090 + i * 30, x = 300 + (Hash(i, 15) - 0.5) * (60 + i * 18);
        RoundedRect(cr, x - 30 - i * 3, y, 60 + i * 6, 6, 3);
        SetColor(cr, Hex(0xFFE8B0), 0.7 - i * 0.03);
        cairo_fill(cr);
    }
    // The cliff on the right, layered rock.
    cairo_move_to(cr, W, 880);
    cairo_line_to(cr, 760, 930);
    cairo_line_to(cr, 700, 1100);
    cairo_line_to(cr, 640, 1250);
    cairo_line_to(cr, 600, 1500);
    cairo_line_to(cr, 560, H);
    cairo_line_to(cr, W, H);
    cairo_close_path(cr);
    SetColor(cr, s.mid);
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 700 - i * 14, 1000 + i * 150);
        cairo_line_to(cr, W, 960 + i * 150);
        cairo_set_line_width(cr, 10);
        SetColor(cr, s.near, 0.7);
        cairo_stroke(cr);
    }
    // Comes after the cliff and the sea, so the sand covers the foot of both.
    Hills(cr, 1760, 40, 1.0, 1.0, Hex(0xE8C89A));  // the beach below
    for (int i = 0; i < 5; ++i) {  // gulls
        const double x = 120 + i * 130, y = 760 + Hash(i, 16) * 140;
        cairo_move_to(cr, x - 22, y);
        cairo_curve_to(cr, x - 10, y - 14, x - 4, y - 10, x, y);
        cairo_curve_to(cr, x + 4, y - 10, x + 10, y - 14, x + 22, y);
        cairo_set_line_width(cr, 5);
        SetColor(cr, Hex(0x5A3A4A), 0.8);
        cairo_stroke(cr);
    }
}

void Peaks(cairo_t* cr, const StageLook& s) {
    // Draws one mountain with its snow cap; the call order below decides which peak stands in
    // front.
    auto peak = [&](double x, double top, double halfWidth, Rgb rock) {
        cairo_move_to(cr, x - halfWidth, H);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + halfWidth, H);
        cairo_close_path(cr);
        SetColor(cr, rock);
        cairo_fill(cr);
        const double capY = top + halfWidth * 0.55;
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + halfWidth * 0.28, capY);
        cairo_line_to(cr, x + halfWidth * 0.12, capY - 20);
        cairo_line_to(cr, x, capY + 10);
        cairo_line_to(cr, x - halfWidth * 0.14, capY - 25);
        cairo_line_to(cr, x - halfWidth * 0.28, capY);
        cairo_close_path(cr);
        SetColor(cr, {1, 1, 1});
        cairo_fill(cr);
    };
    peak(250, 820, 420, s.far);
    peak(820, 700, 480, Darker(s.far, 0.08));
    peak(560, 1050, 520, s.mid);
    Hills(cr, 1600, 50, 1.3, 0.9, s.near);
    for (int i = 0; i < 80; ++i) {
        cairo_arc(cr, Hash(i, 17) * W, 480 + Hash(i, 18) * 1400, 3 + Hash(i, 19) * 5, 0, 2 * kPi);
        SetColor(cr, {1, 1, 1}, 0.85);
        cairo_fill(cr);
    }
}

// The look stays unnamed because the colours are fixed here; the parameter is needed to match
// LandscapeFn.
void Night(cairo_t* cr, const StageLook&) {
    for (int i = 0; i < 220; ++i) {
        const double x = Hash(i, 20) * W, y = 420 + Hash(i, 21) * 1450, r = 1.5 + Hash(i, 22) * 3.5;
        // Every ninth star gets four points. Both branches only build a path, and the colour and
        // fill after them are shared.
        if (i % 9 == 0) {
            Star(cr, x, y, r * 3, r * 0.8, 4);
        } else {
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
        }
        SetColor(cr, {1, 1, 0.92}, 0.5 + Hash(i, 23) * 0.5);
        cairo_fill(cr);
    }
    // Aurora ribbons.
    const Rgb bands[2] = {Hex(0x4DFFB0), Hex(0xB46DFF)};
    for (int b = 0; b < 2; ++b) {
        cairo_move_to(cr, 0, 900 + b * 140);
        for (int x = 0; x <= 1080; x += 30) cairo_line_to(cr, x, 900 + b * 140 + 80 * std::sin(x / W * 3 * kPi + b));
        // The lower edge runs back from right to left, closing the ribbon. It lies 110 lower with
        // a smaller swing and a phase shift of 0.6, which keeps the ribbon roughly 64 to 156
        // thick, so the edges do not cross. Larger swings could pinch or twist it.
        for (int x = 1080; x >= 0; x -= 30) cairo_line_to(cr, x, 1010 + b * 140 + 60 * std::sin(x / W * 3 * kPi + b + 0.6));
        cairo_close_path(cr);
        SetColor(cr, bands[b], 0.22);
        cairo_fill(cr);
    }
    Glow(cr, 780, 700, 220, Hex(0xFFF6D8), 0.5);
    cairo_arc(cr, 780, 700, 95, 0, 2 * kPi);
    SetColor(cr, Hex(0xFFF3D0));
    cairo_fill(cr);
    cairo_arc(cr, 750, 680, 18, 0, 2 * kPi);
    // Separates the two craters, which would otherwise be joined by a line from the first arc's
    // end to the second's start.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 810, 730, 12, 0, 2 * kPi);
    SetColor(cr, Hex(0xE8DAB0));
    cairo_fill(cr);
    // A ringed planet far away: the goal of the climb.
    cairo_arc(cr, 210, 1180, 55, 0, 2 * kPi);
    SetColor(cr, Hex(0xFFB0D0));
    cairo_fill(cr);
    Ellipse(cr, 210, 1180, 100, 22);
    cairo_set_line_width(cr, 8);
    SetColor(cr, Hex(0xFFE0F0), 0.8);
    cairo_stroke(cr);
}

using LandscapeFn = void (*)(cairo_t*, const StageLook&);
// Indexed by stage like kStages. Raising the stage count without adding a function here still
// compiles but leaves a null pointer that would be called.
const LandscapeFn kLandscapes[engine::art::kStages] = {Meadow, Forest, Cliffs, Peaks, Night};

// Mist bands where one stage's picture meets the next. Solid at the edge, so the two pictures
// of the scroll meet in the same colour wherever they overlap.
void Mist(cairo_t* cr, Rgb c, bool top) {
    // The top mist is solid from 0 to 400 and gone at 580; the bottom one is solid from 1520 to
    // 1920 and gone at 1340.
    const double solid = 400, fade = 180;
    const double y0 = top ? 0 : H - solid, y1 = top ? solid : H;
    cairo_rectangle(cr, 0, y0, W, y1 - y0);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_pattern_t* p = top ? cairo_pattern_create_linear(0, solid, 0, solid + fade)
                             : cairo_pattern_create_linear(0, H - solid, 0, H - solid - fade);
    // Both gradients start at the solid band and run into the picture, so alpha 1 meets the band
    // without a seam and the same two stops serve top and bottom.
    AddStop(p, 0, c, 1);
    AddStop(p, 1, c, 0);
    cairo_rectangle(cr, 0, top ? solid : H - solid - fade, W, fade);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 7; ++i) {  // soft cloud edge biting into the picture
        const double x = i * 180 + Hash(i, top ? 30 : 31) * 60;
        const double y = top ? solid + 20 + Hash(i, 32) * 30 : H - solid - 20 - Hash(i, 33) * 30;
        Cloud(cr, x, y, 40 + Hash(i, 34) * 20, c, 0.9);
    }
}

// The ground below the launch row, in front of the mist a higher stage's picture starts with:
// every stage has something to stand on, as the meadow has its grass. Its lowest strip fades into
// the mist, so the scroll from the stage below still meets in one colour.
struct Ground {
    Rgb back, front;
    Rgb specks[3];
    // In canvas units. Foot derives the star and the glow from it: 6 gives an outer radius of 9.6,
    // an inner one of 4.2 and a glow of 18.
    double speckSize;
    bool glow;  // specks that shine (the night's flowers)
};
const Ground kGrounds[engine::art::kStages] = {
    {},  // the meadow's own hills and petals reach the foot
    {Hex(0x3F8C57), Hex(0x2F774C), {Hex(0xFFF7A0), Hex(0xB8F0A0), Hex(0xFFFFFF)}, 6, true},
    {Hex(0xE8C89A), Hex(0xD9B27C), {Hex(0xFFF1DA), Hex(0xC98F6A), Hex(0xF4A6A0)}, 7, false},
    {Hex(0xE4ECFA), Hex(0xCCD9F0), {Hex(0xFFFFFF), Hex(0xAFC3E8), Hex(0xFFFFFF)}, 5, false},
    {Hex(0x241E5C), Hex(0x17134A), {Hex(0x9CF7FF), Hex(0xFFB0F0), Hex(0xFFF3B0)}, 6, true},
};

// Needs a stage above 0, since the meadow's row is empty, and has to run after the lower Mist,
// whose solid band would cover the ground.
void Foot(cairo_t* cr, int stage, Rgb mist) {
    const Ground& g = kGrounds[stage];
    // Adding the stage to the phase, and to the salts below, gives each stage its own ridge and
    // its own scatter from the same code.
    Hills(cr, 1600, 45, 1.6, 0.5 + stage, g.back);
    Hills(cr, 1690, 35, 2.4, 1.3 + stage, g.front);
    for (int i = 0; i < 60; ++i) {
        const double x = Hash(i, 40 + stage) * W, y = 1640 + Hash(i, 50 + stage) * 250;
        const Rgb c = g.specks[i % 3];
        if (g.glow) Glow(cr, x, y, g.speckSize * 3, c, 0.5);
        Star(cr, x, y, g.speckSize * 1.6, g.speckSize * 0.7, 5, Hash(i, 60 + stage));
        SetColor(cr, c, 0.9);
        cairo_fill(cr);
    }
    // The last 36 units go from clear to full mist, over the hills and any speck that reaches that
    // far, so the bottom edge ends in the colour the stage below has at its top.
    const double fade = 36;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, H - fade, 0, H);
    AddStop(p, 0, mist, 0);
    AddStop(p, 1, mist, 1);
    cairo_rectangle(cr, 0, H - fade, W, fade);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

void DrawLandscape(cairo_t* cr, int stage, double w, double h) {
    if (stage < 0 || stage >= engine::art::kStages) stage = 0;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    // Cover the box with the middle of the landscape.
    const double k = std::max(w / W, h / (H * 0.55));
    // Puts the canvas point (540, 1190) at the centre of the box. The scale is the larger of the
    // two ratios, so at most 1080 x 1056 units show: a 540 x 528 box gets k = 0.5 and sees y from
    // about 662 to 1718, which stays inside the canvas. The clip cuts off what the larger ratio
    // pushes past the box.
    cairo_translate(cr, w / 2 - W * k / 2, h / 2 - H * 0.62 * k);
    cairo_scale(cr, k, k);
    Sky(cr, kStages[stage]);
    kLandscapes[stage](cr, kStages[stage]);
    cairo_restore(cr);
}

void PaintBackdrop(cairo_t* cr, const assets::SpriteEntry& e) {
    // The variant is the stage number; one outside the tables falls back to the meadow instead of
    // reading past them.
    const int stage = e.variant < 0 || e.variant >= engine::art::kStages ? 0 : e.variant;
    cairo_save(cr);
    // Width and height scale separately, so the picture fills the entry whatever its proportions,
    // and circles stay round only at 1080 : 1920.
    cairo_scale(cr, e.width / W, e.height / H);
    Sky(cr, kStages[stage]);
    kLandscapes[stage](cr, kStages[stage]);
    // The last stage has nothing above it and the first nothing below, so each of those ends stays
    // free of mist.
    if (stage + 1 < engine::art::kStages) Mist(cr, kStages[stage].mist, true);
    if (stage > 0) {
        Mist(cr, kStages[stage - 1].mist, false);
        Foot(cr, stage, kStages[stage - 1].mist);
    }
    cairo_restore(cr);
}

void PaintBorderLine(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    AddStop(p, 0, Hex(0xFF3B3B), 0);
    AddStop(p, 0.5, Hex(0xFF3B3B), 0.45);
    AddStop(p, 1, Hex(0xFF3B3B), 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so releasing ours here leaves the source
    // valid.
    cairo_pattern_destroy(p);
    // Dashes are 40 long with gaps of 20; the corner radius is half their height, which makes the
    // ends round. A width of 1080 gets 18 of them.
    for (double x = 0; x < w; x += 60) {  // hazard dashes
        RoundedRect(cr, x + 6, h * 0.3, 40, h * 0.4, h * 0.2);
        SetColor(cr, {1, 1, 1}, 0.95);
        cairo_fill(cr);
    }
}

void PaintGameOverLine(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    for (double x = 8; x < w; x += 32) {
        cairo_arc(cr, x, h / 2, h * 0.32, 0, 2 * kPi);
        SetColor(cr, Hex(0xFF4D4D), 0.9);
        cairo_fill(cr);
    }
}

void PaintSkull(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height, cx = w / 2, cy = h * 0.46, r = w * 0.36;
    Glow(cr, cx, cy, w * 0.5, Hex(0xFF2A2A), 0.55);
    // The glow is already painted, so the mirroring below affects only the skull.
    cairo_save(cr);
    if (e.variant == 1) {  // the right skull looks the other way
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    // Sweeps over the top of the head from low on the left to low on the right; the two lines and
    // the close then form the jaw.
    cairo_arc(cr, cx, cy, r, kPi * 0.85, kPi * 2.15);
    cairo_line_to(cr, cx + r * 0.55, cy + r * 1.05);
    cairo_line_to(cr, cx - r * 0.55, cy + r * 1.05);
    cairo_close_path(cr);
    // The outline is stroked along this same path, so the gradient fill must leave it in place.
    FillVertical(cr, cy - r, cy + r, {1, 1, 1}, Hex(0xD8D2E0));
    cairo_set_line_width(cr, w * 0.04);
    SetColor(cr, Hex(0x2A1E2E));
    cairo_stroke(cr);
    for (int side = -1; side <= 1; side += 2) {
        Ellipse(cr, cx + side * r * 0.42, cy + r * 0.05, r * 0.26, r * 0.3);
        SetColor(cr, Hex(0x2A1E2E));
        cairo_fill(cr);
        cairo_arc(cr, cx + side * r * 0.42, cy + r * 0.1, r * 0.08, 0, 2 * kPi);
        SetColor(cr, Hex(0xFF4040));
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx, cy + r * 0.4);
    cairo_line_to(cr, cx - r * 0.12, cy + r * 0.62);
    cairo_line_to(cr, cx + r * 0.12, cy + r * 0.62);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x2A1E2E));
    cairo_fill(cr);
    // The teeth set no colour of their own: they use the dark one left from the nose, so a colour
    // change in between would show up here.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, cx + i * r * 0.22, cy + r * 0.8);
        cairo_line_to(cr, cx + i * r * 0.22, cy + r * 1.05);
        cairo_set_line_width(cr, w * 0.025);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void PaintDanger(cairo_t* cr, const assets::SpriteEntry& e) {
    const double w = e.width, h = e.height;
    const double strength = 0.25 + 0.15 * e.variant;  // 0.25 .. 0.85
    // Two circles around the centre: clear inside 0.35 of the width, full strength at 0.62 of the
    // height. In a 1080 x 1920 box that is 378 and about 1190, so the corners, 1101 away, come
    // close to full strength while the middle of the long sides stays faint.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, w * 0.35, w / 2, h / 2, h * 0.62);
    AddStop(p, 0, Hex(0xFF0000), 0);
    AddStop(p, 0.6, Hex(0xFF1A1A), strength * 0.45);
    AddStop(p, 1, Hex(0xC00000), strength);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace engine::sdl::art
