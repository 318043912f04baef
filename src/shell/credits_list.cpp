#include "shell/credits_list.h"

#include <exception>
#include <string>

#include "platform/log.h"

namespace bolubo {
namespace {

// Who made the game and what it is built with, with the licences.
constexpr const char* kCredits = R"(Bolubo Puzzle

企画・プログラム・グラフィック・サウンド
Bolubo Puzzle 開発チーム

絵と音はすべてゲームの中で生成しています。

―― 使用しているソフトウェア ――

SDL2, SDL2_mixer, SDL2_ttf, SDL2_image
  zlib License

cairo
  GNU LGPL 2.1 / Mozilla Public License 1.1

pixman
  MIT License

Box2D
  MIT License

FreeType
  FreeType License (FTL)

fontconfig
  MIT License

IPAゴシック
  IPA Font License Agreement v1.0

OpenSSL
  Apache License 2.0

nlohmann/json
  MIT License

cpp-httplib
  MIT License

spdlog, {fmt}
  MIT License

CLI11
  BSD 3-Clause License

toml++
  MIT License

SQLite
  Public Domain

PostgreSQL (libpq)
  PostgreSQL License

各ライセンスの全文は、それぞれの配布物に含まれています。

遊んでくれて、ありがとう！
)";

}  // namespace

void CreditsList::RegisterResource() {
    engine::Resources::RegisterText(std::string(LOAD_CREDIT_LIST_FOLDER) + LOAD_CREDIT_LIST, kCredits);
}

void CreditsList::Start() {
    if (engine::Transform* t = transform().Find(TEXT_PATH)) ListText = t->gameObject().GetComponent<engine::Text>();
    StartTask(LoadCredits());
}

engine::Task CreditsList::LoadCredits() {
    const std::string path = std::string(LOAD_CREDIT_LIST_FOLDER) + LOAD_CREDIT_LIST;
    std::string text;
    try {
        text = engine::Resources::LoadText(path);
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("クレジットを読み込めません: ") + e.what());
        co_return;
    }
    if (engine::Text* list = ListText.get()) list->text = text;
    engine::LogInfo(gameObject().name() + "アセットの読み込み 成功");
    co_return;
}

}  // namespace bolubo
