#pragma once
// The score screen "05_MyScore": its objects, the leaderboard row template, the registration.
namespace engine {
class Scene;
}

namespace bolubo {

inline constexpr const char* RANKING_NODE_TEMPLATE = "RankingNode";

// Builds the screen into the scene (and registers the row template when it is missing).
void BuildMyScoreScene(engine::Scene& scene);
// Registers "05_MyScore" with BuildMyScoreScene.
void RegisterMyScoreScene();

}  // namespace bolubo
