/*
 * Answers the game's device, address and share requests through small JavaScript functions that
 * run in the page. Text goes out as C pointers and comes back as malloc'd UTF-8, freed once
 * copied. A share is spread over time: Share queues an entry under a ticket and starts the script,
 * the script later reports that ticket through an exported C function, and the next Pump runs the
 * waiting callback. The exported function finds its sheet through one file-wide pointer, set by
 * each Share.
 */
#include "platform/web/browser_services.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/log.h"

#ifndef BOLUBO_VERSION_CODE
#define BOLUBO_VERSION_CODE 0
#endif
#ifndef BOLUBO_VERSION
#define BOLUBO_VERSION "0"
#endif

namespace {

// The sheet that shared last, or null before any share and once that sheet is destroyed. The
// page's script can call only a plain C function, so its reports reach the object through this.
engine::web::BrowserShareSheet* g_sheet = nullptr;

// A string made by the page's script (UTF-8, malloc'd), taken over.
std::string Take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

EM_JS(char*, bolubo_js_user_agent, (), { return stringToNewUTF8(navigator.userAgent || "browser"); });
EM_JS(char*, bolubo_js_platform, (), {
    const p = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "web";
    return stringToNewUTF8("Web " + p);
});
EM_JS(int, bolubo_js_vibrate, (int ms), {
    if (typeof navigator.vibrate !== "function") return 0;
    try { return navigator.vibrate(ms) ? 1 : 0; } catch (e) { return 0; }
});
EM_JS(int, bolubo_js_open, (const char* url), {
    // With noopener the browser hands back null even when the tab opened; only a throw is a refusal.
    try { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); return 1; } catch (e) { return 0; }
});

// Shares through the Web Share API, else copies the text and downloads the picture; ends in
// Module.boluboShareFinished(ticket, result, target) as the desktop's results name them.
EM_JS(void, bolubo_js_share, (int ticket, const char* subjectPtr, const char* textPtr, const unsigned char* png, int pngSize), {
    const subject = UTF8ToString(subjectPtr), text = UTF8ToString(textPtr);
    const files = pngSize > 0 ? [new File([HEAPU8.slice(png, png + pngSize)], "bolubo.png", {type: "image/png"})] : [];
    const done = (result, target) => Module.ccall("bolubo_share_finished", null, ["number", "string", "string"], [ticket, result, target]);
    const data = {title: subject, text: text};
    if (files.length && navigator.canShare && navigator.canShare({files: files})) data.files = files;
    if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
        // AbortError is what the browser raises when the player closes the sheet, so it counts as
        // Canceled, not Failed.
        navigator.share(data).then(() => done("Completed", data.files ? "share sheet" : "share sheet (text)"),
                                   (e) => done(e && e.name === "AbortError" ? "Canceled" : "Failed", "share sheet"));
        // The promise reports this ticket later; going on into the fallback would report it a
        // second time.
        return;
    }
    const targets = [];
    if (files.length) {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(files[0]);
        link.download = "bolubo.png";
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The download still reads the blob after the click, so its address is released only ten
        // seconds later.
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        // A started download is enough for Completed even if the clipboard refuses; with neither,
        // the share ends as Failed with target "none".
        targets.push("download");
    }
    const clip = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(text) : Promise.reject();
    clip.then(() => done("Completed", ["clipboard"].concat(targets).join(" + ")),
              () => done(targets.length ? "Completed" : "Failed", targets.length ? targets.join(" + ") : "none"));
    if (Module.boluboShowShareFallback) Module.boluboShowShareFallback(text);
});

// EMSCRIPTEN_KEEPALIVE keeps this in the build although no C++ code calls it. A report that comes
// after the sheet is gone is dropped.
extern "C" EMSCRIPTEN_KEEPALIVE void bolubo_share_finished(int ticket, const char* result, const char* target) {
    if (g_sheet) g_sheet->Finished(ticket, result ? result : "", target ? target : "");
}

namespace engine::web {

int BrowserDevice::VersionCode() { return BOLUBO_VERSION_CODE; }
std::string BrowserDevice::VersionName() { return BOLUBO_VERSION; }
std::string BrowserDevice::Model() { return Take(bolubo_js_user_agent()); }
std::string BrowserDevice::OperatingSystem() { return Take(bolubo_js_platform()); }

void BrowserDevice::Vibrate(int milliseconds) {
    // In the Vibration API a length of 0 stops a running vibration, so it must not be passed on.
    if (milliseconds <= 0) return;
    bolubo_js_vibrate(std::min(milliseconds, 5000));  // no vibrator, no vibration, no error
}

bool BrowserUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("refused to open " + url);
        return false;
    }
    return bolubo_js_open(url.c_str()) != 0;
}

BrowserShareSheet::~BrowserShareSheet() {
    // Clears the pointer only if it is still this sheet's; another sheet may have shared since.
    if (g_sheet == this) g_sheet = nullptr;
}

bool BrowserShareSheet::Share(const ShareRequest& request) {
    g_sheet = this;
    std::string png;
    if (!request.imagePath.empty()) {
        // The script takes bytes, not a path. If the file cannot be opened, png stays empty and
        // the text is shared alone.
        std::ifstream in(request.imagePath, std::ios::binary);
        if (in) png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        else LogWarning("share: the picture " + request.imagePath + " does not exist");
    }
    const int ticket = next_++;
    // Queued before the script starts, so that the report finds its entry however soon it comes.
    pending_.push_back({ticket, request.onResult, {}, {}, false});
    // The script copies the texts and the picture before it returns, so png may go out of scope
    // here.
    bolubo_js_share(ticket, request.subject.c_str(), request.text.c_str(), reinterpret_cast<const unsigned char*>(png.data()),
                    static_cast<int>(png.size()));
    return true;
}

void BrowserShareSheet::Finished(int ticket, const std::string& result, const std::string& target) {
    // Only marks the entry, as this runs inside the browser's callback; an unknown ticket changes
    // nothing.
    for (auto& p : pending_)
        if (p.ticket == ticket) {
            p.result = result;
            p.target = target;
            p.done = true;
        }
}

void BrowserShareSheet::Pump() {
    std::vector<Pending> done;
    // Finished entries leave pending_ before any callback runs, so a callback may call Share,
    // which appends to pending_. The stable partition keeps their order: with 1 waiting and 2 and
    // 3 done, 1 stays and 2 is reported before 3.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.done; });
    std::move(split, pending_.end(), std::back_inserter(done));
    pending_.erase(split, pending_.end());
    for (auto& p : done) {
        LogInfo("share: " + p.result + " (" + p.target + ")");
        if (p.onResult) p.onResult(p.result, p.target);
    }
}

}  // namespace engine::web
