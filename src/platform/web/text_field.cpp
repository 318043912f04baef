/*
 * Lays a single HTML input over the game's focused field and keeps the two in step. Each call of
 * Follow compares the game's focus with the last known state, shows or hides the input when that
 * changed, and then copies the typed text back, cut to the field's limit. The input's listeners
 * only set a flag on the element; the next Follow reads it and ends the edit from the C++ side.
 * The element is created on first use and then reused.
 */
#include "platform/web/text_field.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/internal/ui.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui.h"

EM_JS(void, bolubo_js_field_show, (int x, int y, int w, int h, const char* textPtr, int limit), {
    let input = document.getElementById("bolubo-field");
    if (!input) {
        input = document.createElement("input");
        input.id = "bolubo-field";
        input.type = "text";
        input.autocomplete = "off";
        input.enterKeyHint = "done";
        // Stopping the event here keeps typed keys from listeners higher up in the page that wait
        // for it to bubble.
        input.addEventListener("keydown", (e) => { if (e.key === "Enter") { input.dataset.ended = "1"; input.blur(); } e.stopPropagation(); });
        // Hiding the input also blurs it and can set this flag again, so showing it clears the
        // flag before taking the focus; a leftover one would end the new edit at once.
        input.addEventListener("blur", () => { input.dataset.ended = "1"; });
        document.body.appendChild(input);
    }
    Object.assign(input.style, {left: x + "px", top: y + "px", width: w + "px", height: h + "px",
                                fontSize: Math.max(12, Math.round(h * 0.5)) + "px", display: "block"});
    input.value = UTF8ToString(textPtr);
    if (limit > 0) input.maxLength = limit; else input.removeAttribute("maxlength");
    input.dataset.ended = "";
    input.focus();
});
EM_JS(void, bolubo_js_field_hide, (), {
    const input = document.getElementById("bolubo-field");
    if (input) { input.style.display = "none"; input.dataset.ended = ""; input.blur(); }
});
// The input's text (malloc'd) and whether the edit ended.
EM_JS(char*, bolubo_js_field_text, (int* ended), {
    const input = document.getElementById("bolubo-field");
    if (!input) { HEAP32[ended >> 2] = 1; return stringToNewUTF8(""); }
    HEAP32[ended >> 2] = input.dataset.ended === "1" ? 1 : 0;
    return stringToNewUTF8(input.value);
});

namespace engine::web {

std::string LimitCharacters(const std::string& text, int limit) {
    if (limit <= 0) return text;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the first byte of each one is
        // counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Cuts at the first byte of the character after the last allowed one: three kana of three
        // bytes each with limit 2 are cut at byte 6, never inside a character.
        if (count++ == limit) return text.substr(0, i);
    }
    return text;
}

void TextField::Follow(SDL_Point points, SDL_Point pixels) {
    InputField* field = FocusedInputField();
    const bool typing = field && field->focused && field->isActiveAndEnabled();
    if (typing && !active_) {
        Rect r{};
        if (auto* rt = field->gameObject().GetComponent<RectTransform>()) r = rt->ScreenRect();
        const float sx = static_cast<float>(points.x) / static_cast<float>(pixels.x);
        const float sy = static_cast<float>(points.y) / static_cast<float>(pixels.y);
        // The game's y runs up from the bottom and the page's runs down, so the top edge is the
        // height less y and the field's height: 600 - 100 - 50 = 450, or 225 page pixels at a
        // scale of 0.5.
        bolubo_js_field_show(static_cast<int>(r.x * sx), static_cast<int>((Screen::height() - r.y - r.height) * sy),
                             static_cast<int>(r.width * sx), static_cast<int>(r.height * sy), field->text.c_str(),
                             field->characterLimit);
    } else if (!typing && active_) {
        // The game itself dropped the focus: the input goes away and onEndEdit is not called from
        // here.
        bolubo_js_field_hide();
    }
    active_ = typing;
    // Past this point typing was true, so field is not null.
    if (!active_) return;
    int ended = 0;
    char* typed = bolubo_js_field_text(&ended);
    field->text = LimitCharacters(typed ? typed : "", field->characterLimit);
    std::free(typed);
    // The state is closed before the callback runs, so onEndEdit sees the final text and an
    // unfocused field, and a field it focuses is taken up by the next Follow.
    if (ended) {
        bolubo_js_field_hide();
        active_ = false;
        field->focused = false;
        if (field->onEndEdit) field->onEndEdit(field->text);
    }
}

}  // namespace engine::web
