// Poins, special blocks and the ads poin in every pose of their animations.
#include <cmath>

#include "platform/assets/art_names.h"
#include "platform/sdl/art/cairo_kit.h"
#include "platform/sdl/art/painters.h"

namespace engine::sdl::art {
namespace {

constexpr double kPi = 3.14159265358979323846;
using Pose = engine::art::PoinPose;

// Colours of one kind. The kind indexes kLooks directly, so the table order must follow the cell
// codes and a kind must stay within the table.
struct KindLook {
    Rgb body;
    Rgb mark;  // the symbol's colour
};

// Cell codes 0..11. Blocks share one gold so that their arrows, not colours, tell them apart.
const KindLook kLooks[engine::art::kPoinKinds] = {
    {Hex(0xF0435A), Hex(0xFFF1F3)},  // red, heart
    {Hex(0x3A86F0), Hex(0xEFF6FF)},  // blue, drop
    {Hex(0x34B857), Hex(0xF0FFF2)},  // green, leaf
    {Hex(0xF6C02B), Hex(0xFFFBEA)},  // yellow, star
    {Hex(0x9C55DE), Hex(0xF8F0FF)},  // purple, moon
    {Hex(0x8A8D99), Hex(0x4A4D57)},  // ojama, bolt cross
    {Hex(0xF2A91C), Hex(0xFFFFFF)},  // blocks
    {Hex(0xF2A91C), Hex(0xFFFFFF)},
    {Hex(0xF2A91C), Hex(0xFFFFFF)},
    {Hex(0xF2A91C), Hex(0xFFFFFF)},
    {Hex(0xF2A91C), Hex(0xFFFFFF)},
    {Hex(0xFFFFFF), Hex(0xFF5FA8)},  // ads poin, gift
};

// Chooses between the two ways of drawing a figure. The ads poin, 11, lies outside the range and
// is therefore drawn as a ball with a face.
bool IsBlock(int kind) { return kind >= 6 && kind <= 10; }

// How a pose bends the figure.
struct Bend {
    double sx = 1, sy = 1, tilt = 0, lift = 0;  // scale, degrees, nominal pixels upward
    // Share of white mixed into the body, from 0 to 1. From 0.5 upward DrawFigure also leaves out
    // the face, symbol or icon.
    double whiten = 0;
};

// Squash and stretch come in pairs that nearly keep the area, such as 1.04 * 0.96 = 0.998; Remove
// instead swells both ways. A positive tilt leans clockwise, and lift is not scaled by the radius.
// Remove frames from 2 on never get here, since DrawFigure hands them to DrawBurst.
Bend BendOf(Pose pose, int frame) {
    switch (pose) {
    case Pose::Idle: return {};
    case Pose::Walk: return frame == 0 ? Bend{1.04, 0.96, -9, 0, 0} : Bend{1.04, 0.96, 9, 2, 0};
    case Pose::Hold: return {0.95, 1.06, 0, 2, 0};
    case Pose::Attack: return {1.07, 0.95, 0, 3, 0};
    case Pose::Fall: return {0.97, 1.04, 6, 0, 0};
    case Pose::Remove: return frame == 0 ? Bend{1.08, 1.08, 0, 0, 0.1} : Bend{1.12, 1.12, 0, 0, 0.75};
    default: return {};
    }
}

// Only adds the outline of the symbol to the current path; StrokeSymbol does the painting. Block
// kinds add nothing here because DrawBlockIcon draws theirs.
void DrawSymbol(cairo_t* cr, int kind, double cx, double cy, double s) {
    switch (kind) {
    case 0: Heart(cr, cx, cy, s); break;
    case 1: Drop(cr, cx, cy, s); break;
    case 2: Leaf(cr, cx, cy, s); break;
    case 3: Star(cr, cx, cy, s * 1.15, s * 0.5, 5); break;
    case 4: Crescent(cr, cx, cy, s); break;
    case 5:  // an obstruction: a heavy cross
        // Cairo does not save the path with the graphics state, so the bars, turned by 45 degrees
        // into an X, survive the restore while the rotation is undone before the caller strokes.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, kPi / 4);
        RoundedRect(cr, -s, -s * 0.3, s * 2, s * 0.6, s * 0.2);
        RoundedRect(cr, -s * 0.3, -s, s * 0.6, s * 2, s * 0.2);
        cairo_restore(cr);
        break;
    case 11: {  // a gift box
        RoundedRect(cr, cx - s * 0.9, cy - s * 0.35, s * 1.8, s * 1.25, s * 0.15);
        RoundedRect(cr, cx - s * 1.05, cy - s * 0.75, s * 2.1, s * 0.5, s * 0.12);
        break;
    }
    default: break;
    }
}

// Strokes first and fills on top, so only the outer half of the line shows: for s = 12.6 it is
// about 4 wide and 2 remain. The path must be empty on entry, or leftovers would be painted as
// part of the symbol.
void StrokeSymbol(cairo_t* cr, int kind, double cx, double cy, double s, Rgb outline) {
    DrawSymbol(cr, kind, cx, cy, s);
    cairo_set_line_width(cr, s * 0.32);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, outline, 0.85);
    cairo_stroke_preserve(cr);
    SetColor(cr, kLooks[kind].mark);
    cairo_fill(cr);
    if (kind == 11) {  // ribbon across the gift
        SetColor(cr, Hex(0xFFD23F));
        // Runs from the top of the lid at -0.75s to the bottom of the box at 0.9s, hence the
        // height of 1.65s.
        cairo_rectangle(cr, cx - s * 0.16, cy - s * 0.75, s * 0.32, s * 1.65);
        cairo_fill(cr);
    }
}

// Blink and Happy are drawn as single strokes. The others share the eyeball code in DrawFace and
// differ in eye size, pupil, brows or mouth.
enum class Eyes { Open, Blink, Up, Angry, Wide, Happy };

// Keeps all features above the centre, eyes at -0.32r and mouth at -0.08r, which leaves the lower
// half of the ball for the symbol. The cheeks are dropped for a grumpy face.
void DrawFace(cairo_t* cr, double cx, double cy, double r, Eyes eyes, bool grumpy) {
    const double ex = r * 0.34, ey = cy - r * 0.32, er = r * 0.17;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // side is -1 for the left eye and 1 for the right; multiplying sideways offsets by it mirrors
    // them.
    for (int side = -1; side <= 1; side += 2) {
        const double x = cx + side * ex;
        switch (eyes) {
        case Eyes::Blink:
            cairo_move_to(cr, x - er, ey);
            cairo_curve_to(cr, x - er * 0.4, ey + er * 0.6, x + er * 0.4, ey + er * 0.6, x + er, ey);
            cairo_set_line_width(cr, r * 0.08);
            SetColor(cr, Hex(0x2A1E2E));
            cairo_stroke(cr);
            break;
        case Eyes::Happy:
            cairo_move_to(cr, x - er, ey + er * 0.3);
            cairo_line_to(cr, x, ey - er * 0.6);
            cairo_line_to(cr, x + er, ey + er * 0.3);
            cairo_set_line_width(cr, r * 0.09);
            SetColor(cr, Hex(0x2A1E2E));
            cairo_stroke(cr);
            break;
        default: {
            // A wide eye grows by 1.3 while its pupil below shrinks from 0.55 to 0.38 of er, so
            // much more white shows.
            const double wide = eyes == Eyes::Wide ? 1.3 : 1.0;
            Ellipse(cr, x, ey, er * 0.85 * wide, er * 1.1 * wide);
            SetColor(cr, {1, 1, 1});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, r * 0.035);
            SetColor(cr, Hex(0x2A1E2E), 0.6);
            cairo_stroke(cr);
            // Looking up puts the top of the pupil at 0.45 + 0.55 = 1.0 er above the eye centre,
            // still inside the white, which reaches 1.1 er.
            const double py = eyes == Eyes::Up ? ey - er * 0.45 : ey + er * 0.1;
            const double pr = eyes == Eyes::Wide ? er * 0.38 : er * 0.55;
            cairo_arc(cr, x + side * er * 0.08, py, pr, 0, 2 * kPi);
            SetColor(cr, Hex(0x1C1420));
            cairo_fill(cr);
            cairo_arc(cr, x + side * er * 0.08 - pr * 0.35, py - pr * 0.4, pr * 0.35, 0, 2 * kPi);
            SetColor(cr, {1, 1, 1});
            cairo_fill(cr);
            break;
        }
        }
        if (eyes == Eyes::Angry || grumpy) {  // brows slanting down to the middle
            cairo_move_to(cr, x - side * er * 1.2, ey - er * 1.7);
            cairo_line_to(cr, x + side * er * 0.9, ey - er * (eyes == Eyes::Angry ? 1.0 : 1.35));
            cairo_set_line_width(cr, r * 0.08);
            SetColor(cr, Hex(0x2A1E2E));
            cairo_stroke(cr);
        }
    }
    // Cheeks.
    if (!grumpy) {
        for (int side = -1; side <= 1; side += 2) {
            Ellipse(cr, cx + side * r * 0.6, cy - r * 0.08, r * 0.12, r * 0.07);
            SetColor(cr, Hex(0xFF6F8F), 0.45);
            cairo_fill(cr);
        }
    }
    // Mouth.
    const double my = cy - r * 0.08;
    // Angry and Wide get an open mouth whatever grumpy says; only the closed mouth in the last
    // branch turns into a frown.
    if (eyes == Eyes::Angry) {
        Ellipse(cr, cx, my + r * 0.02, r * 0.12, r * 0.08);
        SetColor(cr, Hex(0x5A1426));
        cairo_fill(cr);
    } else if (eyes == Eyes::Wide) {
        Ellipse(cr, cx, my + r * 0.02, r * 0.07, r * 0.09);
        SetColor(cr, Hex(0x5A1426));
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, cx - r * 0.1, my);
        // y grows downward, so control points at +0.07r sag into a smile and those at -0.04r arch
        // into a frown.
        cairo_curve_to(cr, cx - r * 0.05, my + (grumpy ? -r * 0.04 : r * 0.07), cx + r * 0.05,
                       my + (grumpy ? -r * 0.04 : r * 0.07), cx + r * 0.1, my);
        cairo_set_line_width(cr, r * 0.06);
        SetColor(cr, Hex(0x2A1E2E));
        cairo_stroke(cr);
    }
}

// Paints back to front: shadow, shaded body, rim, gloss. The ball hides most of the shadow,
// leaving a sliver down to 1.12r. Whitening has no effect on kind 11, whose body is white already
// and whose gradient and rim colours are fixed.
void DrawBall(cairo_t* cr, int kind, double cx, double cy, double r, double whiten) {
    const Rgb body = Mix(kLooks[kind].body, {1, 1, 1}, whiten);
    const Rgb edge = kind == 11 ? Hex(0xC9A3FF) : Darker(body, 0.45);
    // Soft shadow under the ball.
    Ellipse(cr, cx, cy + r * 0.98, r * 0.7, r * 0.14);
    SetColor(cr, {0, 0, 0}, 0.22);
    cairo_fill(cr);

    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // The small inner circle sits up and to the left, which moves the brightest spot there. The
    // outer one reaches 1.05r so that the gradient covers the whole ball.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r * 1.05);
    if (kind == 11) {  // the ads poin shimmers like mother-of-pearl
        AddStop(p, 0, {1, 1, 1});
        AddStop(p, 0.5, Hex(0xFFE3F4));
        AddStop(p, 0.8, Hex(0xD9E6FF));
        AddStop(p, 1, Hex(0xB9A6F5));
    } else {
        AddStop(p, 0, Lighter(body, 0.55));
        AddStop(p, 0.55, body);
        AddStop(p, 1, Darker(body, 0.25));
    }
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, r * 0.08);
    SetColor(cr, edge);
    cairo_stroke(cr);
    // Gloss.
    Ellipse(cr, cx - r * 0.35, cy - r * 0.55, r * 0.3, r * 0.16);
    SetColor(cr, {1, 1, 1}, 0.55);
    cairo_fill(cr);
}

// Block counterpart of DrawBall, with a square of side 1.8r. For r = 42 the body is 75.6 wide and
// the plate about 55.9, leaving close to 10 of gold on each side. The glow has to come first so
// that it stays behind the body.
void DrawBlockBody(cairo_t* cr, int kind, double cx, double cy, double r, double whiten, bool glint, bool glowRim) {
    const Rgb gold = Mix(kLooks[kind].body, {1, 1, 1}, whiten);
    const double s = r * 1.8;
    if (glowRim) Glow(cr, cx, cy, r * 1.45, Hex(0xFFE27A), 0.7);
    Ellipse(cr, cx, cy + r * 0.98, r * 0.75, r * 0.13);
    SetColor(cr, {0, 0, 0}, 0.22);
    cairo_fill(cr);
    RoundedRect(cr, cx - s / 2, cy - s / 2, s, s, r * 0.38);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy - s / 2, cx, cy + s / 2);
    AddStop(p, 0, Lighter(gold, 0.5));
    AddStop(p, 0.5, gold);
    AddStop(p, 1, Darker(gold, 0.3));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, r * 0.09);
    SetColor(cr, Hex(0x8A4B07));
    cairo_stroke(cr);
    // Inner plate.
    const double i = s * 0.74;
    RoundedRect(cr, cx - i / 2, cy - i / 2, i, i, r * 0.24);
    cairo_pattern_t* q = cairo_pattern_create_linear(cx, cy - i / 2, cx, cy + i / 2);
    // The plate is whitened by the same share as the gold, so the whole block pales together.
    AddStop(q, 0, Mix(Hex(0x7A3A12), {1, 1, 1}, whiten));
    AddStop(q, 1, Mix(Hex(0xB25E14), {1, 1, 1}, whiten));
    cairo_set_source(cr, q);
    cairo_fill(cr);
    cairo_pattern_destroy(q);
    if (glint) {
        // A clip can only be narrowed, so the restore is what lifts it again. The slanted band
        // runs from -0.6s to 0.6s, past the body at 0.5s, and the clip trims its ends to the
        // rounded outline.
        cairo_save(cr);
        RoundedRect(cr, cx - s / 2, cy - s / 2, s, s, r * 0.38);
        cairo_clip(cr);
        cairo_move_to(cr, cx - s * 0.2, cy - s * 0.6);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.6);
        cairo_line_to(cr, cx - s * 0.35, cy + s * 0.6);
        cairo_line_to(cr, cx - s * 0.6, cy + s * 0.6);
        cairo_close_path(cr);
        SetColor(cr, {1, 1, 1}, 0.35);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// What each block clears, drawn as arrows over its plate.
void DrawBlockIcon(cairo_t* cr, int kind, double cx, double cy, double r) {
    const double a = r * 0.6, w = r * 0.22;
    // The arrows build up one path that is outlined and filled once at the end, so nothing left
    // from the body may remain in it.
    cairo_new_path(cr);
    switch (kind) {
    case 6: Arrow(cr, cx - a, cy, cx + a, cy, w, true); break;
    case 7: Arrow(cr, cx, cy + a, cx, cy - a, w, true); break;
    // 0.78 on both axes gives a diagonal reach of about 1.1a, slightly longer than the straight
    // arrows, and the corners still fall on the plate.
    case 8: Arrow(cr, cx - a * 0.78, cy - a * 0.78, cx + a * 0.78, cy + a * 0.78, w, true); break;  // upper left to lower right
    case 9: Arrow(cr, cx + a * 0.78, cy - a * 0.78, cx - a * 0.78, cy + a * 0.78, w, true); break;  // upper right to lower left
    case 10:
        for (int i = 0; i < 8; ++i) {
            const double ang = i * kPi / 4;
            Arrow(cr, cx + std::cos(ang) * a * 0.3, cy + std::sin(ang) * a * 0.3, cx + std::cos(ang) * a * 0.95,
                  cy + std::sin(ang) * a * 0.95, w * 0.6, false);
        }
        // Without a new sub-path cairo_arc would draw a line from the last arrow to the start of
        // the circle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, a * 0.22, 0, 2 * kPi);
        break;
    default: break;
    }
    cairo_set_line_width(cr, r * 0.1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, Hex(0x4A1E05));
    cairo_stroke_preserve(cr);
    SetColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

// Replaces the whole figure in the late Remove frames: frame 2 throws out debris, while any other
// frame gives sparkles. Kind 11 uses pink because its own body colour is white.
void DrawBurst(cairo_t* cr, int kind, double cx, double cy, double r, int frame) {
    const Rgb c = IsBlock(kind) ? kLooks[kind].body : (kind == 11 ? Hex(0xFF8CC8) : kLooks[kind].body);
    if (frame == 2) {
        Glow(cr, cx, cy, r * 1.2, Lighter(c, 0.6), 0.8);
        for (int i = 0; i < 8; ++i) {
            // The extra 0.2 radians, about 11 degrees, keeps the pieces off the exact axes; the
            // first one lands at about (0.83r, 0.17r) from the centre.
            const double ang = i * kPi / 4 + 0.2;
            const double d = r * 0.85;
            const double x = cx + std::cos(ang) * d, y = cy + std::sin(ang) * d;
            if (IsBlock(kind)) {
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // Turning each square by its own angle makes it face outward along its line of
                // flight.
                cairo_rotate(cr, ang);
                RoundedRect(cr, -r * 0.16, -r * 0.16, r * 0.32, r * 0.32, r * 0.06);
                cairo_restore(cr);
            } else {
                cairo_arc(cr, x, y, r * 0.18, 0, 2 * kPi);
            }
            SetColor(cr, c);
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, r * 0.05);
            SetColor(cr, Darker(c, 0.4));
            cairo_stroke(cr);
        }
        cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * kPi);
        cairo_set_line_width(cr, r * 0.12);
        SetColor(cr, {1, 1, 1}, 0.85);
        cairo_stroke(cr);
    } else {  // frame 3: sparkles fading out
        // Each row is an x and y offset and a size, all in units of r. With r = 42 the first
        // sparkle sits 29.4 left and 25.2 above the centre.
        const double spots[6][3] = {{-0.7, -0.6, 0.28}, {0.75, -0.5, 0.22}, {0.1, -0.95, 0.18},
                                    {-0.85, 0.45, 0.2}, {0.8, 0.6, 0.26}, {0.0, 0.85, 0.16}};
        for (const auto& s : spots) {
            Star(cr, cx + s[0] * r, cy + s[1] * r, s[2] * r * 1.4, s[2] * r * 0.4, 4);
            SetColor(cr, Lighter(c, 0.5), 0.85);
            cairo_fill(cr);
        }
        // Painted last, so it veils the sparkles, whereas in frame 2 the glow lies behind the
        // debris.
        Glow(cr, cx, cy, r * 0.7, {1, 1, 1}, 0.35);
    }
}

// Only Idle looks at the frame: its frame 1 is the blink. DrawFigure uses that same frame for the
// glint on blocks, which have no eyes.
Eyes EyesOf(Pose pose, int frame) {
    switch (pose) {
    case Pose::Idle: return frame == 1 ? Eyes::Blink : Eyes::Open;
    case Pose::Walk: return Eyes::Open;
    case Pose::Hold: return Eyes::Up;
    case Pose::Attack: return Eyes::Angry;
    case Pose::Fall: return Eyes::Wide;
    case Pose::Remove: return Eyes::Happy;
    default: return Eyes::Open;
    }
}

// Shared route for PaintPoin and DrawPoinFigure. Late Remove frames go straight to DrawBurst,
// unbent; otherwise the pose sets up a transform from BendOf, and the parts are drawn around (0,
// 0) as the body centre. The save and restore keep that transform from reaching the caller.
void DrawFigure(cairo_t* cr, int kind, Pose pose, int frame, double cx, double cy, double r) {
    if (pose == Pose::Remove && frame >= 2) {
        DrawBurst(cr, kind, cx, cy, r, frame);
        return;
    }
    const Bend bend = BendOf(pose, frame);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r - bend.lift);  // bend about the feet, so a squash stays on the ground
    cairo_rotate(cr, bend.tilt * kPi / 180);
    cairo_scale(cr, bend.sx, bend.sy);
    // Cairo applies the last transform to points first, so the feet at (0, r) move to the origin,
    // where scaling and tilting leave them in place. With sy = 0.96 the centre sinks by 0.04r
    // while the feet stay put.
    cairo_translate(cr, 0, -r);
    if (IsBlock(kind)) {
        DrawBlockBody(cr, kind, 0, 0, r, bend.whiten, pose == Pose::Idle && frame == 1, pose == Pose::Attack);
        if (bend.whiten < 0.5) DrawBlockIcon(cr, kind, 0, 0, r);
    } else {
        if (pose == Pose::Remove && frame == 1) Glow(cr, 0, 0, r * 1.06, {1, 1, 1}, 0.9);
        DrawBall(cr, kind, 0, 0, r, bend.whiten);
        // Only Remove frame 1, at 0.75, passes this limit, so the figure flashes as a blank pale
        // ball just before it bursts.
        if (bend.whiten < 0.5) {
            // The symbol sits on the belly, below the mouth. Its outline comes from the unwhitened
            // body colour.
            StrokeSymbol(cr, kind, 0, r * 0.4, r * 0.3, Darker(kLooks[kind].body, 0.5));
            DrawFace(cr, 0, 0, r, EyesOf(pose, frame), kind == 5);
        }
        if (pose == Pose::Fall) {  // a bead of sweat
            // The offsets put the bead almost exactly r from the centre, on the upper right rim.
            Drop(cr, r * 0.78, -r * 0.62, r * 0.14);
            SetColor(cr, Hex(0x9FD8FF));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, r * 0.03);
            SetColor(cr, Hex(0x2F6FA8));
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

// Gives other painters a still figure in the neutral pose, with no bend; PaintTutorial uses it for
// its sample pairs.
void DrawPoinFigure(cairo_t* cr, int kind, double cx, double cy, double r) { DrawFigure(cr, kind, Pose::Idle, 0, cx, cy, r); }

// The radius depends on the width alone. At 100 wide it is 42, and the swelling of Remove takes it
// to about 47 sideways, still short of the edge at 50. Pose numbers that match no case end up
// upright with open eyes.
void PaintPoin(cairo_t* cr, const assets::SpriteEntry& e) {
    const double r = e.width * 0.42;
    DrawFigure(cr, e.variant, static_cast<Pose>(e.pose), e.frame, e.width * 0.5, e.height * 0.5, r);
}

void PaintAdsBadge(cairo_t* cr, const assets::SpriteEntry& e) {
    // A little television with the advertisement mark on it, at the poin's upper right.
    const double w = e.width * 0.44, h = e.height * 0.32, x = e.width * 0.54, y = e.height * 0.02;
    RoundedRect(cr, x, y, w, h, h * 0.22);
    SetColor(cr, Hex(0x2B2D42));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, e.width * 0.025);
    SetColor(cr, {1, 1, 1});
    cairo_stroke(cr);
    RoundedRect(cr, x + w * 0.1, y + h * 0.14, w * 0.8, h * 0.72, h * 0.12);
    SetColor(cr, Hex(0xFF4F9A));
    cairo_fill(cr);
    Lettering style;
    style.top = {1, 1, 1};
    style.bottom = Hex(0xFFE6F2);
    style.outlineWidth = 0.08;
    style.shadow = false;
    // The text is centred on the set and asks for 0.55h by 0.75w, less than the pink screen of
    // 0.72h by 0.8w.
    DrawLettering(cr, e.text, x + w / 2, y + h / 2, h * 0.55, w * 0.75, style);
}

}  // namespace engine::sdl::art
