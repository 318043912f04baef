#pragma once
// The developer tools: a watcher in the manager scene that opens the developer panel (Enter with
// Z held, or five quick taps along the top edge of the screen, when the tools are enabled), the
// panel itself, and the frame-rate and play-time overlay with read-outs of the field, level and
// score.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace bolubo {

class DeveloperTools : public engine::Component {
public:
    static constexpr const char* PANEL_NAME = "DeveloperPanel";
    static constexpr const char* OVERLAY_NAME = "DeveloperOverlay";
    static constexpr int PANEL_SORTING_ORDER = 900;     // over every screen, under the dialogs
    static constexpr int OVERLAY_SORTING_ORDER = 950;
    static constexpr int GESTURE_TAPS = 5;
    static constexpr float GESTURE_SECONDS = 2.0f;
    static constexpr float GESTURE_EDGE = 0.05f;       // share of the screen's height at its top

    static DeveloperTools* TryInstance();

    void Update() override;

    void Open();
    void Close();
    bool isOpen() const;
    void SetOverlay(bool on);
    bool overlayOn() const { return m_overlayOn; }
    // The overlay's text as last drawn (tests read it).
    std::string OverlayText() const;

    // The rows of the panel, their labels refreshed after every press.
    struct Row {
        engine::Ref<engine::GameObject> label;
        std::function<std::string()> text;
    };

private:
    bool GestureDone();
    void Refresh();
    void BuildPanel();
    void UpdateOverlay();
    void AskClearSave();

    engine::Ref<engine::GameObject> m_panel;
    engine::Ref<engine::GameObject> m_overlay;
    std::vector<Row> m_rows;
    std::vector<double> m_edgeTaps;  // game seconds of the recent taps along the top edge
    bool m_overlayOn = false;
    // Frames drawn per second of real time, measured over half a second.
    std::chrono::steady_clock::time_point m_rateStart{};
    int m_rateFrames = 0;
    double m_frameRate = 0;
};

// Adds the watcher to the manager scene.
void AddDeveloperToolsToManagerScene(engine::Scene& scene);

}  // namespace bolubo
