#pragma once
// The screens outside the game's own flow: the picture book and the purchase screen.
namespace bolubo {

inline constexpr const char* SCENE_PICTURE_BOOK = "09_PictureBook";
inline constexpr const char* SCENE_PURCHASE = "10_Purchase";

}  // namespace bolubo
