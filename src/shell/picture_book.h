#pragma once
// "09_PictureBook": every poin and block with what it does, drawn with the game's own art, and
// the two lines of the field.
namespace bolubo {

void RegisterPictureBook();

}  // namespace bolubo
