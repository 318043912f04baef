#pragma once
// The drawing recipes, one per family of sprites. Each draws the entry into its nominal
// width x height box on a context that is already scaled to the target density.
#include <cairo.h>

#include "platform/assets/catalogue.h"

namespace engine::sdl::art {

void PaintPoin(cairo_t* cr, const assets::SpriteEntry& e);
void PaintAdsBadge(cairo_t* cr, const assets::SpriteEntry& e);
void PaintEffect(cairo_t* cr, const assets::SpriteEntry& e);
void PaintDigit(cairo_t* cr, const assets::SpriteEntry& e);
void PaintCaption(cairo_t* cr, const assets::SpriteEntry& e);
void PaintBackdrop(cairo_t* cr, const assets::SpriteEntry& e);
void PaintBorderLine(cairo_t* cr, const assets::SpriteEntry& e);
void PaintGameOverLine(cairo_t* cr, const assets::SpriteEntry& e);
void PaintSkull(cairo_t* cr, const assets::SpriteEntry& e);
void PaintDanger(cairo_t* cr, const assets::SpriteEntry& e);
void PaintBanner(cairo_t* cr, const assets::SpriteEntry& e);
void PaintPanel(cairo_t* cr, const assets::SpriteEntry& e);
void PaintButton(cairo_t* cr, const assets::SpriteEntry& e);
void PaintIcon(cairo_t* cr, const assets::SpriteEntry& e);
void PaintModeButton(cairo_t* cr, const assets::SpriteEntry& e);
void PaintStageButton(cairo_t* cr, const assets::SpriteEntry& e);
void PaintStageMask(cairo_t* cr, const assets::SpriteEntry& e);
void PaintStageSelect(cairo_t* cr, const assets::SpriteEntry& e);
void PaintTitleLogo(cairo_t* cr, const assets::SpriteEntry& e);
void PaintSplashLogo(cairo_t* cr, const assets::SpriteEntry& e);
void PaintStockFrame(cairo_t* cr, const assets::SpriteEntry& e);
void PaintGuideLine(cairo_t* cr, const assets::SpriteEntry& e);
void PaintAimHint(cairo_t* cr, const assets::SpriteEntry& e);
void PaintLaunchPad(cairo_t* cr, const assets::SpriteEntry& e);
void PaintTutorial(cairo_t* cr, const assets::SpriteEntry& e);
void PaintAdBanner(cairo_t* cr, const assets::SpriteEntry& e);
void PaintAdCard(cairo_t* cr, const assets::SpriteEntry& e);
void PaintWhite(cairo_t* cr, const assets::SpriteEntry& e);

// Shared pieces: a poin of a kind in its resting pose, centred at (cx, cy) with radius r
// (title logo, stage thumbnails, tutorial, ad art), and a stage landscape in a box.
void DrawPoinFigure(cairo_t* cr, int kind, double cx, double cy, double r);
void DrawLandscape(cairo_t* cr, int stage, double w, double h);

}  // namespace engine::sdl::art
