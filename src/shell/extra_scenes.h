#pragma once
// The screens outside the game's own flow: the picture book and the purchase screen, reached by
// two round buttons beside the title's options button.
namespace engine {
class GameObject;
}

namespace bolubo {

inline constexpr const char* SCENE_PICTURE_BOOK = "09_PictureBook";
inline constexpr const char* SCENE_PURCHASE = "10_Purchase";

// The picture book's button, and the shop's when the deployment sells packs.
void AddExtraScreenButtons(engine::GameObject& titleCanvas);

}  // namespace bolubo
